# The tape engine's sample loops: plain C++, no JUCE, so it builds and tests without a host.
file(GLOB CARVELLO_DSP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dsp/*.cpp)
add_library(carvello_dsp STATIC ${CARVELLO_DSP_SOURCES})
target_include_directories(carvello_dsp PUBLIC ${CMAKE_SOURCE_DIR}/dsp)
target_compile_options(carvello_dsp PRIVATE -Wall -Wextra)
