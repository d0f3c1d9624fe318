// carvello-measure: runs test signals through the Carvello processor and writes the results as CSV.

#include "Measurements.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <iostream>

namespace
{
constexpr int usageError = 2;
constexpr int measureError = 1;

int fail (const juce::String& message, int code)
{
    std::cerr << "carvello-measure: error: " << message << std::endl;
    return code;
}

juce::String usageText()
{
    juce::String text = R"(Usage: carvello-measure [--brief] FOLDER [KIND...]

Runs test signals through the Carvello processor (48 kHz, mono, Output 0 dB, Wow & Flutter 0
unless a kind says otherwise) and writes one or more CSV files per kind into FOLDER, which is
created if needed. Without a KIND, every kind is measured.

Kinds:
)";
    for (const auto& kind : measureKinds())
        text << "  " << juce::String (kind.name).paddedRight (' ', 11) << kind.summary << "\n";
    text << R"(
Options:
  --brief    Shorter signals and fewer points, for quick checks
  --help     Show this text
)";
    return text;
}
} // namespace

int main (int argc, char* argv[])
{
    bool brief = false;
    juce::StringArray names;
    for (int i = 1; i < argc; ++i)
    {
        const auto arg = juce::String::fromUTF8 (argv[i]);
        if (arg == "--help" || arg == "-h")
        {
            std::cout << usageText();
            return 0;
        }
        if (arg == "--brief")
            brief = true;
        else if (arg.startsWith ("-"))
            return fail ("unknown option " + arg + " (see --help)", usageError);
        else
            names.add (arg);
    }
    if (names.isEmpty())
        return fail ("needs an output FOLDER (see --help)", usageError);

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (names[0]);
    names.remove (0);

    std::vector<const MeasureKind*> chosen;
    for (const auto& kind : measureKinds())
        if (names.isEmpty() || names.contains (kind.name))
            chosen.push_back (&kind);
    for (const auto& name : names)
        if (std::none_of (chosen.begin(), chosen.end(), [&] (const MeasureKind* k) { return name == k->name; }))
            return fail ("unknown kind " + name + " (see --help)", usageError);

    if (! folder.createDirectory())
        return fail ("cannot create the folder " + folder.getFullPathName(), measureError);

    // The parameter tree runs a timer, which needs the message manager.
    const juce::ScopedJuceInitialiser_GUI juceInit;
    for (const auto* kind : chosen)
    {
        std::vector<CsvTable> tables;
        if (auto error = kind->run (brief, tables); error.isNotEmpty())
            return fail (juce::String (kind->name) + ": " + error, measureError);
        for (const auto& table : tables)
        {
            if (! table.writeInto (folder))
                return fail ("cannot write " + folder.getChildFile (table.fileName).getFullPathName(), measureError);
            std::cout << folder.getChildFile (table.fileName).getFullPathName() << std::endl;
        }
    }
    return 0;
}
