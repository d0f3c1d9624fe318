#include "ProgramActions.h"
#include "plugin/PluginProcessor.h"
#include "PresetFile.h"

namespace ProgramActions
{
namespace
{
const char* const unreadableMessage = "Could not read this preset.";
const char* const wrongFolderMessage = "Save in the user preset folder shown above.";
const char* const reservedNameMessage = "Choose a different preset name; Init is reserved.";
const char* const writeFailedMessage = "Could not write this preset.";

/** A name that can only ever be one file directly inside the preset folder. */
bool isPlainFileName (const juce::String& name)
{
    if (name == "." || name == "..")
        return false;

    for (auto c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    return true;
}
} // namespace

juce::String loadProgramFromFile (CarvelloAudioProcessor& processor, const juce::File& file)
{
    auto document = PresetFile::read (file);
    if (document == nullptr)
        return unreadableMessage;

    processor.presetManager.applyPresetTree (juce::ValueTree::fromXml (*document),
                                             file.getFileNameWithoutExtension());
    return {};
}

juce::String saveProgramToFile (CarvelloAudioProcessor& processor, const juce::File& file)
{
    // File equality follows the platform: case-sensitive on Linux, so a sibling folder that
    // differs only in case is another folder.
    const auto folder = PresetManager::getPresetsDirectory();
    const auto name = file.getFileNameWithoutExtension().trim();
    if (file.getParentDirectory() != folder || ! isPlainFileName (name))
        return wrongFolderMessage;

    if (name.isEmpty() || name.equalsIgnoreCase (PresetManager::factoryName))
        return reservedNameMessage;

    // Built from the folder's path rather than getChildFile, which reads a leading "~" or
    // separator in the name as an absolute path.
    const juce::File target (folder.getFullPathName() + juce::File::getSeparatorString() + name + ".xml");
    if (target.getParentDirectory() != folder)
        return wrongFolderMessage;

    auto saved = processor.sharedState.snapshot();
    saved.tree.removeProperty (uiScaleProp, nullptr);
    saved.tree.setProperty (presetNameProp, name, nullptr);

    const auto document = saved.tree.createXml();
    if (document == nullptr || ! PresetFile::write (*document, target))
        return writeFailedMessage;

    // A host restore that came in while the file was written brought its own program: that one's
    // name stays, since the settings are no longer the saved ones.
    processor.sharedState.setIfStill (saved, presetNameProp, name);
    processor.presetManager.rescanAll();
    return {};
}
} // namespace ProgramActions
