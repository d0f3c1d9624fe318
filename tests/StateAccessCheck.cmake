# Hosts call the state methods on threads of their own, so every access to the parameter tree's
# state tree outside the audio thread goes through SharedState, under its lock. This finds shipped
# code that reaches the tree another way.   cmake -DSOURCE_DIR=<repository> -P StateAccessCheck.cmake
file(GLOB_RECURSE sources
    ${SOURCE_DIR}/plugin/*.cpp ${SOURCE_DIR}/plugin/*.h
    ${SOURCE_DIR}/presets/*.cpp ${SOURCE_DIR}/presets/*.h
    ${SOURCE_DIR}/ui/*.cpp ${SOURCE_DIR}/ui/*.h
    ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.h)
list(FILTER sources EXCLUDE REGEX "/plugin/SharedState\\.(h|cpp)$")
list(LENGTH sources count)
if(count LESS 20)
    message(FATAL_ERROR "only ${count} sources found below ${SOURCE_DIR}")
endif()

set(offences "")
foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "apvts\\.state|copyState *\\(|replaceState *\\(")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        string(APPEND offences "\n  ${source}: ${line}")
    endforeach()
endforeach()

if(offences)
    message(FATAL_ERROR "state tree reached outside SharedState:${offences}")
endif()
