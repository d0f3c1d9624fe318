#include "CvFonts.h"

#include <BinaryData.h>
#include <brindle_context/brindle_context.h>

#include <cstdint>
#include <cstring>

namespace cv::ui
{
namespace
{
juce::Typeface::Ptr embeddedFace (const char* resourceName)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName, size);
    return Fonts::faceFrom (data, data != nullptr ? (size_t) size : 0);
}
} // namespace

namespace
{
uint32_t bigEndian32 (const unsigned char* p)
{
    return (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | (uint32_t) p[3];
}

// The framework's FreeType path (JUCE 7) dereferences a face that failed to open, so data that
// is not a whole TrueType/OpenType font is refused before it gets there: the sfnt header must be
// known and every table of its directory must lie inside the data.
bool looksLikeFontFile (const void* data, size_t size)
{
    if (data == nullptr || size < 12)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);
    size_t start = 0;
    if (std::memcmp (bytes, "ttcf", 4) == 0) // a collection: check its first face
    {
        if (size < 16)
            return false;
        start = bigEndian32 (bytes + 12);
    }
    if (start > size - 12)
        return false;

    const auto* sfnt = bytes + start;
    const auto version = bigEndian32 (sfnt);
    if (version != 0x00010000u && std::memcmp (sfnt, "OTTO", 4) != 0 && std::memcmp (sfnt, "true", 4) != 0)
        return false;

    const size_t numTables = (size_t) sfnt[4] << 8 | sfnt[5];
    if (numTables == 0 || start + 12 + 16 * numTables > size)
        return false;

    for (size_t i = 0; i < numTables; ++i)
    {
        const auto* record = sfnt + 12 + 16 * i;
        const uint64_t offset = bigEndian32 (record + 8), length = bigEndian32 (record + 12);
        if (offset + length > size)
            return false;
    }
    return true;
}
} // namespace

// Made from the bytes and used as objects, never looked up by name. Depending on the platform,
// data that still cannot be read gives either no typeface or one without a name.
juce::Typeface::Ptr Fonts::faceFrom (const void* data, size_t size)
{
    if (! looksLikeFontFile (data, size))
        return nullptr;

    auto face = juce::Typeface::createSystemTypefaceFor (data, size);
    if (face == nullptr || face->getName().isEmpty())
        return nullptr;

    return face;
}

struct Fonts::Faces
{
    juce::Typeface::Ptr medium = embeddedFace ("SpaceGroteskMedium_ttf");
    juce::Typeface::Ptr bold = embeddedFace ("SpaceGroteskBold_ttf");
    juce::Typeface::Ptr regular = embeddedFace ("SpaceGroteskRegular_ttf");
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

juce::Font Fonts::medium (float height) { return make (faces().medium, height); }
juce::Font Fonts::regular (float height) { return make (faces().regular, height); }
juce::Font Fonts::bold (float height) { return make (faces().bold, height); }

juce::Font Fonts::tracked (juce::Font font, float tracking)
{
    font.setExtraKerningFactor (tracking);
    return font;
}
} // namespace cv::ui
