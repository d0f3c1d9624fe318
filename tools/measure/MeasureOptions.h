#pragma once

#include "Measurements.h"

#include <string>
#include <vector>

/** What one run of carvello-measure was asked to do, as read from its command line. */
struct MeasureOptions
{
    bool help = false;
    bool brief = false;
    /** Replace CSV files of the same names already in the folder (refused otherwise). */
    bool force = false;
    /** The output folder as an absolute path of bytes: a name need not be UTF-8 text. */
    std::string folder;
    /** The kinds to measure, in the order --help lists them. */
    std::vector<const MeasureKind*> kinds;
};

/** The options, or the reason they were refused. */
struct ParsedMeasureOptions
{
    MeasureOptions options;
    juce::String error;
};

/** Reads the raw arguments (program name excluded). */
ParsedMeasureOptions parseMeasureArguments (const std::vector<std::string>& args);

/** The text that --help prints. */
juce::String measureUsageText();
