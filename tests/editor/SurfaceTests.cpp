#include "EditorFixture.h"

using namespace carvello::test;
using cv::ui::SurfaceTestAccess;

namespace
{
void writePreset (const juce::String& name, float drive)
{
    const auto xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS presetName=\"" + name
        + "\">\r\n  <PARAM id=\"drive\" value=\"" + juce::String (drive) + "\"/>\r\n</PARAMETERS>\r\n";
    PresetManager::getPresetsDirectory().getChildFile (name + ".xml").replaceWithText (xml);
}
} // namespace

struct SurfaceKeys : EditorFixture
{};

TEST_F (SurfaceKeys, AutoGainTogglesWithOneGesturePerPress)
{
    openEditor();
    GestureCounter gestures;
    processor->addListener (&gestures);

    Mouse::click (key ("autogain"));
    EXPECT_FLOAT_EQ (plain (ParamIDs::autoGain), 1.0f);
    EXPECT_TRUE (key ("autogain").latched);
    Mouse::click (key ("autogain"));
    EXPECT_FLOAT_EQ (plain (ParamIDs::autoGain), 0.0f);
    EXPECT_FALSE (key ("autogain").latched);

    processor->removeListener (&gestures);
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);
}

TEST_F (SurfaceKeys, CharacterKeysSelectTheirSideAndFlipTheFinishOnce)
{
    openEditor();
    const juce::Identifier finish ("cvVintageFinish");
    EXPECT_FALSE ((bool) surface().getProperties()[finish]);
    EXPECT_TRUE (key ("modern").latched);

    Mouse::click (key ("vintage"));
    Mouse::click (key ("vintage"));
    EXPECT_FLOAT_EQ (plain (ParamIDs::character), 1.0f);
    EXPECT_TRUE (key ("vintage").latched);
    EXPECT_FALSE (key ("modern").latched);
    EXPECT_TRUE ((bool) surface().getProperties()[finish]);

    Mouse::click (key ("modern"));
    EXPECT_FLOAT_EQ (plain (ParamIDs::character), 0.0f);
    EXPECT_FALSE ((bool) surface().getProperties()[finish]);
}

TEST_F (SurfaceKeys, ProgramStepping)
{
    writePreset ("Alpha", 10.0f);
    writePreset ("Beta", 20.0f);
    processor->presetManager.rescanAll();
    ASSERT_EQ (processor->presetManager.entries().size(), 3u);
    openEditor();

    Mouse::click (key ("prev")); // from Init (index 0) back to the last
    EXPECT_EQ (processor->apvts.state.getProperty (presetNameProp).toString(), "Beta");
    EXPECT_FLOAT_EQ (plain (ParamIDs::drive), 20.0f);
    EXPECT_EQ (SurfaceTestAccess::slot (surface()).programName, "Beta");

    Mouse::click (key ("next")); // wraps onto Init: the factory state
    EXPECT_EQ (SurfaceTestAccess::slot (surface()).programName, "Init");
    EXPECT_FLOAT_EQ (plain (ParamIDs::drive), 35.0f);

    Mouse::click (key ("next"));
    EXPECT_EQ (SurfaceTestAccess::slot (surface()).programName, "Alpha");
}

TEST_F (SurfaceKeys, ReleasingOutsideAKeyRunsNothing)
{
    openEditor();
    auto& k = key ("bypass");
    Mouse::press (k);
    Mouse::release (k, { (float) k.getWidth(), 1.0f }); // exactly on the right edge
    EXPECT_FLOAT_EQ (plain (ParamIDs::bypass), 0.0f);
}

struct SurfaceRefresh : EditorFixture
{};

TEST_F (SurfaceRefresh, AutoGainReadoutShowsTheAppliedGain)
{
    openEditor();
    setPlain (ParamIDs::autoGain, 1.0f);
    // clang-format off
    const std::pair<float, const char*> cases[] = { { -3.04f, "AUTO -3.0 dB" }, { 0.04f, "AUTO 0.0 dB" },
                                                    { -0.04f, "AUTO 0.0 dB" }, { 2.26f, "AUTO 2.3 dB" } };
    // clang-format on
    for (const auto& [gain, text] : cases)
    {
        processor->outputGainDb.store (gain);
        tick();
        EXPECT_EQ (SurfaceTestAccess::readout (surface(), 3).text, text);
        EXPECT_TRUE (SurfaceTestAccess::knob (surface(), 3).locked);
    }

    setPlain (ParamIDs::outputDb, -6.5f);
    setPlain (ParamIDs::autoGain, 0.0f);
    tick();
    EXPECT_EQ (SurfaceTestAccess::readout (surface(), 3).text, "-6.5 dB");
    EXPECT_FALSE (SurfaceTestAccess::knob (surface(), 3).locked);
}

TEST_F (SurfaceRefresh, BypassDimsTheControlsAndTheAutoGainLamp)
{
    setPlain (ParamIDs::autoGain, 1.0f);
    openEditor();
    setPlain (ParamIDs::bypass, 1.0f);
    tick();

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (SurfaceTestAccess::knob (surface(), i).dimmed) << i;
        EXPECT_TRUE (SurfaceTestAccess::legend (surface(), i).dimmed) << i;
    }
    EXPECT_TRUE (SurfaceTestAccess::characterLegend (surface()).dimmed);
    for (const auto* name : { "modern", "vintage", "autogain" })
        EXPECT_TRUE (key (name).dimmed) << name;
    EXPECT_FALSE (key ("bypass").dimmed);
    EXPECT_TRUE (key ("bypass").latched);

    // The AUTO GAIN lamp goes dark with bypass, the size lamp stays: compare painted pixels.
    auto snapshot = [this] { return surface().createComponentSnapshot (surface().getLocalBounds(), true, 1.0f); };
    const auto bypassed = snapshot();
    setPlain (ParamIDs::bypass, 0.0f);
    tick();
    const auto running = snapshot();

    auto differs = [&] (juce::Rectangle<float> area) { return changedPixels (bypassed, running, area.toNearestInt()) > 0; };
    EXPECT_TRUE (differs (cv::ui::layout::partLedAutogain));
    EXPECT_FALSE (differs (cv::ui::layout::sizeLampParts[1]));
}

TEST_F (SurfaceRefresh, HoldingASizeKeyShowsItsHeldLamp)
{
    openEditor();
    auto& k = key ("size100");
    const auto lampArea = cv::ui::layout::sizeLampDownParts[1].getUnion (cv::ui::layout::sizeLampParts[1]).toNearestInt();
    auto lampPixels = [&] { return surface().createComponentSnapshot (lampArea, true, 1.0f); };

    const auto resting = lampPixels();
    Mouse::press (k);
    EXPECT_TRUE (k.pressed);
    const auto held = lampPixels();
    Mouse::release (k, k.getLocalBounds().getCentre().toFloat());
    const auto released = lampPixels();

    EXPECT_FALSE (samePixels (resting, held));
    EXPECT_TRUE (samePixels (resting, released));
}
