# The tape engine's sample loops: plain C++, no JUCE, so it builds and tests without a host.
file(GLOB CARVELLO_DSP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dsp/*.cpp)
add_library(carvello_dsp STATIC ${CARVELLO_DSP_SOURCES})
# Our headers are included by folder ("dsp/...", "plugin/..."), so the layer of each is in sight.
target_include_directories(carvello_dsp PUBLIC ${CMAKE_SOURCE_DIR})

# The tape stage's AVX2 kernels: only this file is built for AVX2 and FMA, and the stage picks it
# at run time when the CPU has both; everything else keeps the baseline instruction set.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag("-mavx2 -mfma" CARVELLO_HAS_AVX2_FLAGS)
if(CARVELLO_HAS_AVX2_FLAGS AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
    set_source_files_properties(${CMAKE_SOURCE_DIR}/dsp/TapeKernelsAvx2.cpp PROPERTIES COMPILE_OPTIONS "-mavx2;-mfma")
endif()
