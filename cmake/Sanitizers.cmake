# Adversarial builds. CARVELLO_SANITIZE instruments every target, JUCE included, so that a fault
# inside a JUCE call made with our arguments is caught as well: "address,undefined" or "thread".
# CARVELLO_FUZZ adds libFuzzer coverage to every target and builds the fuzz_* targets (clang).
set(CARVELLO_SANITIZE "" CACHE STRING "Sanitizers for every target: address,undefined or thread")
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

if(CARVELLO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "CARVELLO_FUZZ needs Clang (libFuzzer)")
    endif()
    # Coverage feedback for all code; only the fuzz_* targets link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
endif()

# JUCE's FLAC reader scales negative samples with a left shift (FlacReader::useSamples), which
# C++17 leaves undefined and every supported compiler performs as two's complement. Only that
# check is lifted, only for the translation unit holding JUCE's codecs.
if(CARVELLO_SANITIZE MATCHES "undefined")
    get_target_property(CARVELLO_JUCE_FORMATS_DIRS juce::juce_audio_formats INTERFACE_INCLUDE_DIRECTORIES)
    list(GET CARVELLO_JUCE_FORMATS_DIRS 0 CARVELLO_JUCE_MODULES)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        set(CARVELLO_FLAC_EXCEPTION -fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/tests/sanitizers/ubsan-ignore.txt)
    else()
        set(CARVELLO_FLAC_EXCEPTION -fno-sanitize=shift-base)
    endif()
    set_source_files_properties(${CARVELLO_JUCE_MODULES}/juce_audio_formats/juce_audio_formats.cpp
        PROPERTIES COMPILE_OPTIONS "${CARVELLO_FLAC_EXCEPTION}")
endif()
