# JUCE comes from Debian (7.0.5, CMake package) unless a source checkout is given.
if(CARVELLO_JUCE_DIR)
    add_subdirectory(${CARVELLO_JUCE_DIR} ${CMAKE_BINARY_DIR}/JUCE EXCLUDE_FROM_ALL)
else()
    find_package(JUCE CONFIG REQUIRED)
endif()
message(STATUS "Carvello: JUCE ${JUCE_VERSION}")
