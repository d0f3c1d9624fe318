#include "FrameHarness.h"
#include "HeapHooks.h"
#include "LockHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

using namespace frame_test;

namespace
{
// Keeps the control allocations observable, so the compiler cannot elide them.
void* volatile escape = nullptr;

struct alignas (64) WideBlock
{
    float values[16];
};

TEST (RealtimeSafety, HeapHooksCountEveryKindOfAllocation)
{
    {
        heap_use::Scope scope;
        {
            std::vector<int> values (100, 1);
            escape = values.data();
        }
        EXPECT_GE (scope.allocations(), 1) << "operator new";
        EXPECT_GE (scope.releases(), 1) << "operator delete";
    }
    {
        heap_use::Scope scope;
        auto* wide = new WideBlock();
        escape = wide;
        delete wide;
        EXPECT_EQ (scope.allocations(), 1) << "aligned operator new";
        EXPECT_EQ (scope.releases(), 1) << "aligned operator delete";
    }
#if defined(__GLIBC__)
    {
        heap_use::Scope scope;
        juce::AudioBuffer<float> buffer (2, 64); // HeapBlock: malloc, not operator new
        escape = buffer.getWritePointer (0);
        EXPECT_GE (scope.allocations(), 1) << "malloc";
    }
#endif
    escape = nullptr;
}

struct LockKind
{
    const char* what;
    std::function<void()> take;
};

TEST (RealtimeSafety, LockHooksCountEveryKindOfLock)
{
#if ! defined(__GLIBC__)
    GTEST_SKIP() << "lock counting needs glibc";
#endif

    std::mutex mutex;
    juce::CriticalSection section;
    juce::WaitableEvent event;
    const LockKind kinds[] = {
        { "std::mutex", [&] { const std::lock_guard<std::mutex> hold (mutex); } },
        { "std::mutex try_lock", [&] { if (mutex.try_lock()) mutex.unlock(); } },
        { "CriticalSection", [&] { const juce::ScopedLock hold (section); } },
        { "CriticalSection tryEnter", [&] { if (section.tryEnter()) section.exit(); } },
        { "WaitableEvent::wait", [&] { event.wait (0.0); } },
    };

    for (const auto& kind : kinds)
    {
        lock_use::Scope scope;
        kind.take();
        EXPECT_GE (scope.locks(), 1) << kind.what;
    }

    // Another thread's locks are not this thread's.
    lock_use::Scope scope;
    std::thread other ([&] { const std::lock_guard<std::mutex> hold (mutex); });
    other.join();
    EXPECT_EQ (scope.locks(), 0);
}

struct ParameterStep
{
    const char* id;
    float value;
};

// Every parameter, including the switches, changes between blocks, so the smoothers, the level
// ramp, the bypass crossfade and the tape re-voicing all run inside the measured calls.
const ParameterStep parameterSteps[] = {
    { ParamIDs::drive, 100.0f },
    { ParamIDs::character, 1.0f },
    { ParamIDs::warmth, 100.0f },
    { ParamIDs::wowFlutter, 100.0f },
    { ParamIDs::autoGain, 1.0f },
    { ParamIDs::outputDb, -12.0f },
    { ParamIDs::bypass, 1.0f },
    { ParamIDs::drive, 0.0f },
    { ParamIDs::bypass, 0.0f },
    { ParamIDs::character, 0.0f },
    { ParamIDs::autoGain, 0.0f },
    { ParamIDs::outputDb, 12.0f },
    { ParamIDs::wowFlutter, 0.0f },
    { ParamIDs::warmth, 0.0f },
};

TEST (RealtimeSafety, ProcessingNeverTouchesTheHeap)
{
    constexpr int prepared = 512;
    const int blockSizes[] = { 1, 7, 64, prepared, 3 * prepared, 0, 333 };

    for (int numChannels : { 1, 2 })
    {
        SCOPED_TRACE ("channels " + juce::String (numChannels));
        CarvelloAudioProcessor processor;
        auto host = noise (numChannels, 3 * prepared, 37);
        juce::MidiBuffer midi;

        // Before preparation too: the silence path must not allocate or lock either.
        {
            juce::AudioBuffer<float> view (host.getArrayOfWritePointers(), numChannels, 64);
            heap_use::Scope scope;
            lock_use::Scope locks;
            processor.processBlock (view, midi);
            EXPECT_EQ (scope.allocations(), 0);
            EXPECT_EQ (locks.locks(), 0);
        }

        ASSERT_TRUE (prepare (processor, 48000.0, prepared, numChannels));
        int steps = 0;
        for (int round = 0; round < 12; ++round)
            for (int blockSize : blockSizes)
            {
                const auto& step = parameterSteps[(size_t) steps++ % std::size (parameterSteps)];
                setPlain (processor, step.id, step.value);
                host = noise (numChannels, 3 * prepared, steps);
                juce::AudioBuffer<float> view (host.getArrayOfWritePointers(), numChannels, blockSize);

                heap_use::Scope scope;
                lock_use::Scope locks;
                // The first block after preparation is a host's bypass: it sets the crossfade
                // without a ramp.
                if (round % 4 == 3 || steps == 1)
                    processor.processBlockBypassed (view, midi);
                else
                    processor.processBlock (view, midi);
                ASSERT_EQ (scope.allocations(), 0) << "block " << blockSize << " after setting " << step.id;
                ASSERT_EQ (scope.releases(), 0) << "block " << blockSize << " after setting " << step.id;
                ASSERT_EQ (locks.locks(), 0) << "block " << blockSize << " after setting " << step.id;
            }
    }
}

/** A host transport the test starts and stops between blocks. */
struct SwitchedTransport final : juce::AudioPlayHead
{
    bool playing = false;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        return info;
    }
};

// Restarts run on the audio thread: at once while quiet, or through the fade of the old output
// and the replay of the faded stretch while sounding; neither may touch the heap.
TEST (RealtimeSafety, RestartsNeverTouchTheHeap)
{
    constexpr int prepared = 256;
    const int blockSizes[] = { 1, 7, 64, prepared, 3 * prepared, 333 };
    juce::MidiBuffer midi;

    for (int numChannels : { 1, 2 })
    {
        SCOPED_TRACE ("channels " + juce::String (numChannels));
        CarvelloAudioProcessor processor;
        SwitchedTransport transport;
        processor.setPlayHead (&transport);
        ASSERT_TRUE (prepare (processor, 48000.0, prepared, numChannels));

        auto host = noise (numChannels, 3 * prepared, 11);
        int steps = 0;
        for (int round = 0; round < 8; ++round)
            for (int blockSize : blockSizes)
            {
                // Quiet rounds restart at once, sounding ones fade first.
                host = noise (numChannels, 3 * prepared, ++steps, round % 4 == 0 ? 0.0f : 0.5f);
                if (steps % 2 == 0)
                    processor.reset();
                else
                    transport.playing = ! transport.playing;
                juce::AudioBuffer<float> view (host.getArrayOfWritePointers(), numChannels, blockSize);

                heap_use::Scope scope;
                lock_use::Scope locks;
                processor.processBlock (view, midi);
                ASSERT_EQ (scope.allocations(), 0) << "block " << blockSize << " in round " << round;
                ASSERT_EQ (scope.releases(), 0) << "block " << blockSize << " in round " << round;
                ASSERT_EQ (locks.locks(), 0) << "block " << blockSize << " in round " << round;
            }
    }
}
} // namespace
