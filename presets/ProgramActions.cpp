#include "ProgramActions.h"
#include "plugin/PluginProcessor.h"
#include "PresetFile.h"

#include <cstring>

#if ! JUCE_WINDOWS
#include <unistd.h>
#endif

namespace ProgramActions
{
namespace
{
const char* const wrongFolderMessage = "Save in the user preset folder shown above.";
const char* const reservedNameMessage = "Choose a different preset name; Init is reserved.";
const char* const writeFailedMessage = "Could not write this preset.";
const char* const slashMessage = "A preset name cannot contain \"/\".";
const char* const emptyNameMessage = "A preset name cannot be empty.";
const char* const dotNameMessage = "A preset name cannot be \".\" or \"..\".";
const char* const controlCharacterMessage = "A preset name cannot contain control characters.";
const char* const tooLongMessage = "This preset name is too long for a file name.";

/** The longest file name, in bytes, that the folder's file system takes. */
size_t longestFileName (const juce::File& folder)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (folder);
    return 255;
#else
    const auto longest = ::pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    return longest > 0 ? (size_t) longest : 255;
#endif
}

/** Why a program name cannot be a file of its own in the folder, or empty text when it can. */
juce::String whyNotAFileName (const juce::String& name, const juce::File& folder)
{
    if (name.isEmpty())
        return emptyNameMessage;
    if (name == "." || name == "..")
        return dotNameMessage;
    for (auto c : name)
        if (c < 0x20 || c == 0x7f)
            return controlCharacterMessage;
    if (name.getNumBytesAsUTF8() + std::strlen (PresetFile::extension) > longestFileName (folder))
        return tooLongMessage;
    return {};
}
} // namespace

juce::String loadProgramFromFile (CarvelloAudioProcessor& processor, const juce::File& file)
{
    auto document = PresetFile::read (file);
    if (document == nullptr)
        return unreadableMessage;

    processor.presetManager.applyPresetTree (juce::ValueTree::fromXml (*document),
                                             PresetFile::programNameOf (file.getFileName()));
    return {};
}

juce::String saveProgramToFile (CarvelloAudioProcessor& processor, const juce::File& file)
{
    // File equality follows the platform: case-sensitive on Linux, so a sibling folder that
    // differs only in case is another folder. A file further down the folder came from a name
    // typed with a "/" in it.
    const auto folder = PresetManager::getPresetsDirectory();
    if (file.getParentDirectory() != folder)
        return file.isAChildOf (folder) ? slashMessage : wrongFolderMessage;

    // Only a trailing ".xml" is the extension: "Mix v1.5" stays "Mix v1.5".
    const auto name = PresetFile::programNameOf (file.getFileName()).trim();
    if (name.equalsIgnoreCase (PresetManager::factoryName))
        return reservedNameMessage;
    if (const auto why = whyNotAFileName (name, folder); why.isNotEmpty())
        return why;

    // Built from the folder's path rather than getChildFile, which reads a leading "~" or
    // separator in the name as an absolute path.
    const juce::File target (folder.getFullPathName() + juce::File::getSeparatorString() + name + PresetFile::extension);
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
