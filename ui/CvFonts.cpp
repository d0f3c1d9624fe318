#include "CvFonts.h"

#include <BinaryData.h>
#include <brindle_context/brindle_context.h>

namespace cv::ui
{
namespace
{
// Built straight from the embedded bytes: never registered with the system, never looked up
// by name. A face that cannot be read yields null, and fonts then fall back to the default.
juce::Typeface::Ptr loadFace (const char* resourceName)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName, size);
    if (data == nullptr || size <= 0)
        return nullptr;

    auto face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    if (face == nullptr || face->getName().isEmpty())
        return nullptr;

    return face;
}
} // namespace

struct Fonts::Faces
{
    juce::Typeface::Ptr medium = loadFace ("SpaceGroteskMedium_ttf");
    juce::Typeface::Ptr bold = loadFace ("SpaceGroteskBold_ttf");
    juce::Typeface::Ptr regular = loadFace ("SpaceGroteskRegular_ttf");
};

const Fonts::Faces& Fonts::faces()
{
    static const Faces instance;
    return instance;
}

juce::Font Fonts::make (const juce::Typeface::Ptr& face, float height)
{
    if (face == nullptr)
        return brindle::context::defaultFont (height);

    return brindle::context::fontFromTypeface (face, height);
}

juce::Font Fonts::medium (float height)  { return make (faces().medium, height); }
juce::Font Fonts::regular (float height) { return make (faces().regular, height); }
juce::Font Fonts::bold (float height)    { return make (faces().bold, height); }

juce::Font Fonts::tracked (juce::Font font, float tracking)
{
    font.setExtraKerningFactor (tracking);
    return font;
}
} // namespace cv::ui
