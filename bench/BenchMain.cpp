#include "../tests/TemporaryHome.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// The processor creates its preset folder below HOME, so the benchmarks get a HOME of their own;
// the parameter tree also needs a message manager, which must be gone before static destruction.
int main (int argc, char** argv)
{
    const TemporaryHome home ("carvello-bench-home");
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    {
        const juce::ScopedJuceInitialiser_GUI juceInit;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
