/*
 * Checks how parameter values are turned into text, when a knob reports that text, and how the
 * knob is painted. FormatValue pins down the rounding and the units for each ParamKind. The
 * KnobReports fixture drives a fine continuous parameter and records each onValueText call, which
 * shows that refresh and setDimmed report only real changes. PaintedKnob places a DRIVE knob on a
 * FakeSurface and renders it at a chosen normalised value. The paint tests compare those pictures
 * along the pointer's ray, across the two halves of the ring and at a probe pixel on the cap.
 */
#include "WidgetTestSupport.h"

#include <cmath>

using namespace carvello::test;
using cv::ui::Knob;
using cv::ui::ParamKind;

TEST (FormatValue, WritesEachKindInItsUnits)
{
    struct Case
    {
        ParamKind kind;
        float value;
        const char* text;
    };
    // Decibels get one decimal place and the percentage kinds get whole numbers. Exact halves
    // round to even, so 0.5 gives 0 and 1.5 gives 2. A result that rounds to zero never carries a
    // minus sign.
    const Case cases[] = {
        { ParamKind::outputDb, -0.04f, "0.0 dB" }, // never "-0.0 dB"
        { ParamKind::outputDb, 0.04f, "0.0 dB" },
        { ParamKind::outputDb, -3.46f, "-3.5 dB" },
        { ParamKind::outputDb, 6.0f, "6.0 dB" },
        { ParamKind::outputDb, -12.0f, "-12.0 dB" },
        { ParamKind::drive, 0.5f, "0 %" }, // halves to even
        { ParamKind::drive, 1.5f, "2 %" },
        { ParamKind::drive, 49.6f, "50 %" },
        { ParamKind::warmth, 100.0f, "100 %" },
        { ParamKind::wowFlutter, -0.4f, "0 %" }, // no negative zero
        { ParamKind::wowFlutter, -2.6f, "-3 %" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (cv::ui::formatValue (c.kind, c.value), c.text) << c.value;
}

namespace
{
// A continuous parameter, so that changes below the reporting threshold can be made at all
// (the processor's parameters snap to coarser steps).
struct KnobReports : ::testing::Test
{
    CarvelloAudioProcessor processor;
    // The parameter's plain range is 0 to 10 with a default of 5. The knob formats it as outputDb,
    // so the default reads "5.0 dB".
    juce::AudioParameterFloat fine { juce::ParameterID { "fine", 1 }, "Fine", { 0.0f, 10.0f }, 5.0f };
    Knob knob { processor.apvts, ParamKind::outputDb, &fine };
    std::vector<std::pair<std::string, bool>> reports;

    void SetUp() override
    {
        knob.onValueText = [this] (const juce::String& t, bool dim) { reports.emplace_back (t.toStdString(), dim); };
    }

    // setValueNotifyingHost takes a normalised value, so the plain value is mapped first: 5.26
    // becomes 0.526.
    void setPlain (float v) { fine.setValueNotifyingHost (fine.convertTo0to1 (v)); }
};
} // namespace

TEST_F (KnobReports, RefreshReportsOnlyRealChanges)
{
    knob.refresh();
    knob.refresh();
    ASSERT_EQ (reports.size(), 1u) << "an unchanged parameter reports once";
    EXPECT_EQ (reports[0], std::pair (std::string ("5.0 dB"), false));

    // 5.00006 is only 0.00006 above 5, which is below the threshold, so no report follows. 5.26 is
    // a real change and reads "5.3 dB".
    setPlain (5.00006f);
    knob.refresh();
    EXPECT_EQ (reports.size(), 1u) << "below 0.0001 in the parameter's own units";

    setPlain (5.26f);
    knob.refresh();
    ASSERT_EQ (reports.size(), 2u);
    EXPECT_EQ (reports[1].first, "5.3 dB");
}

TEST_F (KnobReports, DimmingReportsTheCurrentTextOnlyOnAChange)
{
    knob.refresh();
    knob.setDimmed (false);
    EXPECT_EQ (reports.size(), 1u) << "same flag: nothing";

    knob.setDimmed (true);
    ASSERT_EQ (reports.size(), 2u) << "new flag: the unchanged value is reported again";
    EXPECT_EQ (reports[1], std::pair (std::string ("5.0 dB"), true));

    knob.refresh();
    EXPECT_EQ (reports.size(), 2u) << "dimming does not reset the last value";

    // The reported dim flag is true when the knob is dimmed or locked, so clearing dimmed on a
    // locked knob still reports dim. The report happens because the flag passed to setDimmed
    // changed.
    knob.locked = true;
    knob.setDimmed (false);
    ASSERT_EQ (reports.size(), 3u);
    EXPECT_TRUE (reports[2].second) << "a locked knob still reads as dim";
}

namespace
{
// The knob's own picture geometry: the bounds are the union of the DRIVE area and its ring.
const auto knobBounds = cv::ui::layout::knobDrive.getUnion (cv::ui::layout::partRingOn);
// The centre of the cap, in the knob's own coordinates, where the pointer's ray starts.
const auto capCentre = cv::ui::layout::partKnobcap.getCentre() - knobBounds.getPosition();

struct PaintedKnob
{
    explicit PaintedKnob (bool vintage) : surface (vintage)
    {
        surface.place (knob, knobBounds);
    }

    juce::Image at (float value, float scale = 1.0f)
    {
        // The value is normalised, and refresh must run after it so the knob takes up the new
        // value before it is rendered.
        param->setValueNotifyingHost (value);
        knob.refresh();
        return render (knob, scale);
    }

    CarvelloAudioProcessor processor;
    // Members are built in declaration order, so the processor exists before the parameter is
    // looked up, and the parameter exists before the knob receives it.
    juce::RangedAudioParameter* param = processor.apvts.getParameter (ParamIDs::drive);
    FakeSurface surface;
    Knob knob { processor.apvts, ParamKind::drive, param };
};

// How strongly two pictures differ along the pointer's radius for a pointer turned by degrees:
// the largest colour difference between the centre and the pointer's tip.
int differenceAlongPointer (const juce::Image& a, const juce::Image& b, float degrees)
{
    const auto angle = juce::degreesToRadians (degrees);
    const auto reach = cv::ui::layout::partKnobPointer.getHeight() / 2.0f;
    int most = 0;
    // The walk starts 6 units out, away from the centre where pointers at every angle overlap, and
    // goes out to half the pointer part's height.
    for (float d = 6.0f; d < reach; d += 1.0f)
    {
        // Angles run clockwise from straight up, and screen y grows downwards, so 90 degrees gives
        // (d, 0) to the right and 0 degrees gives (0, -d) upwards.
        const auto p = (capCentre + juce::Point<float> (d * std::sin (angle), -d * std::cos (angle))).toInt();
        most = juce::jmax (most, colourDistance (a.getPixelAt (p.x, p.y), b.getPixelAt (p.x, p.y)));
    }
    return most;
}
} // namespace

TEST (KnobPaint, SnapshotsForReview)
{
    for (const bool vintage : { false, true })
    {
        PaintedKnob k (vintage);
        std::vector<juce::Image> shots { k.at (0.0f, 2.0f), k.at (0.5f, 2.0f), k.at (1.0f, 2.0f) };
        k.knob.setDimmed (true);
        shots.push_back (k.at (0.7f, 2.0f));
        k.knob.setDimmed (false);
        k.knob.locked = true;
        shots.push_back (k.at (0.3f, 2.0f));

        for (const auto& s : shots)
            EXPECT_EQ (s.getPixelAt (5, 5).getAlpha(), 255) << "opaque";
        writeSnapshot (sheet (shots), vintage ? "widget_knobs_vintage.png" : "widget_knobs_modern.png");
    }
}

TEST (KnobPaint, PointerTurnsWithTheValue)
{
    PaintedKnob k (false);
    struct Case
    {
        float value, degrees;
    };
    // The 0 to 1 range sweeps 270 degrees, with the middle pointing straight up.
    const Case cases[] = { { 0.0f, -135.0f }, { 0.5f, 0.0f }, { 1.0f, 135.0f } };

    // Each value's picture shows the pointer where its angle puts it, and the others do not.
    std::vector<juce::Image> pictures;
    for (const auto& c : cases)
        pictures.push_back (k.at (c.value));

    // For every ordered pair, picture i must differ from picture j by more than 60 along pointer
    // i's own ray.
    for (size_t i = 0; i < std::size (cases); ++i)
        for (size_t j = 0; j < std::size (cases); ++j)
        {
            if (i != j)
            {
                EXPECT_GT (differenceAlongPointer (pictures[i], pictures[j], cases[i].degrees), 60)
                    << "pointer of value " << cases[i].value << " against value " << cases[j].value;
            }
        }
}

TEST (KnobPaint, LitSectorFollowsThePointer)
{
    PaintedKnob k (false);
    const auto low = k.at (0.0f), mid = k.at (0.5f), high = k.at (1.0f);

    // The ring's right-hand half is unlit up to the middle and lit at the top of the range; its
    // left-hand half is lit from the middle on.
    const auto ring = (cv::ui::layout::partRingOn - knobBounds.getPosition()).toNearestInt();
    // A 20-unit margin on each side of the centre line is left out of both halves, so the region
    // near the top of the ring is never compared. For a ring 200 wide, the right half starts at x
    // = 120 and the left half ends at x = 80.
    const auto rightHalf = ring.withTrimmedLeft (ring.getWidth() / 2 + 20);
    const auto leftHalf = ring.withWidth (ring.getWidth() / 2 - 20);

    EXPECT_EQ (differingPixels (low, mid, rightHalf), 0);
    EXPECT_GT (differingPixels (mid, high, rightHalf), 200);
    EXPECT_GT (differingPixels (low, mid, leftHalf), 200);
    EXPECT_EQ (differingPixels (mid, high, leftHalf), 0);
}

TEST (KnobPaint, DimmedAndLockedDarkenTheCap)
{
    PaintedKnob k (false);
    const auto normal = k.at (0.5f);
    // The probe sits below and to the right of the cap centre, away from the middle-value pointer,
    // which points straight up.
    const auto probe = (capCentre + juce::Point<float> (30.0f, 20.0f)).toInt();

    k.knob.setDimmed (true);
    const auto dimmed = render (k.knob);
    k.knob.setDimmed (false);
    k.knob.locked = true;
    k.knob.repaint();
    const auto locked = render (k.knob);

    const auto brightness = [&] (const juce::Image& im) { return im.getPixelAt (probe.x, probe.y).getPerceivedBrightness(); };
    // Dimming must take at least 20 percent off the cap's brightness, and locking must give
    // exactly the same brightness as dimming.
    EXPECT_LT (brightness (dimmed), brightness (normal) * 0.8f);
    EXPECT_EQ (brightness (locked), brightness (dimmed));
}

TEST (KnobPaint, FinishPropertySwitchesThePictures)
{
    PaintedKnob k (false);
    const auto modern = k.at (0.6f);
    k.surface.setVintage (true);
    const auto vintage = render (k.knob);
    k.surface.setVintage (false);
    const auto modernAgain = render (k.knob);

    const auto whole = modern.getBounds();
    // The vintage picture must differ in more than a tenth of the pixels, and switching back must
    // restore the modern picture exactly.
    EXPECT_GT (differingPixels (modern, vintage, whole), whole.getWidth() * whole.getHeight() / 10);
    EXPECT_EQ (differingPixels (modern, modernAgain, whole), 0);
}
