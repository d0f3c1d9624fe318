#pragma once

#include "EngineOversampler.h"
#include "ParamIDs.h"
#include "presets/PresetManager.h"
#include "SharedState.h"
#include "StateDocument.h"
#include "dsp/LoudnessMatch.h"
#include "dsp/TapeChannelDSP.h"
#include "dsp/WowFlutterLine.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>
#include <vector>

/** A level as every display of the plug-in writes it, host and face alike: "-3.5 dB", "0.0 dB". */
juce::String formatDecibels (float db);

/** The plug-in instance: buses, the seven parameters, the state document and the tape engine. */
class CarvelloAudioProcessor : public juce::AudioProcessor
{
public:
    CarvelloAudioProcessor();
    ~CarvelloAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    /** Asks for an engine restart at the start of the next block (any thread; see restartEngine). */
    void reset() override;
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

    /** Sets the parameter at a host index to a plain value (per cent, dB, item index, 0 or 1),
        limited to its range, for the host's audio thread: straight into the parameter and the
        engine's value, without the change notification, whose listener calls lock. Values that
        are not numbers are ignored. */
    void setParameterFromAudioThread (int index, float plainValue) noexcept;

    /** A copy of the state tree whose parameter values are the live ones, including those set
        from the audio thread, which reach the tree itself only with a later notification. */
    juce::ValueTree copyStateWithLiveValues();

    /** The name of the one program the host's program list holds. */
    static constexpr const char* hostProgramName = "Default";

    /** The seven parameters in host order. */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessorValueTreeState apvts;
    /** Every access to apvts's state tree outside the audio thread goes through here. */
    SharedState sharedState { apvts };
    PresetManager presetManager;

    /** Output gain applied at the end of the last chunk, in dB (floor -100); read by the editor. */
    std::atomic<float> outputGainDb { 0.0f };

private:
    std::atomic<float>* driveValue = nullptr;
    std::atomic<float>* warmthValue = nullptr;
    std::atomic<float>* wowFlutterValue = nullptr;
    std::atomic<float>* outputDbValue = nullptr;
    std::atomic<float>* characterValue = nullptr;
    std::atomic<float>* autoGainValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;
    juce::AudioProcessorParameter* bypassParameter = nullptr;
    /** The parameters and their live plain values, in host order. */
    std::vector<juce::RangedAudioParameter*> hostOrderParameters;
    std::vector<std::atomic<float>*> hostOrderValues;

    //==============================================================================
    // Tape engine: block frame (ProcessorEngine.cpp).
    /** Parameter targets of one chunk: amounts 0 to 1, the output level in dB. */
    struct EngineTargets
    {
        float drive = 0.0f, warmth = 0.0f, wowFlutter = 0.0f, character = 0.0f, levelDb = 0.0f;
    };

    void processHostBlock (juce::AudioBuffer<float>& buffer, bool hostBypassed);
    void clearReturningChannels (int numChannels);
    void processAudioBlock (juce::AudioBuffer<float>& chunk, bool hostBypassed);
    void delayDrySignal (const juce::AudioBuffer<float>& chunk);
    EngineTargets readTargets() const;
    void runEnginePath (juce::AudioBuffer<float>& chunk, int numChannels, const EngineTargets& targets);
    void performControlUpdate (const EngineTargets& targets);
    void processSubBlock (float* const* channels, int numChannels, int numSamples);
    void applyBypassCrossfade (juce::AudioBuffer<float>& chunk, bool hostBypassed);

    //==============================================================================
    // Tape engine: restart on reset() and on a transport start (EngineRestart.cpp).
    void prepareRestart (double sampleRate);
    void followTransport (int numSamples);
    void capturePreRoll (int numSamples);
    void beginRestart (const EngineTargets& targets);
    /** Returns the engine to the state preparation leaves, keeping the auto gain's correction. */
    void restartEngine();
    void replayInput (int numSamples, const EngineTargets& targets);
    void runFadingEnginePath (juce::AudioBuffer<float>& chunk, int numChannels, const EngineTargets& targets);

    std::atomic<bool> restartRequested { false };
    bool transportPlaying = false;
    /** Stopped blocks whose positions ran on without a gap: a host's pre-roll, if playing follows. */
    juce::int64 stoppedRunEnd = 0;
    int stoppedRunLength = 0;
    /** Position of the last playing block, and how long playing has gone on without it moving. */
    juce::int64 lastPlayingTime = 0;
    bool playingTimeValid = false;
    int standingSamples = 0;
    int maxStandingPreRoll = 0;
    bool restartFading = false;
    int restartFadeLength = 1;
    int restartFadePos = 0;
    /** Samples at the start of restartInput that the restarted engine replays before the faded ones. */
    int restartPreRoll = 0;
    /** Input the restarted engine replays: the host's pre-roll, then what the old engine faded over. */
    juce::AudioBuffer<float> restartInput;
    /** Peak of the processed path in the last chunk, before the bypass crossfade. */
    float enginePeak = 0.0f;
    double processingRate = 0.0;

    int numEngineChannels = 1;
    int maxSubBlock = 1;
    int maxHostChunk = 0;
    std::vector<TapeChannelDSP> tapeChannels;
    const TapeKernels* tapeKernels = &TapeKernels::portable();
    /** One per engine channel, so that a channel the host stops sending can be cleared alone. */
    std::vector<std::unique_ptr<EngineOversampler>> oversamplers;
    int oversamplerLatency = 0;
    int controlCountdown = 0;
    float controlCoeff = 0.0f;
    float smoothedDrive = 0.35f;
    float smoothedWarmth = 0.5f;
    float smoothedWowFlutter = 0.2f;
    float smoothedCharacter = 0.0f;
    bool smoothersPrimed = false;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> outputGain { 1.0f };
    juce::AudioBuffer<float> bypassDelay;
    int bypassDelayLength = 1;
    int bypassDelayPos = 0;
    /** Host channels the last block carried; a channel that comes back starts from silence. */
    int channelsInUse = 0;
    juce::AudioBuffer<float> dryBuffer;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> bypassMix { 0.0f };
    /** False until the first chunk after a preparation has set the crossfade without a ramp. */
    bool bypassMixPrimed = false;

    //==============================================================================
    // Tape engine: stage seams (EngineStages.cpp).
    void prepareWowFlutter (double sampleRate);
    void resetWowFlutter();
    void updateWowFlutterTargets (float wowFlutter, float character);
    void processWowFlutter (float* const* channels, int numChannels, int numSamples);
    void prepareLoudness (double sampleRate, int delayLength);
    void resetLoudness();
    void captureAlignedInput (const float* const* input, int numChannels, int numSamples);
    void accumulateLoudness (int sampleIndex, const float* const* processed, int numChannels);
    void estimateAutoGain();
    void updateAutoGain (int numSamples);
    /** Non-finite samples entering the engine path become silence. */
    void sanitiseEngineInput (float* const* channels, int numChannels, int numSamples);
    /** Forgets everything one engine channel holds: wow ring, tape state, aligned dry input. */
    void clearEngineChannel (int channel);

    /** Tape speed instability: the modulated delay line of every engine channel. */
    WowFlutterLine wowLine;
    /** Loudness meters and the auto-gain correction. */
    LoudnessMatch loudness;
    /** Centre delay of the wow-and-flutter line, in host samples. */
    int wowBaseDelay = 256;
    /** Smoothed loudness correction, in dB; the level while AUTO GAIN is on. */
    float autoGainDb = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CarvelloAudioProcessor)
};
