# The Windows package (tools/build-windows.sh --package): one zip with the VST3 bundle, the
# Standalone, the two command-line programs, the manual and a short install note.
set(CARVELLO_WINDOWS_PACKAGE_NAME Carvello-${PROJECT_VERSION}-win64)
set(CARVELLO_WINDOWS_STAGE ${CMAKE_BINARY_DIR}/package/${CARVELLO_WINDOWS_PACKAGE_NAME})
configure_file(${CMAKE_SOURCE_DIR}/tools/windows/INSTALL.txt ${CMAKE_BINARY_DIR}/package/INSTALL.txt @ONLY NEWLINE_STYLE CRLF)

add_custom_target(carvello-windows-zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CARVELLO_WINDOWS_STAGE} ${CMAKE_BINARY_DIR}/${CARVELLO_WINDOWS_PACKAGE_NAME}.zip
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CARVELLO_WINDOWS_STAGE}/manual
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${CARVELLO_VST3_BUNDLE}" ${CARVELLO_WINDOWS_STAGE}/Carvello.vst3
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Carvello_Standalone> $<TARGET_FILE:carvello-render>
            $<TARGET_FILE:carvello-measure> ${CMAKE_BINARY_DIR}/package/INSTALL.txt ${CARVELLO_WINDOWS_STAGE}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/MANUAL.md ${CMAKE_SOURCE_DIR}/docs/PROGRAMS.md
            ${CMAKE_SOURCE_DIR}/docs/editor-modern.png ${CMAKE_SOURCE_DIR}/docs/editor-vintage.png
            ${CMAKE_SOURCE_DIR}/docs/windows-standalone.png
            ${CMAKE_SOURCE_DIR}/resources/fonts/OFL.txt ${CARVELLO_WINDOWS_STAGE}/manual
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/docs/plots ${CARVELLO_WINDOWS_STAGE}/manual/plots
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package
            ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/${CARVELLO_WINDOWS_PACKAGE_NAME}.zip --format=zip ${CARVELLO_WINDOWS_PACKAGE_NAME}
    DEPENDS Carvello_VST3 Carvello_Standalone carvello-render carvello-measure
    VERBATIM)
