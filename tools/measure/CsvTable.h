#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** One CSV file of a measurement: a header line of column names, then rows of numbers. */
struct CsvTable
{
    /** The file name without its folder, e.g. "response.csv". */
    juce::String fileName;
    juce::StringArray columns;
    std::vector<std::vector<double>> rows;

    /** The file's content. */
    std::string text() const;
};
