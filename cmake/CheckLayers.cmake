# Holds the source folders to their layers: dsp <- plugin <- presets, ui <- the entries (tools,
# the LV2 entry). A file may
# include headers of its own layer and of the layers below it, never of one above; dsp/ is plain
# C++ and includes nothing of the framework; the panel library (context/) knows nothing of the
# plug-in. Run as a test: cmake -DROOT=<source tree> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.22)
if(NOT ROOT)
    message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P CheckLayers.cmake")
endif()

# The folders of each layer, lowest first, and what each may include.
set(layers dsp plugin presets ui tools)
set(folders_dsp dsp)
set(folders_plugin plugin)
set(folders_presets presets)
set(folders_ui ui)
# The LV2 entry wraps the whole plug-in, its face included, as the tools do.
set(folders_tools tools/render tools/measure plugin/lv2)
set(below_dsp "")
set(below_plugin dsp)
set(below_presets dsp plugin)
set(below_ui dsp plugin presets context)
set(below_tools dsp plugin presets ui)
set(folders_context context/brindle_context context/brindle_context/compat)
set(below_context "")

# The processor owns the preset list and seeds the preset folder on first start: the one edge from
# plugin/ up into presets/ that stays until that ownership moves.
set(allowed_upward "plugin/PluginProcessor.h:PresetManager.h" "plugin/PluginProcessor.cpp:FactoryPrograms.h")

# The framework, and anything generated for a target that builds against it.
set(framework_header "^(juce_[a-z_]+/|JuceHeader\\.h|BinaryData\\.h|BrindleContextAssets\\.h|FactoryProgramData\\.h|brindle_context/)")

# Which layer each of our headers belongs to, by file name (our headers are included by folder, "plugin/X.h").
foreach(layer IN LISTS layers ITEMS context)
    foreach(folder IN LISTS folders_${layer})
        file(GLOB headers RELATIVE ${ROOT}/${folder} ${ROOT}/${folder}/*.h)
        foreach(header IN LISTS headers)
            get_filename_component(name ${header} NAME)
            set(layer_of_${name} ${layer})
        endforeach()
    endforeach()
endforeach()

set(faults "")
foreach(layer IN LISTS layers ITEMS context)
    set(may ${layer} ${below_${layer}})
    foreach(folder IN LISTS folders_${layer})
        file(GLOB sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
        foreach(source IN LISTS sources)
            file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
            foreach(line IN LISTS lines)
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" included "${line}")
                get_filename_component(name "${included}" NAME)
                if(included MATCHES "${framework_header}")
                    if(layer STREQUAL "dsp")
                        list(APPEND faults "${source}: the engine's library includes the framework: ${included}")
                    elseif(layer STREQUAL "context" AND NOT included MATCHES "^(juce_|brindle_context/|BrindleContextAssets)")
                        list(APPEND faults "${source}: the panel library includes the plug-in's ${included}")
                    endif()
                elseif(DEFINED layer_of_${name} AND NOT "${source}:${name}" IN_LIST allowed_upward)
                    if(NOT layer_of_${name} IN_LIST may)
                        list(APPEND faults "${source}: layer ${layer} includes ${included} of layer ${layer_of_${name}}")
                    endif()
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "includes across the layers:\n  ${text}")
endif()
message(STATUS "layers hold: dsp <- plugin <- presets, ui <- tools")
