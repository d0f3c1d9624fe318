# Checks what lv2info (lilv) reads from the built LV2 bundle: the plug-in's URI, a stereo pair of
# audio ports each way, the latency port and the plug-in class; and that the bundle data gives the
# parameters their units and lists no preset without a name.
#   cmake -DLV2INFO=... -DBUNDLE=.../Carvello.lv2 -DURI=... [-DLV2CORE=folder of lv2core.ttl] -P CheckLv2Info.cmake
# lilv names the class only when it can read the LV2 core vocabulary (LV2CORE).

get_filename_component(folder "${BUNDLE}" DIRECTORY)
if(LV2CORE)
    # LV2_PATH names folders that hold bundles.
    get_filename_component(vocabularies "${LV2CORE}" DIRECTORY)
    set(ENV{LV2_PATH} "${folder}:${vocabularies}")
else()
    set(ENV{LV2_PATH} "${folder}")
endif()
execute_process(COMMAND "${LV2INFO}" "${URI}"
    OUTPUT_VARIABLE info ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT info MATCHES "^${URI}\n")
    message(FATAL_ERROR "lv2info does not know ${URI} in ${folder} (${status}):\n${errors}${info}")
endif()

function(expect_match pattern what)
    if(NOT info MATCHES "${pattern}")
        message(FATAL_ERROR "lv2info shows no ${what}:\n${info}")
    endif()
endfunction()

expect_match("\n[ \t]*Name:[ \t]+Carvello\n" "plug-in name Carvello")
expect_match("\n[ \t]*Author Email:[ \t]+mailto:[^ \t\n/]+@[^ \t\n/]+\n" "mailto: author e-mail")

# One block per port, from "Port N:" to the next one.
string(REGEX REPLACE "\n[ \t]*Port ([0-9]+):" "\n@@PORT \\1" marked "${info}")
string(REGEX MATCHALL "@@PORT [^@]*" ports "${marked}")

set(audio_in 0)
set(audio_out 0)
set(latency_port "")
foreach(port IN LISTS ports)
    if(port MATCHES "lv2core#AudioPort")
        if(port MATCHES "lv2core#InputPort")
            math(EXPR audio_in "${audio_in} + 1")
        elseif(port MATCHES "lv2core#OutputPort")
            math(EXPR audio_out "${audio_out} + 1")
        endif()
    endif()
    if(port MATCHES "Designation:[ \t]+[^\n]*lv2core#latency" AND port MATCHES "lv2core#OutputPort"
       AND port MATCHES "lv2core#ControlPort" AND port MATCHES "^@@PORT ([0-9]+)")
        set(latency_port "${CMAKE_MATCH_1}")
    endif()
endforeach()

if(NOT audio_in EQUAL 2 OR NOT audio_out EQUAL 2)
    message(FATAL_ERROR "expected 2 audio inputs and 2 audio outputs, found ${audio_in} and ${audio_out}:\n${info}")
endif()
if(latency_port STREQUAL "")
    message(FATAL_ERROR "no latency output port:\n${info}")
endif()
expect_match("Has latency:[ \t]+yes, reported by port ${latency_port}\n" "latency reported by port ${latency_port}")
if(LV2CORE)
    expect_match("\n[ \t]*Class:[ \t]+Simulator Plugin\n" "class Simulator Plugin")
endif()

# Parameters are properties, which lv2info does not list: read the bundle data itself.
file(READ "${BUNDLE}/dsp.ttl" dsp)
file(READ "${BUNDLE}/manifest.ttl" manifest)
if(NOT dsp MATCHES "<${URI}>[ \t\n]+a lv2:SimulatorPlugin")
    message(FATAL_ERROR "dsp.ttl gives the plug-in no class lv2:SimulatorPlugin")
endif()
foreach(pair drive:pc warmth:pc wowFlutter:pc outputDb:db)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 id)
    list(GET pair 1 unit)
    if(NOT dsp MATCHES "plug:${id}[ \t\n]+units:unit[ \t\n]+units:${unit}[ \t\n]*\\.")
        message(FATAL_ERROR "dsp.ttl gives ${id} no unit units:${unit}")
    endif()
endforeach()
if(manifest MATCHES "pset:Preset")
    message(FATAL_ERROR "manifest.ttl lists a preset:\n${manifest}")
endif()

message(STATUS "lv2info: ${URI}, 2 audio in, 2 audio out, latency on port ${latency_port}, class, units, no preset")
