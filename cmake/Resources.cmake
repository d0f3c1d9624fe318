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
