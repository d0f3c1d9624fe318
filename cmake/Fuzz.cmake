# libFuzzer targets: hostile bytes through the entry points a host, LOAD and the renderer use.
# Each target also gets a test that replays its committed seed corpus once.
set(CARVELLO_FUZZ_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz)

function(carvello_add_fuzzer name source)
    add_executable(${name} ${CARVELLO_FUZZ_DIR}/${source})
    carvello_link_shared_code(${name})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    string(REPLACE "fuzz_" "" corpus ${name})
    add_test(NAME ${name}.seeds
        COMMAND ${name} -runs=0 -artifact_prefix=${CMAKE_BINARY_DIR}/${name}-seeds- -dict=${CARVELLO_FUZZ_DIR}/carvello.dict ${CARVELLO_FUZZ_DIR}/corpus/${corpus})
endfunction()

carvello_add_fuzzer(fuzz_state_block FuzzStateBlock.cpp)
carvello_add_fuzzer(fuzz_preset_file FuzzPresetFile.cpp)
carvello_add_fuzzer(fuzz_render_options FuzzRenderOptions.cpp)
target_link_libraries(fuzz_render_options PRIVATE carvello_render_core carvello_measure_core)
