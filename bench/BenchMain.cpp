#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

// The processor creates its preset folder below HOME, so the benchmarks get a HOME of their own;
// the parameter tree also needs a message manager, which must be gone before static destruction.
int main (int argc, char** argv)
{
    std::string home = "/tmp/carvello-bench-home-XXXXXX";
    const bool haveHome = ::mkdtemp (home.data()) != nullptr;
    if (haveHome)
        ::setenv ("HOME", home.c_str(), 1);

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();

    if (haveHome)
        juce::File (home).deleteRecursively();
    return 0;
}
