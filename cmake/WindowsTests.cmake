# The tests that run as Windows programs (under Wine here, tools/windows-checks.sh): the engine's
# maths, the processor (block frame, engine, state, parameters, sound) and the programs; and the
# hosting test, whose host loads the Windows VST3 through JUCE's own VST3 hosting. The suites
# that drive the editor, the panels and the preset folder's POSIX file kinds (pipes, links,
# permissions, file-size limits) stay with the Linux build (cmake/Tests.cmake).
#
# GoogleTest for Windows is built from Debian's sources (libgtest-dev ships them).
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
endif()

file(GLOB CARVELLO_DSP_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/dsp/*.cpp)
add_executable(carvello_dsp_tests ${CARVELLO_DSP_TESTS})
target_link_libraries(carvello_dsp_tests PRIVATE carvello_dsp GTest::gtest GTest::gtest_main)

file(GLOB CARVELLO_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(carvello_test_support STATIC ${CARVELLO_TEST_SUPPORT_SOURCES})
carvello_link_shared_code(carvello_test_support)
target_link_libraries(carvello_test_support PUBLIC GTest::gtest)
target_include_directories(carvello_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)

file(GLOB CARVELLO_ENGINE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/plugin/*.cpp)
add_executable(carvello_tests
    ${CARVELLO_ENGINE_TESTS}
    ${CMAKE_SOURCE_DIR}/tests/presets/PresetLoadTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/presets/FactoryProgramsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/main.cpp)
carvello_link_shared_code(carvello_tests)
target_link_libraries(carvello_tests PRIVATE carvello_test_support carvello_render_core)
target_include_directories(carvello_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# Tests that compare with the renderer run it themselves, by its path as the test programs see it
# under Wine, which shows this machine's root folder as drive Z:.
target_compile_definitions(carvello_tests PRIVATE
    CARVELLO_RENDER_PATH="Z:$<TARGET_FILE:carvello-render>"
    CARVELLO_MEASURE_PATH="Z:$<TARGET_FILE:carvello-measure>")
add_dependencies(carvello_tests carvello-render carvello-measure)

# The host: JUCE's VST3 hosting compiled for itself; it never links the plug-in's code.
juce_add_console_app(carvello_host_tests PRODUCT_NAME "carvello_host_tests")
target_sources(carvello_host_tests PRIVATE
    ${CMAKE_SOURCE_DIR}/tests/host/main.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/PluginLoader.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/HostedPluginTest.cpp)
target_include_directories(carvello_host_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(carvello_host_tests PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    ${CARVELLO_JUCE_DEFINITIONS})
target_link_libraries(carvello_host_tests PRIVATE
    juce::juce_audio_processors
    juce::juce_audio_formats
    GTest::gtest)
add_dependencies(carvello_host_tests Carvello_VST3 carvello-render)
if(TARGET carvello_windows_libraries)
    target_link_libraries(carvello_host_tests PRIVATE carvello_windows_libraries)
endif()
