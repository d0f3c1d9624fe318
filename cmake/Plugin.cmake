set(CARVELLO_LV2_URI "https://plugins.brindle.audio/carvello")
set(CARVELLO_COMPANY_NAME "Brindle Audio")
set(CARVELLO_COMPANY_WEBSITE "https://brindle.audio")
set(CARVELLO_COMPANY_EMAIL "mailto:support@brindle.audio")

juce_add_plugin(Carvello
    PRODUCT_NAME "Carvello"
    COMPANY_NAME "${CARVELLO_COMPANY_NAME}"
    COMPANY_WEBSITE "${CARVELLO_COMPANY_WEBSITE}"
    COMPANY_EMAIL "${CARVELLO_COMPANY_EMAIL}"
    BUNDLE_ID "audio.brindle.carvello"
    VERSION ${PROJECT_VERSION}
    PLUGIN_MANUFACTURER_CODE Brnd
    PLUGIN_CODE Crvl
    FORMATS VST3 Standalone ${CARVELLO_APPLE_FORMATS}
    AU_EXPORT_PREFIX CarvelloAU
    AU_MAIN_TYPE kAudioUnitType_Effect
    VST3_CATEGORIES Fx
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD ${CARVELLO_COPY_PLUGINS})

file(GLOB CARVELLO_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/plugin/*.cpp
    ${CMAKE_SOURCE_DIR}/presets/*.cpp
    ${CMAKE_SOURCE_DIR}/ui/*.cpp)
target_sources(Carvello PRIVATE ${CARVELLO_SOURCES})
# Handing unused keys to the host's window talks to the window system, whose headers clash with
# the rest of the framework.
set_source_files_properties(${CMAKE_SOURCE_DIR}/ui/CvHostKeys.cpp PROPERTIES
    COMPILE_DEFINITIONS "JUCE_GUI_BASICS_INCLUDE_XHEADERS=1")

# The built VST3 bundle, for installing and for the hosting tests (the LV2 one: Lv2Entry.cmake).
set(CARVELLO_VST3_BUNDLE "$<GENEX_EVAL:$<TARGET_PROPERTY:Carvello_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
target_link_options(Carvello_VST3 PRIVATE ${CARVELLO_PLUGIN_MODULE_LINK_OPTIONS})

target_include_directories(Carvello PUBLIC ${CMAKE_SOURCE_DIR})

target_compile_definitions(Carvello PUBLIC
    CARVELLO_VERSION_STRING="${PROJECT_VERSION}"
    ${CARVELLO_JUCE_DEFINITIONS})

target_link_libraries(Carvello
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
        brindle_context
    PUBLIC
        carvello_dsp
        CarvelloBinaryData
        FactoryProgramData
        BrindleContextAssets)

# Debian's JUCE uses the system codecs but its CMake package does not link them.
if(WIN32)
    if(TARGET carvello_windows_libraries)
        target_link_libraries(Carvello PUBLIC carvello_windows_libraries)
    endif()
elseif(NOT CARVELLO_JUCE_DIR)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(CARVELLO_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
    target_link_libraries(Carvello PUBLIC PkgConfig::CARVELLO_CODECS)
endif()

# Anything that links the shared code (tests, tools, benchmarks) also needs the module headers,
# which the shared code keeps private (so do the format wrappers). Linking the juce:: modules again would compile JUCE twice.
function(carvello_link_shared_code target)
    target_link_libraries(${target} PRIVATE Carvello)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:Carvello,INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:juce::juce_audio_utils,INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:juce::juce_dsp,INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:brindle_context,INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()

# The oversampler's AVX2 passes: only this file is built for AVX2, and the oversampler picks it at
# run time when the CPU has it. No FMA and no contraction: the sums must round as the baseline's.
# GCC's predictive commoning would keep the loads that consecutive taps share in rotating
# registers, which spills with sixteen of them and costs more than it saves.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag("-fno-predictive-commoning" CARVELLO_HAS_NO_PREDICTIVE_COMMONING)
set(CARVELLO_HALF_BAND_OPTIONS)
if(CARVELLO_HAS_NO_PREDICTIVE_COMMONING)
    list(APPEND CARVELLO_HALF_BAND_OPTIONS -fno-predictive-commoning)
endif()
set(CARVELLO_HALF_BAND_AVX2_OPTIONS ${CARVELLO_HALF_BAND_OPTIONS})
check_cxx_compiler_flag("-mavx2" CARVELLO_HAS_AVX2_ONLY_FLAG)
if(CARVELLO_HAS_AVX2_ONLY_FLAG AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
    list(APPEND CARVELLO_HALF_BAND_AVX2_OPTIONS -mavx2 -mno-fma -ffp-contract=off)
endif()
set_source_files_properties(${CMAKE_SOURCE_DIR}/plugin/EngineOversampler.cpp
    PROPERTIES COMPILE_OPTIONS "${CARVELLO_HALF_BAND_OPTIONS}")
set_source_files_properties(${CMAKE_SOURCE_DIR}/plugin/EngineOversamplerAvx2.cpp
    PROPERTIES COMPILE_OPTIONS "${CARVELLO_HALF_BAND_AVX2_OPTIONS}")
