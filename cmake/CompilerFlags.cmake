# Release builds optimise, but never with fast-math: the engine relies on well-defined NaN/Inf
# handling (std::isfinite must not be folded away).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
    add_compile_options(-fno-fast-math)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    if(CARVELLO_JUCE_DIR)
        # JUCE's own tool build takes the launcher on a command line, where a list breaks.
        set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    else()
        # Paths relative to the source tree, so that several build folders share cache hits.
        set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${CCACHE_PROGRAM})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${CCACHE_PROGRAM})
    endif()
endif()
