# Checks what lv2info (lilv) reads from the built LV2 bundle: the plug-in's URI, a stereo pair of
# audio ports each way, the latency port, the plug-in class, its X11 UI and a control port per
# parameter with its range and default; and that the bundle data gives the parameters their units
# and lists no preset.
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

expect_match("Class:[ \t]+http://lv2plug.in/ns/extensions/ui#X11UI" "X11 UI")
expect_match("Presets:[ \t]*\n" "empty preset list")
if(info MATCHES "Presets:[ \t]*\n[ \t]+[^ \t\nP]")
    message(FATAL_ERROR "lv2info lists a preset:\n${info}")
endif()

# One control input per parameter, by symbol, with its range and default; lv2info does not show
# units, so those are read from the bundle data itself.
file(READ "${BUNDLE}/Carvello.ttl" ttl)
foreach(row drive:0:100:35:pc warmth:0:100:50:pc wowFlutter:0:100:20:pc outputDb:-12:12:0:db
            character:0:1:0:- autoGain:0:1:0:- bypass:0:1:0:-)
    string(REPLACE ":" ";" row "${row}")
    list(GET row 0 symbol)
    list(GET row 1 minimum)
    list(GET row 2 maximum)
    list(GET row 3 default)
    list(GET row 4 unit)
    set(found "")
    foreach(port IN LISTS ports)
        if(port MATCHES "Symbol:[ \t]+${symbol}\n")
            set(found "${port}")
        endif()
    endforeach()
    if(found STREQUAL "" OR NOT found MATCHES "lv2core#ControlPort" OR NOT found MATCHES "lv2core#InputPort")
        message(FATAL_ERROR "no control input ${symbol}:\n${info}")
    endif()
    foreach(field Minimum:${minimum} Maximum:${maximum} Default:${default})
        string(REPLACE ":" ";" field "${field}")
        list(GET field 0 name)
        list(GET field 1 value)
        if(NOT found MATCHES "${name}:[ \t]+${value}\\.0+\n")
            message(FATAL_ERROR "${symbol}: ${name} is not ${value}:\n${found}")
        endif()
    endforeach()
    string(REGEX MATCH "lv2:symbol \"${symbol}\"[^]]*" described "${ttl}")
    if(NOT unit STREQUAL "-" AND NOT described MATCHES "units:unit units:${unit} ")
        message(FATAL_ERROR "Carvello.ttl gives ${symbol} no unit units:${unit}:\n${described}")
    elseif(unit STREQUAL "-" AND described MATCHES "units:unit")
        message(FATAL_ERROR "Carvello.ttl gives ${symbol} a unit:\n${described}")
    endif()
endforeach()

message(STATUS "lv2info: ${URI}, 2 audio in, 2 audio out, latency on port ${latency_port}, class, UI, 7 controls with units, no preset")
