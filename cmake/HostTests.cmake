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
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0)
target_link_libraries(carvello_host_tests PRIVATE
    juce::juce_audio_processors
    juce::juce_audio_formats
    juce::juce_recommended_config_flags
    GTest::gtest)
if(TARGET PkgConfig::CARVELLO_CODECS)
    target_link_libraries(carvello_host_tests PRIVATE PkgConfig::CARVELLO_CODECS)
endif()
# The tests load what the build made; building them builds the plug-ins and the renderer first.
add_dependencies(carvello_host_tests Carvello_VST3 Carvello_LV2 carvello-render)

foreach(format VST3 LV2)
    string(TOLOWER ${format} name)
    add_test(NAME host.${name}
        COMMAND carvello_host_tests --plugin "${CARVELLO_${format}_BUNDLE}" --render "$<TARGET_FILE:carvello-render>")
endforeach()

find_program(CARVELLO_LV2INFO lv2info)
if(CARVELLO_LV2INFO)
    add_test(NAME host.lv2info
        COMMAND ${CMAKE_COMMAND}
            -DLV2INFO=${CARVELLO_LV2INFO}
            -DBUNDLE=${CARVELLO_LV2_BUNDLE}
            -DURI=${CARVELLO_LV2_URI}
            -P ${CMAKE_SOURCE_DIR}/tests/host/CheckLv2Info.cmake)
else()
    message(WARNING "lv2info not found (Debian package lilv-utils): the LV2 metadata test is left out")
endif()
