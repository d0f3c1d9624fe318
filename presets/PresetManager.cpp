#include "PresetManager.h"
#include "PlainFile.h"
#include "PresetFile.h"
#include "plugin/StateDocument.h"

const juce::String PresetManager::factoryName { "Init" };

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
    entries.clear();
    entries.push_back ({ factoryName, true, {} });

    std::vector<Entry> found;
    for (const auto& file : getPresetsDirectory().findChildFiles (juce::File::findFiles, false, "*.xml",
                                                                  juce::File::FollowSymlinks::yes))
    {
        // A pipe or device named like a program would block LOAD; it is no program.
        if (! PlainFile::is (file))
            continue;
        const auto name = file.getFileNameWithoutExtension();
        // A file must never shadow the factory entry, however its name is spelled.
        if (! name.trim().equalsIgnoreCase (factoryName))
            found.push_back ({ name, false, file });
    }

    std::stable_sort (found.begin(), found.end(), [] (const Entry& a, const Entry& b) { return a.name.compareIgnoreCase (b.name) < 0; });
    entries.insert (entries.end(), found.begin(), found.end());
}

int PresetManager::getCurrentPresetIndex() const
{
    auto current = state.get (presetNameProp).toString();
    if (current.isEmpty())
        current = factoryName;

    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == current)
            return (int) i;
    return -1;
}

void PresetManager::loadPresetAtIndex (int index)
{
    if (index < 0 || index >= (int) entries.size())
        return;

    const auto& entry = entries[(size_t) index];
    if (entry.isFactory)
    {
        state.resetParameters (factoryName);
        return;
    }

    if (auto document = PresetFile::read (entry.file))
        applyPresetTree (juce::ValueTree::fromXml (*document), entry.name);
}

void PresetManager::loadNextPreset() { stepBy (1); }
void PresetManager::loadPreviousPreset() { stepBy (-1); }

void PresetManager::stepBy (int delta)
{
    const auto count = (int) entries.size();
    if (count == 0)
        return;

    const auto current = juce::jmax (0, getCurrentPresetIndex());
    loadPresetAtIndex (((current + delta) % count + count) % count);
}

void PresetManager::applyPresetTree (juce::ValueTree tree, const juce::String& name)
{
    state.installProgram (std::move (tree), name);
}
