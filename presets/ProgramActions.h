#pragma once

#include <juce_core/juce_core.h>

class CarvelloAudioProcessor;

/** Commit operations behind the LOAD and SAVE keys' file panel.
    Each returns empty text on success, otherwise the message the panel shows; a refusal changes
    nothing. The caller refreshes the editor afterwards. Message thread only. */
namespace ProgramActions
{
/** What LOAD, the program menu and the renderer's list say of a file that is no readable preset. */
inline constexpr const char* unreadableMessage = "Could not read this preset.";

/** Loads a program from an XML file anywhere on disk and names it after the file. */
juce::String loadProgramFromFile (CarvelloAudioProcessor& processor, const juce::File& file);

/** Saves the current program into the user preset folder under the file's trimmed name. */
juce::String saveProgramToFile (CarvelloAudioProcessor& processor, const juce::File& file);
} // namespace ProgramActions
