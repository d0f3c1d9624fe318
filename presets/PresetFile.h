#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** Reading and writing one preset document on disk. */
namespace PresetFile
{
/** Root element every preset and state document carries (accepted in any letter case). */
inline constexpr const char* rootTag = "PARAMETERS";

/** The extension of a program file; only this, in any letter case, ends a program's name. */
inline constexpr const char* extension = ".xml";

/** A program's name from its file's name: the name without a trailing ".xml" in any letter
    case, and otherwise whole ("Mix v1.5.xml" is "Mix v1.5", "notes.txt" is "notes.txt"). */
juce::String programNameOf (const juce::String& fileName);

/** Largest preset file read, in bytes; real presets are well under 2 KiB. */
inline constexpr juce::int64 maxFileBytes = 1 << 20;

/** Reads and parses a preset document from any file, or returns null.
    Refuses anything that is not a regular file, files over maxFileBytes (checked while reading,
    so devices and growing files never load whole), text that is neither UTF-8 nor UTF-16,
    documents StateDocument::parseUntrusted refuses, and roots other than rootTag. */
std::unique_ptr<juce::XmlElement> read (const juce::File& file);

/** As read, for a path given as the bytes the system uses: a file name need not be UTF-8. */
std::unique_ptr<juce::XmlElement> readPath (const std::string& nativePath);

/** The file's text in the preset layout: declaration, empty line, 2-space indent, CR LF. */
juce::String toText (const juce::XmlElement& document);

/** The form of the file a save writes before it takes the target's place (its random part shown
    as XXXXXX): beside the target, hidden, not ending in ".xml" (a crash mid-save leaves no stray
    program) and short whatever the target's name (a name of the longest length still leaves room for it). */
juce::File temporaryFileFor (const juce::File& target);

/** Writes the document through a ReplacingFile: a temporary file, then moved over the target,
    keeping its mode. Returns false, leaving any existing target untouched, when any step fails. */
bool write (const juce::XmlElement& document, const juce::File& target);
} // namespace PresetFile
