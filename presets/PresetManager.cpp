#include "PresetManager.h"

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state) : apvts (state) {}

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
    entries.push_back ({ "Init", true, {} });
}
