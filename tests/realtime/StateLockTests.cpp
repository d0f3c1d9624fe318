// The state's lock is taken by host state calls, program loads and the editor, never by the audio
// thread: blocks go on being processed while any of them is held inside that lock.

#include "FrameHarness.h"
#include "HeapHooks.h"
#include "LockHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace frame_test;

namespace
{
/** Stops the first thread that changes the state or a parameter, inside that change, until
    released. Every such callback of a state operation runs under the state's lock, so while a
    thread is stopped here the lock is held. */
class Gate final : private juce::ValueTree::Listener,
                   private juce::AudioProcessorListener
{
public:
    explicit Gate (CarvelloAudioProcessor& p) : processor (p)
    {
        processor.apvts.state.addListener (this);
        processor.addListener (this);
    }

    ~Gate() override
    {
        release();
        processor.removeListener (this);
        processor.apvts.state.removeListener (this);
    }

    bool waitUntilHolding (int milliseconds) { return holding.wait (milliseconds); }
    void release() { open.signal(); }

private:
    void stop()
    {
        if (! armed.exchange (false))
            return;
        holding.signal();
        open.wait (30000);
    }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { stop(); }
    void valueTreeRedirected (juce::ValueTree&) override { stop(); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { stop(); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    CarvelloAudioProcessor& processor;
    std::atomic<bool> armed { true };
    juce::WaitableEvent holding, open;
};

struct StateChange
{
    const char* what;
    std::function<void (CarvelloAudioProcessor&)> run;
};

TEST (RealtimeSafety, AudioRunsOnWhileAStateChangeHoldsTheLock)
{
    const auto restored = carvello::test::stateBlockWith (90.0f);
    const auto program = juce::ValueTree::fromXml (*StateDocument::readHostBlock (restored.getData(), (int) restored.getSize()));
    const StateChange changes[] = {
        { "host restore", [&] (CarvelloAudioProcessor& p) { p.setStateInformation (restored.getData(), (int) restored.getSize()); } },
        { "host read-back", [] (CarvelloAudioProcessor& p) { juce::MemoryBlock b; p.getStateInformation (b); } },
        { "program load", [&] (CarvelloAudioProcessor& p) { p.presetManager.applyPresetTree (program.createCopy(), "Warm"); } },
        { "factory reset", [] (CarvelloAudioProcessor& p) { p.presetManager.loadPresetAtIndex (0); } },
        { "window size", [] (CarvelloAudioProcessor& p) { p.sharedState.set (uiScaleProp, 1.5); } },
    };

    constexpr int blockSize = 256;
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        CarvelloAudioProcessor processor;
        ASSERT_TRUE (prepare (processor, 48000.0, blockSize));
        // A value not yet copied into the tree, so that a read-back writes the tree too.
        setPlain (processor, ParamIDs::warmth, 70.0f);

        Gate gate (processor);
        std::thread host ([&] { change.run (processor); });
        if (! gate.waitUntilHolding (10000))
        {
            gate.release();
            host.join();
            FAIL() << "the change never reached the state";
        }

        juce::WaitableEvent processed;
        std::atomic<int> allocations { -1 }, locks { -1 };
        std::thread audio ([&] {
            auto buffer = noise (2, blockSize, 5);
            juce::MidiBuffer midi;
            heap_use::Scope heap;
            lock_use::Scope lockScope;
            for (int i = 0; i < 16; ++i)
                processor.processBlock (buffer, midi);
            allocations = heap.allocations();
            locks = lockScope.locks();
            processed.signal();
        });

        const bool finished = processed.wait (10000);
        gate.release();
        host.join();
        audio.join();

        EXPECT_TRUE (finished) << "the audio thread waited for the state";
        EXPECT_EQ (allocations.load(), 0);
        EXPECT_EQ (locks.load(), 0);
    }
}
} // namespace
