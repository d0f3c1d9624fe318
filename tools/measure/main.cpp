// carvello-measure: runs test signals through the Carvello processor and writes the results as CSV.

#include "MeasureOptions.h"

#include "plugin/ReplacingFile.h"

#include <juce_events/juce_events.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
constexpr int usageError = 2;
constexpr int measureError = 1;

int fail (const juce::String& message, int code)
{
    std::cerr << "carvello-measure: error: " << message << std::endl;
    return code;
}

#if JUCE_WINDOWS
juce::File fileAt (const std::string& path)
{
    return juce::File (juce::String::fromUTF8 (path.data(), (int) path.size()));
}

bool exists (const std::string& path)
{
    return fileAt (path).exists();
}

bool isOtherThanAFolder (const std::string& path)
{
    return fileAt (path).existsAsFile();
}

void removeFile (const std::string& path)
{
    fileAt (path).deleteFile();
}

void removeEmptyFolder (const std::string& path)
{
    fileAt (path).deleteFile(); // a folder goes only when empty
}
#else
bool exists (const std::string& path)
{
    struct stat info = {};
    return ::lstat (path.c_str(), &info) == 0;
}

bool isOtherThanAFolder (const std::string& path)
{
    struct stat info = {};
    return ::stat (path.c_str(), &info) == 0 && ! S_ISDIR (info.st_mode);
}

void removeFile (const std::string& path)
{
    ::unlink (path.c_str());
}

void removeEmptyFolder (const std::string& path)
{
    ::rmdir (path.c_str());
}
#endif
} // namespace

int main (int argc, char* argv[])
{
    const auto parsed = parseMeasureArguments (std::vector<std::string> (argv + 1, argv + argc));
    if (parsed.error.isNotEmpty())
        return fail (parsed.error, usageError);
    const auto& options = parsed.options;
    if (options.help)
    {
        std::cout << measureUsageText();
        return 0;
    }

    const auto& folder = options.folder;
    if (isOtherThanAFolder (folder))
        return fail ("cannot create the folder " + displayPath (folder) + ": a file of that name exists", measureError);

    std::vector<CsvTable> tables;
    {
        // The parameter tree runs a timer, which needs the message manager.
        const juce::ScopedJuceInitialiser_GUI juceInit;
        // After the framework's start-up, which may install a Ctrl-C handler of its own.
        ReplacingFile::cleanUpOnSignals();
        for (const auto* kind : options.kinds)
            if (auto error = kind->run (options.brief, tables); error.isNotEmpty())
                return fail (juce::String (kind->name) + ": " + error, measureError);
    }

    const auto pathOf = [&folder] (const CsvTable& table) { return folder + "/" + table.fileName.toStdString(); };
    if (! options.force)
        for (const auto& table : tables)
            if (exists (pathOf (table)))
                return fail (displayPath (pathOf (table)) + " already exists; nothing was written (--force replaces it)",
                             measureError);

    const bool folderIsNew = ! exists (folder);
    std::error_code ec;
    std::filesystem::create_directories (folder, ec);
    if (ec)
        return fail ("cannot create the folder " + displayPath (folder) + ": " + ec.message(), measureError);

    // All files or none: a failure takes back what this run wrote, so no half set is left.
    std::vector<std::string> written;
    for (const auto& table : tables)
    {
        const auto path = pathOf (table);
        const auto text = table.text();
        ReplacingFile file (path, options.force ? ReplacingFile::Existing::replace : ReplacingFile::Existing::keep);
        if (! file.write (text.data(), text.size()) || ! file.commit())
        {
            for (const auto& done : written)
                removeFile (done);
            if (folderIsNew)
                removeEmptyFolder (folder);
            return fail ("cannot write " + displayPath (path) + ": " + file.error(), measureError);
        }
        written.push_back (path);
    }
    for (const auto& path : written)
        std::cout << displayPath (path) << std::endl;
    return 0;
}
