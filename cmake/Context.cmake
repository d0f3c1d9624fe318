# The maker's shared panel library, kept as a JUCE module of its own: it knows nothing of the
# plug-in and is compiled into whichever target links it, with that target's JUCE configuration.
juce_add_module(${CMAKE_SOURCE_DIR}/context/brindle_context)
target_link_libraries(brindle_context INTERFACE BrindleContextAssets)
# The module's sources are compiled into the targets that link it, as ours.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/context/brindle_context/brindle_context.cpp
    APPEND PROPERTY COMPILE_OPTIONS ${CARVELLO_WARNINGS})
