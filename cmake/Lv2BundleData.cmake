# Completes the LV2 bundle data that JUCE's generator writes, which has no place for units or a
# plug-in class and lists the single unnamed host program as a preset with an empty name.
# Runs after the generator on every build of the LV2 target:
#   cmake -DBUNDLE=.../Carvello.lv2 -DURI=... -P Lv2BundleData.cmake
# Turtle lets later statements add to a subject, so the additions are appended to dsp.ttl.

foreach(file dsp manifest)
    if(NOT EXISTS "${BUNDLE}/${file}.ttl")
        message(FATAL_ERROR "${BUNDLE}/${file}.ttl is missing: the LV2 generator did not run")
    endif()
endforeach()

file(READ "${BUNDLE}/dsp.ttl" dsp)
if(NOT dsp MATCHES "plug:drive units:unit")
    file(APPEND "${BUNDLE}/dsp.ttl"
        "<${URI}>\n"
        "\ta lv2:SimulatorPlugin .\n\n"
        "plug:drive units:unit units:pc .\n"
        "plug:warmth units:unit units:pc .\n"
        "plug:wowFlutter units:unit units:pc .\n"
        "plug:outputDb units:unit units:db .\n")
endif()

# Statements in the manifest are separated by a blank line; drop every preset without a name.
file(READ "${BUNDLE}/manifest.ttl" rest)
set(kept "")
while(NOT rest STREQUAL "")
    string(FIND "${rest}" "\n\n" cut)
    if(cut EQUAL -1)
        set(statement "${rest}")
        set(rest "")
    else()
        math(EXPR next "${cut} + 2")
        string(SUBSTRING "${rest}" 0 ${next} statement)
        string(SUBSTRING "${rest}" ${next} -1 rest)
    endif()
    if(NOT (statement MATCHES "a pset:Preset" AND statement MATCHES "rdfs:label \"\""))
        string(APPEND kept "${statement}")
    endif()
endwhile()
file(WRITE "${BUNDLE}/manifest.ttl" "${kept}")
