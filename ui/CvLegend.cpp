#include "CvLegend.h"

#include "CvFonts.h"
#include "CvTheme.h"
#include "CvWidgets.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

namespace cv::ui
{
namespace
{
const juce::Colour shadow = juce::Colours::black.withAlpha ((juce::uint8) 0x6b);
constexpr juce::uint8 glowAlpha = 0x1c;
} // namespace

juce::String formatValue (ParamKind kind, float value)
{
    if (kind == ParamKind::outputDb)
        return formatDecibels (value);

    // Ties to even (the default rounding mode), like the rest of the face's per-cent figures.
    return juce::String (static_cast<int> (std::nearbyint (value))) + " %";
}

void legendText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                 juce::Justification justification, juce::Colour colour, bool lit)
{
    if (lit)
    {
        g.setColour (colour.withAlpha (glowAlpha));
        for (const auto offset : { juce::Point<float> (-1, 0), { 0, -1 }, { 1, 0 }, { 0, 1 } })
            g.drawText (text, area + offset, justification, false);
    }

    g.setColour (shadow);
    g.drawText (text, area.translated (0.0f, 1.0f), justification, false);
    g.setColour (colour);
    g.drawText (text, area, justification, false);
}

ValueText::ValueText() { setOpaque (true); }

void ValueText::paint (juce::Graphics& g)
{
    drawPlateBackdrop (g, *this);
    if (text.isEmpty())
        return;

    g.setFont (Fonts::tracked (Fonts::medium (19.14f), 0.02f));
    legendText (g, text, getLocalBounds().toFloat(), juce::Justification::centred,
                dim ? Palette::lcdDim : Palette::lcd, ! dim);
}

Legend::Legend (juce::String textToShow, float height, float letterSpacing)
    : text (std::move (textToShow)), fontSize (height), tracking (letterSpacing)
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

void Legend::paint (juce::Graphics& g)
{
    drawPlateBackdrop (g, *this);
    g.setFont (Fonts::tracked (Fonts::medium (fontSize), tracking));

    const auto area = getLocalBounds().toFloat();
    g.setColour (shadow);
    g.drawText (text, area.translated (0.0f, 1.0f), juce::Justification::centred, false);
    g.setColour (dimmed ? Palette::legendDim : Palette::legend);
    g.drawText (text, area, juce::Justification::centred, false);
}
} // namespace cv::ui
