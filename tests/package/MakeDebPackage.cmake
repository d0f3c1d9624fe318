# Packs the build with cpack -G DEB, checks the package's control fields and files, and unpacks it
# into WORK/root for the tests that load what it installed.
#   cmake -DCPACK=... -DCONFIG=.../CPackConfig.cmake -DWORK=... -DMAN_PAGES=ON|OFF -P MakeDebPackage.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${CPACK}" --config "${CONFIG}" -G DEB -B "${WORK}"
    OUTPUT_VARIABLE out ERROR_VARIABLE errors RESULT_VARIABLE status)
file(GLOB debs "${WORK}/*.deb")
list(LENGTH debs count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} packages (${status}):\n${out}${errors}")
endif()

function(field name variable)
    execute_process(COMMAND dpkg-deb --field "${debs}" ${name} OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${variable} "${value}" PARENT_SCOPE)
endfunction()
field(Package package)
field(Depends depends)
field(Description description)
if(NOT package STREQUAL "carvello")
    message(FATAL_ERROR "package name is '${package}', not carvello")
endif()
# Read from the shared libraries by dpkg-shlibdeps: the C library at least, with a version.
if(NOT depends MATCHES "(^|, )libc6 \\(>= [0-9.]+\\)")
    message(FATAL_ERROR "no versioned libc6 among the dependencies: '${depends}'")
endif()
if(NOT description MATCHES "^[^\n]*tape")
    message(FATAL_ERROR "the short description does not say what it is: '${description}'")
endif()

execute_process(COMMAND dpkg-deb --extract "${debs}" "${WORK}/root" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not unpack ${debs}")
endif()

set(expected
    usr/bin/carvello-render
    usr/bin/carvello-measure
    usr/lib/vst3/Carvello.vst3/Contents
    usr/lib/lv2/Carvello.lv2/manifest.ttl)
if(MAN_PAGES)
    list(APPEND expected usr/share/man/man1/carvello-render.1.gz usr/share/man/man1/carvello-measure.1.gz)
endif()
foreach(path IN LISTS expected)
    if(NOT EXISTS "${WORK}/root/${path}")
        message(FATAL_ERROR "the package does not install /${path}")
    endif()
endforeach()
# Everything lives below /usr.
file(GLOB top RELATIVE "${WORK}/root" "${WORK}/root/*")
if(NOT top STREQUAL "usr")
    message(FATAL_ERROR "the package installs outside /usr: ${top}")
endif()

file(SIZE "${debs}" bytes)
math(EXPR kib "${bytes} / 1024")
message(STATUS "${debs}: ${kib} KiB; Depends: ${depends}")
