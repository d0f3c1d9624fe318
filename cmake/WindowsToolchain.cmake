# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix): the POSIX
# thread model, which std::thread and std::mutex need. tools/build-windows.sh uses it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CARVELLO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CARVELLO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CARVELLO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CARVELLO_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${CARVELLO_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${CARVELLO_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries for Windows come from the MinGW tree and the folders the caller adds
# (CMAKE_PREFIX_PATH); programs that run during the build come from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${CARVELLO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# MinGW's GCC aligns the stack to 16 bytes only, so 32-byte AVX spills to the stack would fault on
# aligned moves: the assembler writes unaligned ones (as fast on aligned data) in every file.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

# Every program and plug-in carries its runtime: no MinGW DLL has to sit beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built for Windows run under Wine here (test discovery, the checks).
find_program(CARVELLO_WINE wine)
if(CARVELLO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CARVELLO_WINE})
endif()
