#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One CSV file of a measurement: a header line of column names, then rows of numbers. */
struct CsvTable
{
    /** The file name without its folder, e.g. "response.csv". */
    juce::String fileName;
    juce::StringArray columns;
    std::vector<std::vector<double>> rows;

    /** Writes the table into the folder, replacing any file of that name; false on failure. */
    bool writeInto (const juce::File& folder) const;
};
