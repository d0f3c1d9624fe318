# Adversarial builds. CARVELLO_SANITIZE instruments our own code (engine, plug-in, panels, tools,
# tests): "address,undefined" or "thread". With AddressSanitizer and UndefinedBehaviorSanitizer the
# framework's module sources are compiled without instrumentation: their memory calls still go
# through the sanitizer's allocator and interceptors, and the build costs a plain build's time for
# them. ThreadSanitizer needs every access it judges instrumented, the framework included.
# CARVELLO_FUZZ adds libFuzzer coverage to our code and builds the fuzz_* targets (clang).
# Include this after the resource data libraries: plain bytes, never instrumented.
set(CARVELLO_SANITIZE "" CACHE STRING "Sanitizers for our own targets: address,undefined or thread")
option(CARVELLO_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(CARVELLO_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        message(FATAL_ERROR "CARVELLO_SANITIZE needs GCC or Clang")
    endif()
    if(CARVELLO_SANITIZE MATCHES "thread" AND CARVELLO_SANITIZE MATCHES "address")
        message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer cannot share a build")
    endif()
    # Every finding stops the run: UBSan would otherwise print and carry on.
    add_compile_options(-fsanitize=${CARVELLO_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${CARVELLO_SANITIZE})
    # Line tables only: readable stacks without the time and size of full debug information.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_compile_options(-gline-tables-only)
    else()
        add_compile_options(-g1)
    endif()
endif()

# A sanitized plug-in takes the sanitizer's runtime from the host that loads it (the hosting tests,
# the bundle helpers): the plug-in modules link with these options, after their own.
set(CARVELLO_PLUGIN_MODULE_LINK_OPTIONS "")
if(CARVELLO_SANITIZE OR CARVELLO_FUZZ)
    set(CARVELLO_PLUGIN_MODULE_LINK_OPTIONS -Wl,-z,undefs)
endif()

if(CARVELLO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "CARVELLO_FUZZ needs Clang (libFuzzer)")
    endif()
    # Coverage feedback for our code; only the fuzz_* targets link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
endif()

# The framework's module sources: the files at each module's top level, compiled into whichever
# target links the module (the shared code, the format wrappers, the hosting tests).
if(CARVELLO_SANITIZE MATCHES "address|undefined" OR CARVELLO_FUZZ)
    get_target_property(CARVELLO_JUCE_CORE_DIRS juce::juce_core INTERFACE_INCLUDE_DIRECTORIES)
    list(GET CARVELLO_JUCE_CORE_DIRS 0 CARVELLO_JUCE_MODULES)
    file(GLOB CARVELLO_JUCE_MODULE_SOURCES
        ${CARVELLO_JUCE_MODULES}/juce_*/juce_*.cpp ${CARVELLO_JUCE_MODULES}/juce_*/juce_*.c)
    set(CARVELLO_JUCE_PLAIN -fno-sanitize=all)
    if(CARVELLO_SANITIZE MATCHES "thread")
        set(CARVELLO_JUCE_PLAIN -fno-sanitize=fuzzer-no-link)
    endif()
    set_source_files_properties(${CARVELLO_JUCE_MODULE_SOURCES} PROPERTIES COMPILE_OPTIONS "${CARVELLO_JUCE_PLAIN}")
    # The framework's text and XML parsing reads every hostile byte the fuzzers send: it keeps
    # their coverage feedback (it led them to the parser's endless loop), not the sanitizers.
    if(CARVELLO_FUZZ)
        set_source_files_properties(${CARVELLO_JUCE_MODULES}/juce_core/juce_core.cpp
            PROPERTIES COMPILE_OPTIONS "${CARVELLO_JUCE_PLAIN};-fsanitize=fuzzer-no-link")
    endif()
endif()
