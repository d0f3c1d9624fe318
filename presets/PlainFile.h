#pragma once

#include <juce_core/juce_core.h>

/** Whether a path names a regular file, asked before it is opened: opening a named pipe waits
    for a writer that may never come, and a device can be read for ever. */
namespace PlainFile
{
/** Empty when the path (links followed) names a regular file; otherwise why not, worded for a
    message: "no such file", "it is a folder", "it is a named pipe, not a regular file", ... */
juce::String whyNot (const juce::File& file);

/** True when the path names a regular file. */
inline bool is (const juce::File& file) { return whyNot (file).isEmpty(); }
} // namespace PlainFile
