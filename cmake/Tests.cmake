find_package(GTest CONFIG REQUIRED)
include(GoogleTest)

set(CARVELLO_TEST_OUTPUT ${CMAKE_BINARY_DIR}/test-output)
file(MAKE_DIRECTORY ${CARVELLO_TEST_OUTPUT})

# Engine maths alone: no JUCE, quick to build and run.
file(GLOB CARVELLO_DSP_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/dsp/*.cpp)
if(CARVELLO_DSP_TESTS)
    add_executable(carvello_dsp_tests ${CARVELLO_DSP_TESTS})
    target_link_libraries(carvello_dsp_tests PRIVATE carvello_dsp GTest::gtest GTest::gtest_main)
    gtest_discover_tests(carvello_dsp_tests DISCOVERY_MODE PRE_TEST)
endif()

# The one support layer of the suites below: mouse input, pictures, a display-less window and
# setting parameters as a host does.
file(GLOB CARVELLO_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(carvello_test_support STATIC ${CARVELLO_TEST_SUPPORT_SOURCES})
carvello_link_shared_code(carvello_test_support)
target_link_libraries(carvello_test_support PUBLIC GTest::gtest)
target_include_directories(carvello_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)

# Everything that needs the plug-in's shared code: processor, presets, widgets, panels, editor.
file(GLOB CARVELLO_TESTS CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/plugin/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/presets/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/ui/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/context/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/editor/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/tools/*.cpp)
add_executable(carvello_tests ${CARVELLO_TESTS})
carvello_link_shared_code(carvello_tests)
# The renderer's core brings the demo clip that loudness tests play.
target_link_libraries(carvello_tests PRIVATE carvello_test_support carvello_render_core)
target_include_directories(carvello_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# The command-line tests run the renderer and the measuring tool themselves.
target_compile_definitions(carvello_tests PRIVATE
    CARVELLO_RENDER_PATH="$<TARGET_FILE:carvello-render>"
    CARVELLO_MEASURE_PATH="$<TARGET_FILE:carvello-measure>")
add_dependencies(carvello_tests carvello-render carvello-measure)
gtest_discover_tests(carvello_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "CARVELLO_TEST_OUTPUT=${CARVELLO_TEST_OUTPUT}")

# The state race stress has an executable of its own, so that the ThreadSanitizer build can make
# just this one: that build instruments the framework as well, and costs many times a plain one.
add_executable(carvello_race_tests ${CMAKE_SOURCE_DIR}/tests/race/StateRaceTests.cpp ${CMAKE_SOURCE_DIR}/tests/main.cpp)
carvello_link_shared_code(carvello_race_tests)
target_link_libraries(carvello_race_tests PRIVATE carvello_test_support)
target_include_directories(carvello_race_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/editor)
gtest_discover_tests(carvello_race_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "CARVELLO_TEST_OUTPUT=${CARVELLO_TEST_OUTPUT}")

# Hosts call the state methods on threads of their own: shipped code reaches the state tree only
# through SharedState.
add_test(NAME state.access COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
         -P ${CMAKE_SOURCE_DIR}/tests/StateAccessCheck.cmake)

# The source folders keep to their layers: dsp <- plugin <- presets, ui <- tools.
add_test(NAME layers COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)

# Every C++ file keeps to .clang-format (tools/format-check.sh; clang-format-14 from tools/setup.sh).
find_program(CARVELLO_CLANG_FORMAT clang-format-14)
if(CARVELLO_CLANG_FORMAT)
    add_test(NAME format COMMAND ${CMAKE_COMMAND} -E env CLANG_FORMAT=${CARVELLO_CLANG_FORMAT}
             ${CMAKE_SOURCE_DIR}/tools/format-check.sh)
endif()

# The art tools read the face's tables from the editor's headers; this holds the committed
# pictures of both finishes to that catalogue, as the art tools see it.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
    add_test(NAME art.catalogue COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/art/layout.py check)
endif()

# The allocation-counting hooks replace malloc and operator new for the whole process, as the
# sanitizers' runtimes do, so they get an executable of their own that sanitizer builds leave out.
if(NOT CARVELLO_SANITIZE)
    file(GLOB CARVELLO_REALTIME_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/realtime/*.cpp)
    add_executable(carvello_realtime_tests ${CARVELLO_REALTIME_TESTS} ${CMAKE_SOURCE_DIR}/tests/main.cpp)
    carvello_link_shared_code(carvello_realtime_tests)
    target_link_libraries(carvello_realtime_tests PRIVATE carvello_test_support)
    target_include_directories(carvello_realtime_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/plugin)
    # The LV2 entry's audio thread, loaded as a host loads it.
    target_include_directories(carvello_realtime_tests SYSTEM BEFORE PRIVATE ${CARVELLO_LV2_HEADER_ROOT})
    # It includes the entry's port header, whose LV2 iteration macros GCC warns about where they expand.
    set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/realtime/Lv2RunRealtimeTests.cpp PROPERTIES
        COMPILE_OPTIONS "${CARVELLO_WARNINGS};-Wno-parentheses")
    target_compile_definitions(carvello_realtime_tests PRIVATE CARVELLO_LV2_ENTRY_LIBRARY="$<TARGET_FILE:Carvello_LV2>")
    target_link_libraries(carvello_realtime_tests PRIVATE ${CMAKE_DL_LIBS})
    add_dependencies(carvello_realtime_tests Carvello_LV2)
    gtest_discover_tests(carvello_realtime_tests DISCOVERY_MODE PRE_TEST)
endif()

include(HostTests)

# A real window: the Standalone under a virtual X display, screenshotted at 100 % and 150 %.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
    add_test(NAME StandaloneWindow
        COMMAND ${CMAKE_SOURCE_DIR}/tests/editor/standalone_window.sh
                $<TARGET_FILE:Carvello_Standalone> ${CARVELLO_TEST_OUTPUT}/standalone)
    set_tests_properties(StandaloneWindow PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
    add_test(NAME StandaloneKeepsStateOnSignals
        COMMAND ${CMAKE_SOURCE_DIR}/tests/editor/standalone_signals.sh
                $<TARGET_FILE:Carvello_Standalone> ${CARVELLO_TEST_OUTPUT}/standalone)
    set_tests_properties(StandaloneKeepsStateOnSignals PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE)
endif()

# The LV2 editor in jalv.gtk3's window (through suil) under a virtual display with a window
# manager, driven with xdotool: opening, the size keys, keys, typing, a click elsewhere.
find_program(CARVELLO_OPENBOX openbox)
find_program(CARVELLO_JALV_GTK jalv.gtk3)
if(XVFB_RUN AND CARVELLO_OPENBOX AND CARVELLO_JALV_GTK)
    add_test(NAME host.lv2.jalv.window
        COMMAND ${CMAKE_COMMAND} -E env SHOTS=${CARVELLO_TEST_OUTPUT}/hosts
                ${CMAKE_SOURCE_DIR}/tools/hosts/jalv.sh "${CARVELLO_LV2_BUNDLE}")
    set_tests_properties(host.lv2.jalv.window PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE LABELS uninstrumented-host)
endif()

# A menu choice that arrives after its editor closed must touch no freed memory.
find_program(VALGRIND valgrind)
if(VALGRIND AND NOT CARVELLO_SANITIZE)
    add_test(NAME DeferredMenuChoiceUnderMemcheck
        COMMAND ${VALGRIND} --error-exitcode=9 --show-mismatched-frees=no
                $<TARGET_FILE:carvello_tests> --gtest_filter=Menus.DeferredChoice*:Menus.Dismissed*)
    set_tests_properties(DeferredMenuChoiceUnderMemcheck PROPERTIES TIMEOUT 300)
endif()
include(PackageTests)
