#pragma once

#include "ParamIDs.h"
#include "PresetManager.h"
#include "StateDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** The plug-in instance: buses, the seven parameters, the state document and the tape engine. */
class CarvelloAudioProcessor : public juce::AudioProcessor
{
public:
    CarvelloAudioProcessor();
    ~CarvelloAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The seven parameters in host order. */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessorValueTreeState apvts;
    PresetManager presetManager;

    /** Output gain applied at the end of the last chunk, in dB (floor -100); read by the editor. */
    std::atomic<float> outputGainDb { 0.0f };

private:
    void keepParametersTheDocumentOmits (juce::ValueTree& tree) const;

    std::atomic<float>* driveValue = nullptr;
    std::atomic<float>* warmthValue = nullptr;
    std::atomic<float>* wowFlutterValue = nullptr;
    std::atomic<float>* outputDbValue = nullptr;
    std::atomic<float>* characterValue = nullptr;
    std::atomic<float>* autoGainValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;
    juce::AudioProcessorParameter* bypassParameter = nullptr;

    //==============================================================================
    // Tape engine: block frame and stages (see ProcessorEngine.cpp).
    void processHostBlock (juce::AudioBuffer<float>& buffer, bool hostBypassed);

    int preparedChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CarvelloAudioProcessor)
};
