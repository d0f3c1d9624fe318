# The Windows build, cross-compiled on Debian with MinGW-w64 (tools/build-windows.sh,
# cmake/WindowsToolchain.cmake): the VST3, the Standalone and the two command-line programs. The
# LV2 entry, the Debian package and the benchmarks are Linux-only.
#
# Debian's JUCE modules carry no copies of zlib, libpng, libjpeg and libFLAC: they include the
# system's. For Windows, tools/build-windows.sh builds those from Debian's own sources (zlib comes
# from libz-mingw-w64-dev) into CARVELLO_WINDOWS_DEPS; a JUCE source checkout brings its own copies
# and needs none of this. Ogg Vorbis is left out: nothing of ours reads or writes it.
if(CARVELLO_JUCE_DIR)
    return()
endif()
set(CARVELLO_WINDOWS_DEPS "" CACHE PATH "The Windows libraries that Debian's JUCE expects from the system")
if(NOT CARVELLO_WINDOWS_DEPS)
    message(FATAL_ERROR "CARVELLO_WINDOWS_DEPS is not set: tools/build-windows.sh builds the libraries and sets it")
endif()

add_library(carvello_windows_libraries INTERFACE)
target_include_directories(carvello_windows_libraries SYSTEM INTERFACE ${CARVELLO_WINDOWS_DEPS}/include)
foreach(library FLAC png16 jpeg)
    find_library(CARVELLO_WINDOWS_${library} NAMES lib${library}.a PATHS ${CARVELLO_WINDOWS_DEPS}/lib
                 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    target_link_libraries(carvello_windows_libraries INTERFACE ${CARVELLO_WINDOWS_${library}})
endforeach()
# The static zlib, not its import library.
find_library(CARVELLO_WINDOWS_zlib NAMES libz.a REQUIRED)
target_link_libraries(carvello_windows_libraries INTERFACE ${CARVELLO_WINDOWS_zlib})
# Static libFLAC: its headers must not declare DLL imports.
target_compile_definitions(carvello_windows_libraries INTERFACE FLAC__NO_DLL=1)
list(APPEND CARVELLO_JUCE_DEFINITIONS JUCE_USE_OGGVORBIS=0)
