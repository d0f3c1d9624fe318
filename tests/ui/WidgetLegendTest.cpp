/*
 * Checks the passive text widgets and the shared hint behaviour. ValueText and Legend are placed
 * on a FakeSurface and rendered empty, lit and dim, then compared with the plate alone and with
 * each other. The hint test runs a Knob, a Key and a PresetSlot through the same enter and exit
 * sequence, using each one both as a Component and as a HintSource.
 */
#include "WidgetTestSupport.h"

using namespace carvello::test;
namespace layout = cv::ui::layout;

TEST (ValueText, ShowsTheTextLitOrDimAndOnlyThePlateWhenEmpty)
{
    FakeSurface surface;
    cv::ui::ValueText readout;
    surface.place (readout, layout::valueDrive);

    const auto empty = render (readout, 2.0f);
    // With no text, the readout must be pixel for pixel the plate beneath it.
    EXPECT_EQ (differingPixels (empty, plateUnder (readout, 2.0f), empty.getBounds()), 0);

    readout.text = "-3.5 dB";
    const auto lit = render (readout, 2.0f);
    readout.dim = true;
    const auto dim = render (readout, 2.0f);
    writeSnapshot (sheet ({ empty, lit, dim }), "widget_value_text.png");

    const auto whole = empty.getBounds();
    EXPECT_GT (differingPixels (empty, lit, whole), 100);
    EXPECT_GT (differingPixels (lit, dim, whole), 100);

    // The lit text is drawn in the display colour; the dim text never reaches it.
    const auto brightest = [&] (const juce::Image& im) {
        float best = 0.0f;
        for (int y = 0; y < im.getHeight(); ++y)
            for (int x = 0; x < im.getWidth(); ++x)
                best = juce::jmax (best, im.getPixelAt (x, y).getPerceivedBrightness());
        return best;
    };
    EXPECT_GT (brightest (lit), brightest (dim) + 0.2f);
}

TEST (Legend, PrintsTheCaptionAndTakesNoClicks)
{
    FakeSurface surface;
    cv::ui::Legend caption ("WOW & FLUTTER", 20.51f, 0.049f);
    surface.place (caption, layout::labelWow);

    bool selfClicks = true, childClicks = true;
    // Both flags false means clicks on the caption, and on anything inside it, are not taken by
    // it.
    caption.getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks);
    EXPECT_FALSE (childClicks);
    EXPECT_TRUE (caption.isOpaque());

    const auto normal = render (caption, 2.0f);
    caption.dimmed = true;
    const auto dimmed = render (caption, 2.0f);
    writeSnapshot (sheet ({ normal, dimmed }), "widget_legend.png");

    const auto whole = normal.getBounds();
    // The caption is opaque, so its picture is compared with the bare plate to prove that the text
    // was actually drawn.
    EXPECT_GT (differingPixels (plateUnder (caption, 2.0f), normal, whole), 100);
    EXPECT_GT (differingPixels (normal, dimmed, whole), 100);
}

TEST (Hints, ControlsPublishOnEnterAndWithdrawOnExit)
{
    CarvelloAudioProcessor processor;
    cv::ui::Knob knob { processor.apvts, cv::ui::ParamKind::drive, processor.apvts.getParameter (ParamIDs::drive) };
    cv::ui::Key key ({ "save", layout::partKeySave, layout::save, "SAVE", 17.77f, 0.029f, false }, {});
    cv::ui::PresetSlot slot;

    // Each entry points to the same object twice, once through each base, so the mouse calls and
    // the hint fields reach one widget.
    for (auto [component, source] : { std::pair<juce::Component*, cv::ui::HintSource*> { &knob, &knob },
                                      { &key, &key },
                                      { &slot, &slot } })
    {
        std::vector<juce::String> seen;
        source->hint = "DRIVE - how hard";
        source->publish = [&] (const juce::String& t) { seen.push_back (t); };
        component->mouseEnter (mouseEvent (*component, { 1, 1 }));
        component->mouseExit (mouseEvent (*component, { -1, 1 }));
        EXPECT_EQ (seen, (std::vector<juce::String> { "DRIVE - how hard", "" }));

        // Without a callback, nothing is called and nothing breaks.
        source->publish = nullptr;
        component->mouseEnter (mouseEvent (*component, { 1, 1 }));
        component->mouseExit (mouseEvent (*component, { -1, 1 }));
    }
}
