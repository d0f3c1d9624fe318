# Pictures and typefaces compiled into the plug-in; resources are looked up by name
# ("plate.png" -> "plate_png").
file(GLOB CARVELLO_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.png)
juce_add_binary_data(CarvelloBinaryData
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES
        ${CMAKE_SOURCE_DIR}/resources/fonts/SpaceGrotesk-Regular.ttf
        ${CMAKE_SOURCE_DIR}/resources/fonts/SpaceGrotesk-Medium.ttf
        ${CMAKE_SOURCE_DIR}/resources/fonts/SpaceGrotesk-Bold.ttf
        ${CARVELLO_PICTURES})

file(GLOB BRINDLE_CONTEXT_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/context/*.png)
juce_add_binary_data(BrindleContextAssets
    HEADER_NAME BrindleContextAssets.h
    NAMESPACE BrindleContextAssets
    SOURCES
        ${BRINDLE_CONTEXT_PICTURES}
        ${CMAKE_SOURCE_DIR}/resources/fonts/SpaceGrotesk-Medium.ttf)

# The factory programs: preset documents that seed a new preset folder and that carvello-render
# applies by name.
file(GLOB CARVELLO_FACTORY_PROGRAMS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/programs/*.xml)
juce_add_binary_data(FactoryProgramData
    HEADER_NAME FactoryProgramData.h
    NAMESPACE FactoryProgramData
    SOURCES ${CARVELLO_FACTORY_PROGRAMS})

# JUCE regenerates resource data only when its file list is rewritten, and CMake rewrites that list
# when it configures: a changed picture, typeface or program has to run the configuration again.
file(GLOB CARVELLO_FONTS ${CMAKE_SOURCE_DIR}/resources/fonts/*.ttf)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CARVELLO_PICTURES} ${BRINDLE_CONTEXT_PICTURES} ${CARVELLO_FACTORY_PROGRAMS} ${CARVELLO_FONTS})
