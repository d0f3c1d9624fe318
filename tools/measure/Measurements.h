#pragma once

#include "CsvTable.h"

#include <vector>

/** One kind of measurement: the signals it sends through the processor and the tables it makes. */
struct MeasureKind
{
    /** The name on the command line. */
    const char* name;
    /** One line for --help. */
    const char* summary;
    /** Runs the measurement (shorter and coarser when brief); returns an error text or an empty string. */
    juce::String (*run) (bool brief, std::vector<CsvTable>& tables);
};

/** Every kind, in the order --help lists them. */
const std::vector<MeasureKind>& measureKinds();
