// The status line: the hovered control's hint, or a summary of the settings.
#include "CvSurface.h"

#include "plugin/PluginProcessor.h"

namespace cv::ui
{
namespace
{
// Separates the settings in the idle summary.
const juce::String middleDot = juce::String::charToString ((juce::juce_wchar) 0x00b7);
// drawStatusLine splits a hint's caption from its explanation at this character.
const juce::juce_wchar enDash = 0x2013;

// Rounds to the nearest whole number: 42.6 shows as "43".
juce::String wholeNumber (float value)
{
    return juce::String (juce::roundToInt (value));
}

} // namespace

void Surface::updateIdleHint()
{
    juce::String text;
    if (parameterOn (ParamIDs::bypass))
    {
        // While bypassed, the summary leaves out every other setting.
        text = "BYPASS" + dash() + "the dry signal, matched for latency";
    }
    else
    {
        const auto separator = "  " + middleDot + "  ";
        // For example: "MODERN – drive 40 %  ·  warmth 50 %  ·  wow 10 %", with "  ·  auto gain"
        // appended when it is on.
        text = (isVintage() ? "VINTAGE" : "MODERN") + dash()
            + "drive " + wholeNumber (plainValue (ParamIDs::drive)) + " %" + separator
            + "warmth " + wholeNumber (plainValue (ParamIDs::warmth)) + " %" + separator
            + "wow " + wholeNumber (plainValue (ParamIDs::wowFlutter)) + " %";
        if (parameterOn (ParamIDs::autoGain))
            text += separator + "auto gain";
    }

    // An unchanged summary costs no repaint.
    if (text == idleHint)
        return;
    idleHint = text;
    // Repaints only when the summary is what shows, that is, with no hover hint and no notice.
    if (hoverHint.isEmpty() && noticeTicks == 0)
    {
        repaint (layout::hint.toNearestInt().getIntersection (getLocalBounds()));
        statusLine.textChanged();
    }
}

juce::String Surface::statusText() const
{
    // A notice wins over the hover hint, and the hover hint wins over the summary.
    if (noticeTicks > 0)
        return noticeText;
    return hoverHint.isNotEmpty() ? hoverHint : idleHint;
}

void Surface::showNotice (const juce::String& text, int ticks)
{
    noticeText = text;
    noticeTicks = ticks;
    repaint (layout::hint.toNearestInt().getIntersection (getLocalBounds()));
    statusLine.textChanged();
}

void Surface::drawStatusLine (juce::Graphics& g) const
{
    const auto text = statusText();
    if (text.isEmpty())
        return;

    juce::String caption, explanation = text;
    // Splits at the first en dash. n >= 1 means a text that opens with the dash gets no caption.
    const auto n = text.indexOfChar (enDash);
    if (n >= 1)
    {
        caption = text.substring (0, n).trim();
        explanation = text.substring (n + 1).trim();
    }

    auto captionFont = Fonts::tracked (Fonts::medium (17.77f), 0.06f);
    auto explanationFont = Fonts::tracked (Fonts::regular (17.77f), 0.01f);
    float gap = 0.0f;
    if (caption.isNotEmpty())
    {
        // The dash moves to the front of the explanation, and a 10 unit gap follows the caption.
        explanation = juce::String::charToString (enDash) + " " + explanation;
        gap = 10.0f;
    }

    const auto area = layout::hint;
    auto cw = caption.isEmpty() ? 0.0f : brindle::context::stringWidth (captionFont, caption);
    auto ew = brindle::context::stringWidth (explanationFont, explanation);
    const auto available = area.getWidth() - 28.0f;
    auto total = gap + cw + ew;

    // Long hints shrink, but never below 82 % of the design size; beyond that they are cut.
    if (total > available)
    {
        // For example, available 500 against total 700 gives 0.714, raised to 0.82. The text is
        // drawn at 82 % and the rest is clipped.
        const auto f = juce::jmax (available / total, 0.82f);
        captionFont.setHeight (captionFont.getHeight() * f);
        explanationFont.setHeight (explanationFont.getHeight() * f);
        cw *= f;
        ew *= f;
        total = gap + cw + ew;
    }

    const auto w = juce::jmin (total, available);
    // Centres the text, capped at the available width, inside the hint area.
    const auto x0 = area.getX() + (area.getWidth() - w) / 2.0f;
    const auto y0 = area.getY();
    const auto colour = Palette::lcd;

    if (caption.isNotEmpty())
    {
        g.setFont (captionFont);
        legendText (g, caption, { x0, y0, juce::jmax (cw, 0.0f), area.getHeight() }, juce::Justification::centredLeft,
                    colour, true);
    }
    // Text too long even at the floor size is cut at the box's right edge by clipping: the
    // framework's own curtailing stops at a whole glyph in one version and a whole word in another.
    const juce::Rectangle<float> box { x0 + gap + cw, y0, juce::jmax (w - gap - cw, 0.0f), area.getHeight() };
    const juce::Graphics::ScopedSaveState clipped (g);
    juce::Path visible;
    // The clip runs from the area's left edge to the box's right edge, with 2 units of slack above
    // and below.
    visible.addRectangle (area.getX(), area.getY() - 2.0f, box.getRight() - area.getX(), area.getHeight() + 4.0f);
    g.reduceClipRegion (visible);
    g.setFont (explanationFont);
    // Widening the box to at least ew + 4 lets legendText draw the full explanation, so only the
    // clip cuts it.
    legendText (g, explanation, box.withWidth (juce::jmax (box.getWidth(), ew + 4.0f)), juce::Justification::centredLeft,
                colour.withMultipliedBrightness (0.86f), true);
}
} // namespace cv::ui
