#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>
#include <vector>

/** The preset folder as it is on disk: the program files it holds, with their names kept as the
    bytes the system gives (a name need not be UTF-8), and a stamp that tells cheaply whether any
    entry of the folder was added, removed or renamed since it was taken. */
namespace ProgramListing
{
/** What a folder's own status says about its entries. Equal stamps mean no entry was added,
    removed or renamed in between, provided the first was `settled`. */
struct Stamp
{
    bool exists = false;
    juce::uint64 device = 0, inode = 0;
    juce::int64 modifiedNs = 0, changedNs = 0;
    /** False when the folder changed so shortly before the stamp was taken that a further change
        could still carry the same time: such a stamp proves nothing, and the folder is read again. */
    bool settled = false;

    bool sameAs (const Stamp& other) const noexcept;
};

/** The folder's stamp now (one status call, no reading of the folder). */
Stamp stampOf (const std::string& folder);

/** One program file of the folder: a regular file (links followed) whose name ends in ".xml" in
    any letter case. */
struct Found
{
    std::string fileName;   // as the system gives it
    juce::String shownName; // the program's name: readableName of the file name without ".xml"
    bool isUtf8 = true;
};

/** The folder's program files, in the order the system lists them; none when it cannot be read. */
std::vector<Found> scan (const std::string& folder);

/** Bytes as text that can be shown: UTF-8 stays as it is, every byte outside a valid UTF-8
    sequence becomes "\xHH" (two capital hex digits). */
juce::String readableName (std::string_view bytes, bool* wasUtf8 = nullptr);
} // namespace ProgramListing
