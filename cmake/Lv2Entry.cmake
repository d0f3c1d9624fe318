# The plug-in's LV2 entry (plugin/lv2), in place of JUCE's LV2 wrapper, which offers parameters
# as properties that hosts such as Ardour and jalv do not show: here every parameter is a control
# port, so a host shows and automates the true values. The bundle data is written from the
# processor itself. The bundle sits where JUCE's would, beside the VST3.
find_path(CARVELLO_LV2_HEADERS lv2/core/lv2.h)
if(NOT CARVELLO_LV2_HEADERS)
    message(FATAL_ERROR "The LV2 headers are missing (Debian package lv2-dev)")
endif()
# JUCE's module paths carry a copy of the LV2 headers; this folder puts the system's first.
set(CARVELLO_LV2_HEADER_ROOT ${CMAKE_BINARY_DIR}/lv2-headers)
file(MAKE_DIRECTORY ${CARVELLO_LV2_HEADER_ROOT})
file(CREATE_LINK ${CARVELLO_LV2_HEADERS}/lv2 ${CARVELLO_LV2_HEADER_ROOT}/lv2 SYMBOLIC)

set(CARVELLO_LV2_BUNDLE_DIR ${CMAKE_BINARY_DIR}/Carvello_artefacts/$<CONFIG>/LV2/Carvello.lv2)

# Writes the bundle data from the processor's buses and parameters.
add_executable(carvello-lv2-bundle
    ${CMAKE_SOURCE_DIR}/plugin/lv2/Lv2BundleTool.cpp
    ${CMAKE_SOURCE_DIR}/plugin/lv2/Lv2Turtle.cpp)
carvello_link_shared_code(carvello-lv2-bundle)

add_library(Carvello_LV2 MODULE
    ${CMAKE_SOURCE_DIR}/plugin/lv2/Lv2Plugin.cpp
    ${CMAKE_SOURCE_DIR}/plugin/lv2/Lv2Ui.cpp
    ${CMAKE_SOURCE_DIR}/plugin/lv2/Lv2EventLoop.cpp)
carvello_link_shared_code(Carvello_LV2)
target_include_directories(Carvello_LV2 SYSTEM BEFORE PRIVATE ${CARVELLO_LV2_HEADER_ROOT})
target_compile_definitions(Carvello_LV2 PRIVATE
    CARVELLO_LV2_URI="${CARVELLO_LV2_URI}")
# The message thread needs the window system's headers, which clash with the rest of the framework.
set_source_files_properties(${CMAKE_SOURCE_DIR}/plugin/lv2/Lv2EventLoop.cpp PROPERTIES
    COMPILE_DEFINITIONS "BRINDLE_COMPAT_PLUGIN_MESSAGE_THREAD=1;JUCE_GUI_BASICS_INCLUDE_XHEADERS=1")
set_target_properties(Carvello_LV2 PROPERTIES
    PREFIX ""
    OUTPUT_NAME Carvello
    LIBRARY_OUTPUT_DIRECTORY ${CARVELLO_LV2_BUNDLE_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
# Only the two descriptor functions leave the library; the framework inside stays private to it.
target_link_options(Carvello_LV2 PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
target_link_options(Carvello_LV2 PRIVATE ${CARVELLO_PLUGIN_MODULE_LINK_OPTIONS})
add_custom_command(TARGET Carvello_LV2 POST_BUILD
    # Files that JUCE's LV2 wrapper left in the same folder in older build trees.
    COMMAND ${CMAKE_COMMAND} -E rm -f $<TARGET_FILE_DIR:Carvello_LV2>/dsp.ttl $<TARGET_FILE_DIR:Carvello_LV2>/libCarvello.so
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/lv2-bundle-home
    COMMAND ${CMAKE_COMMAND} -E env HOME=${CMAKE_BINARY_DIR}/lv2-bundle-home
            $<TARGET_FILE:carvello-lv2-bundle> $<TARGET_FILE_DIR:Carvello_LV2> ${CARVELLO_LV2_URI}
            $<TARGET_FILE_NAME:Carvello_LV2> ${PROJECT_VERSION}
            ${CARVELLO_COMPANY_NAME} ${CARVELLO_COMPANY_WEBSITE} ${CARVELLO_COMPANY_EMAIL}
    VERBATIM)
add_dependencies(Carvello_LV2 carvello-lv2-bundle)
# A new bundle writer relinks the library, so the data is written again.
set_property(TARGET Carvello_LV2 APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:carvello-lv2-bundle>)

# The built bundle, for installing and for the hosting tests.
set(CARVELLO_LV2_BUNDLE "$<TARGET_FILE_DIR:Carvello_LV2>")
if(CARVELLO_COPY_PLUGINS)
    add_custom_command(TARGET Carvello_LV2 POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_directory $<TARGET_FILE_DIR:Carvello_LV2> $ENV{HOME}/.lv2/Carvello.lv2
        VERBATIM)
endif()
# The LV2 headers' iteration macros declare their variables in parentheses; GCC warns where they
# expand, in our file.
set_source_files_properties(${CMAKE_SOURCE_DIR}/plugin/lv2/Lv2Plugin.cpp PROPERTIES
    COMPILE_OPTIONS "${CARVELLO_WARNINGS};-Wno-parentheses")
