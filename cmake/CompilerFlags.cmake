# One set of flags for every target of ours: the optimisation level, the warnings, whether a
# warning stops the build, and the framework settings every target shares.
option(CARVELLO_WERROR "Stop the build on any warning in our own code (CI turns this on)" OFF)

# Release builds optimise at -O3 everywhere, the engine's own library included, but never with
# fast-math: the engine relies on well-defined NaN/Inf handling (std::isfinite must not be folded
# away) and on results that do not depend on the optimiser.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(CMAKE_CXX_FLAGS_RELEASE "-O3 -DNDEBUG")
    set(CMAKE_C_FLAGS_RELEASE "-O3 -DNDEBUG")
    add_compile_options(-fno-fast-math)
endif()

# The warnings our own files are built with. The framework's files compiled into our targets keep
# the framework's own settings, and its headers are read as system headers: its warnings are not
# ours to fix.
set(CARVELLO_WARNINGS
    -Wall -Wextra -Wpedantic -Wshadow -Wstrict-aliasing -Wuninitialized -Wunused-parameter
    -Wsign-compare -Wsign-conversion -Wunreachable-code -Wcast-align -Wswitch-enum -Wredundant-decls
    -Woverloaded-virtual -Wreorder -Wzero-as-null-pointer-constant
    -Wno-implicit-fallthrough -Wno-ignored-qualifiers -Wno-strict-overflow)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's guesses through inlined framework code are noise at -O3.
    list(APPEND CARVELLO_WARNINGS -Wno-maybe-uninitialized)
endif()
if(CARVELLO_WERROR)
    list(APPEND CARVELLO_WARNINGS -Werror)
endif()

# The framework settings of every target that builds the framework's modules.
set(CARVELLO_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)

# Gives a target of ours the house flags: every source file of it below the source tree gets the
# warnings, and the framework's modules are included as system headers.
function(carvello_flags target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(sourceDir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${sourceDir}")
        if(NOT path MATCHES "^${CMAKE_SOURCE_DIR}/" OR path MATCHES "^${CMAKE_BINARY_DIR}/")
            continue()
        endif()
        get_source_file_property(options "${path}" COMPILE_OPTIONS)
        if(NOT options MATCHES "-Wshadow")
            set_property(SOURCE "${path}" APPEND PROPERTY COMPILE_OPTIONS ${CARVELLO_WARNINGS})
        endif()
    endforeach()
    # Only targets built against the framework see its modules; the engine's library never does.
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(TARGET juce::juce_core AND libraries MATCHES "juce::|Carvello|carvello_render_core|carvello_test_support")
        get_target_property(modules juce::juce_core INTERFACE_INCLUDE_DIRECTORIES)
        list(GET modules 0 modules)
        target_include_directories(${target} SYSTEM PRIVATE "${modules}")
    endif()
endfunction()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    if(CARVELLO_JUCE_DIR)
        # JUCE's own tool build takes the launcher on a command line, where a list breaks.
        set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    else()
        # Paths relative to the source tree, so that several build folders share cache hits.
        set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${CCACHE_PROGRAM})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${CCACHE_PROGRAM})
    endif()
endif()
