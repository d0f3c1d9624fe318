# Tests that treat the built plug-ins the way third-party hosts do: a host built on JUCE's own
# plug-in hosting (it compiles JUCE for itself and never links the plug-in's code), and lv2info.

juce_add_console_app(carvello_host_tests PRODUCT_NAME "carvello_host_tests")
file(GLOB CARVELLO_HOST_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/host/*.cpp)
target_sources(carvello_host_tests PRIVATE ${CARVELLO_HOST_TEST_SOURCES})
target_include_directories(carvello_host_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(carvello_host_tests PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    ${CARVELLO_JUCE_DEFINITIONS})
target_link_libraries(carvello_host_tests PRIVATE
    juce::juce_audio_processors
    juce::juce_audio_formats
    GTest::gtest)
if(TARGET PkgConfig::CARVELLO_CODECS)
    target_link_libraries(carvello_host_tests PRIVATE PkgConfig::CARVELLO_CODECS)
endif()
# The LV2 UI test makes the host's parent window itself.
find_package(X11 REQUIRED)
target_link_libraries(carvello_host_tests PRIVATE X11::X11)
# The tests load what the build made; building them builds the plug-ins and the renderer first.
add_dependencies(carvello_host_tests Carvello_VST3 Carvello_LV2 carvello-render)

# The third-party LV2 hosts (Lv2Hosts) have tests of their own below, one per host found.
foreach(format VST3 LV2)
    string(TOLOWER ${format} name)
    add_test(NAME host.${name}
        COMMAND carvello_host_tests --plugin "${CARVELLO_${format}_BUNDLE}" --render "$<TARGET_FILE:carvello-render>"
                --gtest_filter=-Hosts/Lv2Hosts.*)
endforeach()

# LV2 hosts people render with, each as its users run it, against carvello-render's output:
# lv2file, GStreamer's lv2 element (gst-launch-1.0) and ecasound. They have no sanitizer runtime to
# lend a sanitized plug-in, so that run leaves them out by their label.
find_program(CARVELLO_LV2FILE lv2file)
find_program(CARVELLO_GST_LAUNCH gst-launch-1.0)
find_program(CARVELLO_ECASOUND ecasound)
set(CARVELLO_LV2_HOST_TOOLS lv2file:CARVELLO_LV2FILE:lv2file gstreamer:CARVELLO_GST_LAUNCH:gstreamer1.0-tools
    ecasound:CARVELLO_ECASOUND:ecasound)
foreach(entry IN LISTS CARVELLO_LV2_HOST_TOOLS)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 host)
    list(GET entry 1 variable)
    list(GET entry 2 package)
    if(${variable})
        add_test(NAME host.lv2.${host}
            COMMAND carvello_host_tests --plugin "${CARVELLO_LV2_BUNDLE}" --render "$<TARGET_FILE:carvello-render>"
                    --gtest_filter=Hosts/Lv2Hosts.*/${host}_*)
        # A filter that matches nothing, or a case that skips, must not pass for a run.
        set_tests_properties(host.lv2.${host} PROPERTIES TIMEOUT 180 LABELS uninstrumented-host
            FAIL_REGULAR_EXPRESSION "Running 0 tests;\\[  SKIPPED \\]")
    else()
        message(WARNING "${host} not found (Debian package ${package}): its LV2 host test is left out")
    endif()
endforeach()

# The LV2 validator (lv2_validate from lv2-dev, with sord_validate from sordi) on the bundle data:
# no error and no warning.
find_program(CARVELLO_LV2_VALIDATE lv2_validate)
find_program(CARVELLO_SORD_VALIDATE sord_validate)
if(CARVELLO_LV2_VALIDATE AND CARVELLO_SORD_VALIDATE)
    add_test(NAME host.lv2.validate
        COMMAND ${CMAKE_SOURCE_DIR}/tests/host/lv2_validate.sh "${CARVELLO_LV2_BUNDLE}")
    set_tests_properties(host.lv2.validate PROPERTIES TIMEOUT 60)
else()
    message(WARNING "lv2_validate or sord_validate not found (Debian packages lv2-dev, sordi): the LV2 validator test is left out")
endif()

find_program(CARVELLO_LV2INFO lv2info)
# The LV2 core vocabulary, for lilv to name the plug-in class: a system copy or JUCE's own.
find_path(CARVELLO_LV2CORE lv2core.ttl
    PATHS /usr/lib/lv2/core.lv2 /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/lv2/core.lv2
          /usr/share/juce/modules/juce_audio_processors/format_types/LV2_SDK/lv2/lv2/core
    NO_DEFAULT_PATH)
if(CARVELLO_LV2INFO)
    add_test(NAME host.lv2info
        COMMAND ${CMAKE_COMMAND}
            -DLV2INFO=${CARVELLO_LV2INFO}
            -DBUNDLE=${CARVELLO_LV2_BUNDLE}
            -DURI=${CARVELLO_LV2_URI}
            "-DLV2CORE=$<$<BOOL:${CARVELLO_LV2CORE}>:${CARVELLO_LV2CORE}>"
            -P ${CMAKE_SOURCE_DIR}/tests/host/CheckLv2Info.cmake)
else()
    message(WARNING "lv2info not found (Debian package lilv-utils): the LV2 metadata test is left out")
endif()

# jalv under a private dummy JACK server: instantiation, a state restore and a clean exit in a real
# LV2 host.
find_program(CARVELLO_JALV jalv)
find_program(CARVELLO_JACKD jackd)
find_program(CARVELLO_JACK_WAIT jack_wait)
if(CARVELLO_JALV AND CARVELLO_JACKD AND CARVELLO_JACK_WAIT)
    add_test(NAME host.lv2.jalv
        COMMAND ${CMAKE_SOURCE_DIR}/tests/host/jalv_session.sh
                "${CARVELLO_LV2_BUNDLE}" "${CARVELLO_LV2_URI}" "$<TARGET_FILE:carvello_host_tests>")
    # jalv is a host we do not build: it has no sanitizer runtime to lend a sanitized plug-in, so
    # the sanitized run leaves this test out by its label.
    set_tests_properties(host.lv2.jalv PROPERTIES TIMEOUT 120 LABELS uninstrumented-host)
else()
    message(WARNING "jalv or jackd not found (Debian packages jalv, jackd2): the jalv test is left out")
endif()

# The LV2 editor in a bare UI host, under a virtual display.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
    add_test(NAME host.lv2.ui
        COMMAND ${XVFB_RUN} -a -s "-screen 0 1600x1000x24" $<TARGET_FILE:carvello_host_tests>
                --plugin "${CARVELLO_LV2_BUNDLE}" --render "$<TARGET_FILE:carvello-render>" --gtest_filter=Lv2Ui.*)
    set_tests_properties(host.lv2.ui PROPERTIES TIMEOUT 120)
endif()
