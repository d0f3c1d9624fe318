#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The programs that ship inside the plug-in: preset documents compiled into the binary, each in
    the layout SAVE writes, named after its file. Nothing here touches the audio thread. */
namespace FactoryPrograms
{
/** One shipped program: its name and its document's text. */
struct Program
{
    juce::String name;
    juce::String text;
};

/** Every shipped program, sorted by name ignoring case, as the program list shows them. */
const std::vector<Program>& all();

/** The program of that name, compared ignoring case, or null. */
const Program* find (const juce::String& name);

/** The names, joined by ", " (for messages that list them). */
juce::String namesList();

/** The program's parsed document; null only if the shipped text were broken. */
std::unique_ptr<juce::XmlElement> document (const Program& program);

/** Writes every program into the folder as "<name>.xml", each through a temporary file, as
    SAVE writes. Returns how many were written; a failed file is skipped. */
int writeInto (const juce::File& folder);

/** Creates the preset folder if it does not exist and, only when it was created here, fills it
    with the shipped programs. An existing folder is never touched; failures are ignored. */
void createPresetFolder (const juce::File& folder);
} // namespace FactoryPrograms
