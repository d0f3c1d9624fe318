# cmake --install: the VST3 and LV2 bundles and the two programs with their manual pages.
# Under the prefix by default (lib/vst3, lib/lv2, bin); with CARVELLO_USER_INSTALL the bundles go
# where hosts look in the user's home (~/.vst3, ~/.lv2) and the prefix is the user's choice
# (--prefix ~/.local). cpack -G DEB packs the same files for /usr.
include(GNUInstallDirs)

option(CARVELLO_USER_INSTALL "Install the plug-in bundles into ~/.vst3 and ~/.lv2" OFF)
if(CARVELLO_USER_INSTALL)
    set(CARVELLO_VST3_DESTINATION "$ENV{HOME}/.vst3")
    set(CARVELLO_LV2_DESTINATION "$ENV{HOME}/.lv2")
else()
    # Where Linux hosts look below /usr and /usr/local: not the multiarch library folder.
    set(CARVELLO_VST3_DESTINATION lib/vst3)
    set(CARVELLO_LV2_DESTINATION lib/lv2)
endif()

install(DIRECTORY "${CARVELLO_VST3_BUNDLE}" DESTINATION "${CARVELLO_VST3_DESTINATION}" USE_SOURCE_PERMISSIONS)
install(DIRECTORY "${CARVELLO_LV2_BUNDLE}" DESTINATION "${CARVELLO_LV2_DESTINATION}" USE_SOURCE_PERMISSIONS)
install(TARGETS carvello-render carvello-measure RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages made from each program's --help and a few extra sections.
find_program(CARVELLO_HELP2MAN help2man)
set(CARVELLO_MAN_PAGES "")
if(CARVELLO_HELP2MAN)
    foreach(program carvello-render carvello-measure)
        set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
        set(extra ${CMAKE_SOURCE_DIR}/tools/docs/${program}.h2m)
        add_custom_command(OUTPUT ${page}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
            COMMAND ${CARVELLO_HELP2MAN} --no-info --version-string=${PROJECT_VERSION}
                    --include=${extra} --output=${page} $<TARGET_FILE:${program}>
            COMMAND gzip -9nf ${page}
            DEPENDS ${program} ${extra}
            VERBATIM)
        list(APPEND CARVELLO_MAN_PAGES ${page}.gz)
    endforeach()
    add_custom_target(carvello-man-pages ALL DEPENDS ${CARVELLO_MAN_PAGES})
    install(FILES ${CARVELLO_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    message(WARNING "help2man not found (Debian package help2man): the manual pages are left out")
endif()

# cpack -G DEB: one package, its dependencies read from the linked shared libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME carvello)
set(CPACK_PACKAGE_VENDOR "Brindle Audio")
set(CPACK_PACKAGE_CONTACT "Brindle Audio <support@brindle.audio>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tape-colouration audio effect plug-in (VST3, LV2)")
# Debian's long description: lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Carvello by Brindle Audio colours a signal the way a magnetic tape path does:"
    "wow and flutter, an eight-times oversampled tape channel with head bump and"
    "soft ceiling, and an automatic loudness match. The package holds the VST3 and"
    "LV2 plug-ins, the command-line renderer carvello-render and the measuring tool"
    "carvello-measure.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://brindle.audio")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# A user-local configuration installs into the home folder, which no package may do.
set(CPACK_ERROR_ON_ABSOLUTE_INSTALL_DESTINATION ON)
include(CPack)
