#include "PresetManager.h"
#include "PresetFile.h"
#include "ProgramListing.h"
#include "plugin/StateDocument.h"

#include <algorithm>
#include <mutex>

const juce::String PresetManager::factoryName { "Init" };

namespace
{
/** The list every instance of the process shares, with what it was read from. */
struct SharedList
{
    std::mutex lock;
    juce::String folder;
    ProgramListing::Stamp stamp;
    std::shared_ptr<const PresetManager::List> list;
};

SharedList& sharedList()
{
    static SharedList shared;
    return shared;
}

PresetManager::List readFolder (const juce::File& folder)
{
    PresetManager::List entries;
    entries.push_back ({ PresetManager::factoryName, true, {}, {} });

    const auto folderPath = folder.getFullPathName();
    const auto nativeFolder = folderPath.toStdString();
    auto found = ProgramListing::scan (nativeFolder);

    PresetManager::List programs;
    programs.reserve (found.size());
    for (auto& program : found)
    {
        // A file must never shadow the factory entry, however its name is spelled; one named
        // only ".xml" would be a program without a name to show.
        const auto trimmed = program.shownName.trim();
        if (trimmed.isEmpty() || trimmed.equalsIgnoreCase (PresetManager::factoryName))
            continue;

        // Built from the folder's path rather than getChildFile, which reads a leading "~" in a
        // name as another user's home.
        PresetManager::Entry entry { program.shownName, false, {}, {} };
        if (program.isUtf8)
            entry.file = juce::File (folderPath + "/" + juce::String::fromUTF8 (program.fileName.data(), (int) program.fileName.size()));
        else
        {
            entry.file = juce::File (folderPath + "/" + program.shownName + PresetFile::extension);
            entry.nativePath = nativeFolder + "/" + program.fileName;
        }
        programs.push_back (std::move (entry));
    }

    std::stable_sort (programs.begin(), programs.end(), [] (const auto& a, const auto& b) { return a.name.compareIgnoreCase (b.name) < 0; });
    entries.insert (entries.end(), std::make_move_iterator (programs.begin()), std::make_move_iterator (programs.end()));
    return entries;
}

/** The shared list, read again first when asked to, or when the folder changed since. */
std::shared_ptr<const PresetManager::List> currentList (bool readAgain)
{
    const auto folder = PresetManager::getPresetsDirectory();
    auto& shared = sharedList();
    const std::lock_guard<std::mutex> hold (shared.lock);

    // Taken before the folder is read: a change made while it is read then shows as a difference.
    const auto stamp = ProgramListing::stampOf (folder.getFullPathName().toStdString());
    if (readAgain || shared.list == nullptr || shared.folder != folder.getFullPathName()
        || ! shared.stamp.settled || ! shared.stamp.sameAs (stamp))
    {
        shared.list = std::make_shared<const PresetManager::List> (readFolder (folder));
        shared.folder = folder.getFullPathName();
        shared.stamp = stamp;
    }
    return shared.list;
}
} // namespace

PresetManager::PresetManager (SharedState& sharedState) : state (sharedState) {}

juce::File PresetManager::getPresetsDirectory()
{
    auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#if JUCE_MAC
    base = base.getChildFile ("Application Support");
#endif
    return base.getChildFile ("Brindle Audio").getChildFile ("Carvello").getChildFile ("Presets");
}

void PresetManager::rescanAll()
{
    list = currentList (true);
}

const PresetManager::List& PresetManager::entries()
{
    list = currentList (false);
    return *list;
}

const PresetManager::List& PresetManager::held()
{
    return list != nullptr ? *list : entries();
}

int PresetManager::getCurrentPresetIndex()
{
    auto current = state.get (presetNameProp).toString();
    if (current.isEmpty())
        current = factoryName;

    const auto& programs = held();
    for (size_t i = 0; i < programs.size(); ++i)
        if (programs[i].name == current)
            return (int) i;
    return -1;
}

bool PresetManager::loadPresetAtIndex (int index)
{
    // The factory entry is always first: "Reset to Init" never needs the folder read.
    if (index == 0)
    {
        state.resetParameters (factoryName);
        return true;
    }

    const auto& programs = held();
    if (index < 0 || index >= (int) programs.size())
        return false;

    const auto& entry = programs[(size_t) index];

    const auto document = entry.nativePath.empty() ? PresetFile::read (entry.file) : PresetFile::readPath (entry.nativePath);
    if (document == nullptr)
        return false;
    applyPresetTree (juce::ValueTree::fromXml (*document), entry.name);
    return true;
}

void PresetManager::loadNextPreset() { stepBy (1); }
void PresetManager::loadPreviousPreset() { stepBy (-1); }

void PresetManager::stepBy (int delta)
{
    const auto count = (int) entries().size();
    if (count == 0)
        return;

    // A file that cannot be read is passed over: the arrows would otherwise stop in front of it
    // for good. "Init" always loads, so the walk ends at the latest there.
    auto index = juce::jmax (0, getCurrentPresetIndex());
    for (int tries = 0; tries < count; ++tries)
    {
        index = ((index + delta) % count + count) % count;
        if (loadPresetAtIndex (index))
            return;
    }
}

void PresetManager::applyPresetTree (juce::ValueTree tree, const juce::String& name)
{
    state.installProgram (std::move (tree), name);
}
