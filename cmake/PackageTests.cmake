# The Debian package as a user gets it: packed, unpacked into a scratch root, and loaded from
# there by lv2ls/lv2info and by the hosting test (which also runs the packaged renderer).
find_program(CARVELLO_DPKG_DEB dpkg-deb)
find_program(CARVELLO_LV2LS lv2ls)
if(NOT CARVELLO_DPKG_DEB OR NOT CARVELLO_LV2INFO OR NOT CARVELLO_LV2LS OR CARVELLO_USER_INSTALL)
    message(STATUS "The package tests are left out (they need dpkg-deb, lv2ls and lv2info, and a /usr install)")
    return()
endif()

set(CARVELLO_PACKAGE_WORK ${CMAKE_BINARY_DIR}/package-test)
set(CARVELLO_PACKAGE_ROOT ${CARVELLO_PACKAGE_WORK}/root/usr)
add_test(NAME package.deb
    COMMAND ${CMAKE_COMMAND}
        -DCPACK=${CMAKE_CPACK_COMMAND}
        -DCONFIG=${CMAKE_BINARY_DIR}/CPackConfig.cmake
        -DWORK=${CARVELLO_PACKAGE_WORK}
        -DMAN_PAGES=$<BOOL:${CARVELLO_MAN_PAGES}>
        -P ${CMAKE_SOURCE_DIR}/tests/package/MakeDebPackage.cmake)
set_tests_properties(package.deb PROPERTIES FIXTURES_SETUP carvello_deb TIMEOUT 300)

add_test(NAME package.lv2ls
    COMMAND ${CMAKE_COMMAND} -E env LV2_PATH=${CARVELLO_PACKAGE_ROOT}/lib/lv2 ${CARVELLO_LV2LS})
set_tests_properties(package.lv2ls PROPERTIES FIXTURES_REQUIRED carvello_deb
    PASS_REGULAR_EXPRESSION "(^|\n)${CARVELLO_LV2_URI}\n")

add_test(NAME package.lv2info
    COMMAND ${CMAKE_COMMAND}
        -DLV2INFO=${CARVELLO_LV2INFO}
        -DBUNDLE=${CARVELLO_PACKAGE_ROOT}/lib/lv2/Carvello.lv2
        -DURI=${CARVELLO_LV2_URI}
        -P ${CMAKE_SOURCE_DIR}/tests/host/CheckLv2Info.cmake)
set_tests_properties(package.lv2info PROPERTIES FIXTURES_REQUIRED carvello_deb)

add_test(NAME package.vst3
    COMMAND carvello_host_tests
        --plugin ${CARVELLO_PACKAGE_ROOT}/lib/vst3/Carvello.vst3
        --render ${CARVELLO_PACKAGE_ROOT}/bin/carvello-render)
set_tests_properties(package.vst3 PROPERTIES FIXTURES_REQUIRED carvello_deb)
