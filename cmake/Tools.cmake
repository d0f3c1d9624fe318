# The renderer's core (everything but its main) is shared with the measuring tool.
file(GLOB CARVELLO_RENDER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/render/*.cpp)
list(FILTER CARVELLO_RENDER_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(carvello_render_core OBJECT ${CARVELLO_RENDER_SOURCES})
carvello_link_shared_code(carvello_render_core)

# carvello-render: the command-line renderer, running the real processor on audio files.
add_executable(carvello-render ${CMAKE_SOURCE_DIR}/tools/render/main.cpp)
carvello_link_shared_code(carvello-render)
target_link_libraries(carvello-render PRIVATE carvello_render_core)

# carvello-measure: test signals through the real processor, results as CSV for the manual's plots.
# Its core (everything but its main) is shared with the command-line fuzzer.
file(GLOB CARVELLO_MEASURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/measure/*.cpp)
list(FILTER CARVELLO_MEASURE_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(carvello_measure_core OBJECT ${CARVELLO_MEASURE_SOURCES})
carvello_link_shared_code(carvello_measure_core)
add_executable(carvello-measure ${CMAKE_SOURCE_DIR}/tools/measure/main.cpp)
carvello_link_shared_code(carvello-measure)
target_link_libraries(carvello-measure PRIVATE carvello_measure_core carvello_render_core)
