#include "PluginProcessor.h"
#include "StandaloneSignals.h"
#include "presets/FactoryPrograms.h"

namespace
{
juce::String percentText (float value, int)
{
    return juce::String (juce::roundToInt (value)) + "%";
}

juce::String decibelText (float value, int)
{
    return formatDecibels (value);
}

std::unique_ptr<juce::AudioParameterFloat> percentParameter (const char* id, const char* name, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                        juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f),
                                                        defaultValue, juce::String(),
                                                        juce::AudioProcessorParameter::genericParameter,
                                                        percentText);
}
} // namespace

juce::String formatDecibels (float db)
{
    // Zero small values first so that a negative zero never shows as "-0.0 dB".
    return juce::String (std::abs (db) < 0.05f ? 0.0f : db, 1) + " dB";
}

juce::AudioProcessorValueTreeState::ParameterLayout CarvelloAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (percentParameter (ParamIDs::drive, "Drive", 35.0f));
    layout.add (percentParameter (ParamIDs::warmth, "Warmth", 50.0f));
    layout.add (percentParameter (ParamIDs::wowFlutter, "Wow & Flutter", 20.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParamIDs::outputDb, 1 }, "Output",
                                                             juce::NormalisableRange<float> (-12.0f, 12.0f, 0.01f),
                                                             0.0f, juce::String(),
                                                             juce::AudioProcessorParameter::genericParameter,
                                                             decibelText));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ParamIDs::character, 1 }, "Character",
                                                              juce::StringArray { "Modern", "Vintage" }, 0));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ParamIDs::autoGain, 1 }, "Auto Gain", false));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ParamIDs::bypass, 1 }, "Bypass", false));
    return layout;
}

CarvelloAudioProcessor::CarvelloAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout()),
      presetManager (sharedState)
{
    // A folder that cannot be created leaves only "Init" in the list; a new one starts with the
    // factory programs. The folder is read only once the list is asked for: hosts make instances
    // by the hundred to scan or render, and most never show the list.
    FactoryPrograms::createPresetFolder (PresetManager::getPresetsDirectory());

    // A session ended by logout or `kill` would otherwise lose every change since the last close.
    if (wrapperType == wrapperType_Standalone)
        StandaloneSignals::quitLikeACloseOnSignals();

    driveValue = apvts.getRawParameterValue (ParamIDs::drive);
    warmthValue = apvts.getRawParameterValue (ParamIDs::warmth);
    wowFlutterValue = apvts.getRawParameterValue (ParamIDs::wowFlutter);
    outputDbValue = apvts.getRawParameterValue (ParamIDs::outputDb);
    characterValue = apvts.getRawParameterValue (ParamIDs::character);
    autoGainValue = apvts.getRawParameterValue (ParamIDs::autoGain);
    bypassValue = apvts.getRawParameterValue (ParamIDs::bypass);
    bypassParameter = apvts.getParameter (ParamIDs::bypass);
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            hostOrderParameters.push_back (ranged);
            hostOrderValues.push_back (apvts.getRawParameterValue (ranged->paramID));
        }
}

void CarvelloAudioProcessor::setParameterFromAudioThread (int index, float plainValue) noexcept
{
    if (index < 0 || index >= (int) hostOrderParameters.size() || std::isnan (plainValue))
        return;
    auto& parameter = *hostOrderParameters[(size_t) index];
    const auto range = parameter.getNormalisableRange();
    parameter.setValue (range.convertTo0to1 (juce::jlimit (range.start, range.end, plainValue)));
    hostOrderValues[(size_t) index]->store (parameter.convertFrom0to1 (parameter.getValue()), std::memory_order_relaxed);
}

CarvelloAudioProcessor::~CarvelloAudioProcessor() = default;

const juce::String CarvelloAudioProcessor::getName() const { return "Carvello"; }
double CarvelloAudioProcessor::getTailLengthSeconds() const { return 0.5; }
bool CarvelloAudioProcessor::acceptsMidi() const { return false; }
bool CarvelloAudioProcessor::producesMidi() const { return false; }
bool CarvelloAudioProcessor::isMidiEffect() const { return false; }
juce::AudioProcessorParameter* CarvelloAudioProcessor::getBypassParameter() const { return bypassParameter; }
bool CarvelloAudioProcessor::hasEditor() const { return true; }

// Programs live inside the editor; the host sees a single program. It carries a name because hosts
// show it in their program menus, and VST3 hosts take a program without a name as a fault.
int CarvelloAudioProcessor::getNumPrograms() { return 1; }
int CarvelloAudioProcessor::getCurrentProgram() { return 0; }
void CarvelloAudioProcessor::setCurrentProgram (int) {}
const juce::String CarvelloAudioProcessor::getProgramName (int index) { return index == 0 ? hostProgramName : juce::String(); }
void CarvelloAudioProcessor::changeProgramName (int, const juce::String&) {}

bool CarvelloAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    return in == layouts.getMainOutputChannelSet()
        && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

juce::ValueTree CarvelloAudioProcessor::copyStateWithLiveValues()
{
    // Taken under the state's lock, so the values are never half of a program load or a restore.
    return sharedState.copy();
}

void CarvelloAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    if (auto xml = sharedState.copy().createXml())
        StateDocument::writeHostBlock (*xml, destination);
}

void CarvelloAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = StateDocument::readHostBlock (data, sizeInBytes))
        sharedState.install (juce::ValueTree::fromXml (*xml));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CarvelloAudioProcessor();
}
