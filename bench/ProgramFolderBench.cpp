#include "ui/CvProgramMenu.h"
#include "ui/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

// A program folder of 100,000 files against an empty one. Each HOME of its own, made once per
// process (writing the files takes a while):
//   carvello_bench --benchmark_filter=programFolder
// programFolderInstance counters (per instance, 20 instances made and kept, after one made to warm
// up): createMs, createKB (heap in use afterwards). programFolderList: listMs (reading the folder
// into the list, once for every instance of the process). programFolderMenu: menuMs (building the
// program menu in an open editor with the last program loaded: the folder checked, the current
// program looked up, the first level built), topItems (its items), partMs and partItems (the
// same for a whole run of 2,500 programs near the current one, as choosing that run opens it:
// "All programs" and 50 sub-menus of 50); slowestMenuMs and slowestPartMs over the iterations
// (the first is cold).
// programFolderStep: stepMs (one ▶ through the list: the folder checked, the next file read and
// installed).

namespace
{
double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

/** Bytes the allocator has handed out and not got back (0 where the C library cannot tell). */
double heapInUse()
{
#if defined(__GLIBC__)
    return (double) mallinfo2().uordblks;
#else
    return 0.0;
#endif
}

/** A HOME whose preset folder holds `count` small programs; made once, kept for the process. */
juce::File homeWith (int count)
{
    const auto base = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("program-folder-bench");
    const auto home = base.getChildFile (juce::String (count));
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    const auto folder = PresetManager::getPresetsDirectory();
    if (folder.isDirectory() && folder.getNumberOfChildFiles (juce::File::findFiles) == count)
        return home;

    folder.deleteRecursively();
    folder.createDirectory();
    for (int i = 0; i < count; ++i)
        folder.getChildFile ("Program " + juce::String (i).paddedLeft ('0', 6) + ".xml")
            .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS presetName=\"x\">\n  <PARAM id=\"drive\" value=\""
                              + juce::String (i % 100) + ".0\"/>\n</PARAMETERS>\n");
    // A folder changed a moment ago is read again at its next use; the figures are for one at rest.
    juce::Thread::sleep (200);
    return home;
}

/** Points HOME at a folder while alive. */
struct UseHome
{
    explicit UseHome (int count) : saved (std::getenv ("HOME")) { homeWith (count); }
    ~UseHome() { ::setenv ("HOME", saved.c_str(), 1); }
    std::string saved;
};

void programFolderInstance (benchmark::State& state)
{
    const UseHome home ((int) state.range (0));
    constexpr int instances = 20;
    const CarvelloAudioProcessor warmUp;
    double createMs = 0.0, createKB = 0.0;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<CarvelloAudioProcessor>> made;
        made.reserve (instances);
        const auto heapBefore = heapInUse();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < instances; ++i)
            made.push_back (std::make_unique<CarvelloAudioProcessor>());
        createMs = millisecondsSince (start) / instances;
        createKB = (double) (heapInUse() - heapBefore) / 1024.0 / instances;
        state.SetIterationTime (createMs / 1000.0);
    }
    state.counters["createMs"] = createMs;
    state.counters["createKB"] = createKB;
}

void programFolderList (benchmark::State& state)
{
    const UseHome home ((int) state.range (0));
    CarvelloAudioProcessor processor;
    double listMs = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        processor.presetManager.rescanAll();
        listMs = millisecondsSince (start);
        state.SetIterationTime (listMs / 1000.0);
    }
    state.counters["listMs"] = listMs;
    state.counters["programs"] = (double) processor.presetManager.entries().size();
}

void programFolderMenu (benchmark::State& state)
{
    const UseHome home ((int) state.range (0));
    CarvelloAudioProcessor processor;
    auto& presets = processor.presetManager;
    const auto last = (int) presets.entries().size() - 1;
    presets.loadPresetAtIndex (last);
    std::unique_ptr<CarvelloAudioProcessorEditor> editor (dynamic_cast<CarvelloAudioProcessorEditor*> (processor.createEditor()));
    double menuMs = 0.0, partMs = 0.0, slowestMenuMs = 0.0, slowestPartMs = 0.0;
    int topItems = 0, partItems = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        const auto menu = editor->getSurface().createProgramMenu();
        menuMs = millisecondsSince (start);
        slowestMenuMs = juce::jmax (slowestMenuMs, menuMs);
        topItems = menu.getNumItems();

        // The run that holds the current program, as its item would open it.
        start = std::chrono::steady_clock::now();
        const auto current = presets.getCurrentPresetIndex();
        const auto run = cv::ui::ProgramMenu::pageSize * cv::ui::ProgramMenu::pageSize;
        const auto part = cv::ui::ProgramMenu::build (presets.entries(), current, { juce::jmax (0, current - run) / run * run, run });
        partMs = millisecondsSince (start);
        slowestPartMs = juce::jmax (slowestPartMs, partMs);
        partItems = part.getNumItems();
        state.SetIterationTime (menuMs / 1000.0);
    }
    state.counters["menuMs"] = menuMs;
    state.counters["topItems"] = topItems;
    state.counters["partMs"] = partMs;
    state.counters["partItems"] = partItems;
    state.counters["slowestMenuMs"] = slowestMenuMs;
    state.counters["slowestPartMs"] = slowestPartMs;
    processor.editorBeingDeleted (editor.get());
}

void programFolderStep (benchmark::State& state)
{
    const UseHome home ((int) state.range (0));
    CarvelloAudioProcessor processor;
    processor.presetManager.entries();
    processor.presetManager.loadPresetAtIndex ((int) processor.presetManager.entries().size() / 2);
    double totalMs = 0.0;
    int steps = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        processor.presetManager.loadNextPreset();
        const auto ms = millisecondsSince (start);
        totalMs += ms;
        ++steps;
        state.SetIterationTime (ms / 1000.0);
    }
    state.counters["stepMs"] = totalMs / juce::jmax (1, steps);
}
} // namespace

BENCHMARK (programFolderInstance)->ArgName ("files")->Arg (0)->Arg (100000)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (programFolderList)->ArgName ("files")->Arg (0)->Arg (100000)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (programFolderMenu)->ArgName ("files")->Arg (0)->Arg (100000)->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (programFolderStep)->ArgName ("files")->Arg (0)->Arg (100000)->Iterations (200)->UseManualTime()->Unit (benchmark::kMillisecond);
