#pragma once

#include "plugin/PluginProcessor.h"
#include "plugin/ProcessorFixture.h"
#include "presets/PresetFile.h"
#include "presets/ProgramActions.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

/** A fresh processor over an empty preset folder below the test run's temporary HOME. */
class PresetFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Never touch a real user's folder: tests/main.cpp points HOME at /tmp.
        ASSERT_TRUE (folder().isAChildOf (TemporaryHome::root())) << folder().getFullPathName();
        folder().deleteRecursively();
        // An existing folder is left as it is; a missing one would be filled with the factory programs.
        folder().createDirectory();
        processor = std::make_unique<CarvelloAudioProcessor>();
        ASSERT_TRUE (folder().isDirectory());
    }

    void TearDown() override
    {
        processor.reset();
        folder().setReadOnly (false, true);
        folder().deleteRecursively();
    }

    static juce::File folder() { return PresetManager::getPresetsDirectory(); }
    PresetManager& manager() { return processor->presetManager; }
    juce::ValueTree state() { return processor->apvts.state; }

    /** A file with the given text; the path is relative to the preset folder unless absolute. */
    static juce::File writeFile (const juce::String& path, const juce::String& text)
    {
        auto file = folder().getChildFile (path);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (text, false, false, nullptr));
        return file;
    }

    /** A small preset document: root attributes as written, then one PARAM per id/value pair. */
    static juce::String presetText (const juce::String& rootAttributes,
                                    std::initializer_list<std::pair<const char*, const char*>> params,
                                    const juce::String& root = "PARAMETERS")
    {
        juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " " + rootAttributes + ">\n";
        for (const auto& [id, value] : params)
            text << "  <PARAM id=\"" << id << "\" value=\"" << value << "\"/>\n";
        return text + "</" + root + ">\n";
    }

    float value (const char* id) { return carvello::test::plain (*processor, id); }
    void setValue (const char* id, float plain) { carvello::test::setPlain (*processor, id, plain); }

    juce::String presetName() { return state().getProperty (presetNameProp).toString(); }

    juce::StringArray listedNames()
    {
        juce::StringArray names;
        for (const auto& entry : manager().entries())
            names.add (entry.name);
        return names;
    }

    /** Everything a load could change: values, program name, window scale, extra properties. */
    juce::String snapshot() { return processor->apvts.copyState().toXmlString(); }

    /** Sets every parameter away from its default. */
    void moveAllParameters() { carvello::test::setEveryParameter (*processor, carvello::test::awayFromDefaults); }

    std::unique_ptr<CarvelloAudioProcessor> processor;
};
