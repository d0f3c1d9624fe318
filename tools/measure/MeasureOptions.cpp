#include "MeasureOptions.h"

#include "plugin/ReplacingFile.h"

#include <algorithm>

ParsedMeasureOptions parseMeasureArguments (const std::vector<std::string>& args)
{
    ParsedMeasureOptions result;
    auto& options = result.options;
    std::vector<std::string> names;
    for (const auto& arg : args)
    {
        if (arg == "--help" || arg == "-h")
        {
            options.help = true;
            return result;
        }
        if (arg == "--brief")
            options.brief = true;
        else if (arg == "--force")
            options.force = true;
        else if (! arg.empty() && arg.front() == '-')
            result.error = "unknown option " + displayPath (arg) + " (see --help)";
        else
            names.push_back (arg);
        if (result.error.isNotEmpty())
            return result;
    }

    if (names.empty())
        result.error = "needs an output FOLDER (see --help)";
    // An unset shell variable would otherwise fill the working folder.
    else if (names.front().empty())
        result.error = "the FOLDER is an empty name (see --help)";
    if (result.error.isNotEmpty())
        return result;

    options.folder = absolutePath (names.front());
    names.erase (names.begin());
    for (const auto& name : names)
        if (std::none_of (measureKinds().begin(), measureKinds().end(), [&] (const MeasureKind& k) { return name == k.name; }))
        {
            result.error = "unknown kind " + displayPath (name) + " (see --help)";
            return result;
        }
    for (const auto& kind : measureKinds())
        if (names.empty() || std::find (names.begin(), names.end(), kind.name) != names.end())
            options.kinds.push_back (&kind);
    return result;
}

juce::String measureUsageText()
{
    juce::String text = R"(Usage: carvello-measure [--brief] [--force] FOLDER [KIND...]

Runs test signals through the Carvello processor (48 kHz, mono, Output 0 dB, Wow & Flutter 0
unless a kind says otherwise) and writes one or more CSV files per kind into FOLDER, which is
created if needed. Without a KIND, every kind is measured. A file of the same name already in
FOLDER is not replaced unless --force is given; the run then writes nothing. A run that fails
leaves no partial file, and removes the files it had written.

Kinds:
)";
    for (const auto& kind : measureKinds())
        text << "  " << juce::String (kind.name).paddedRight (' ', 11) << kind.summary << "\n";
    text << R"(
Options:
  --brief    Shorter signals and fewer points, for quick checks
  --force    Replace CSV files of the same names already in FOLDER
  --help     Show this text
)";
    return text;
}
