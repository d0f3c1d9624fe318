# carvello-render: the command-line renderer, running the real processor on audio files.
file(GLOB CARVELLO_RENDER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/render/*.cpp)
add_executable(carvello-render ${CARVELLO_RENDER_SOURCES})
carvello_link_shared_code(carvello-render)
