#include "ContextTestSupport.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_WINDOWS
// The framework's own "deliver the next message" step; tests have no modal loop to call.
// JUCE 8 moved it into its detail namespace.
 #if JUCE_MAJOR_VERSION >= 8
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
namespace contexttest
{
using juce::detail::dispatchNextMessageOnSystemQueue;
}
 #else
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
namespace contexttest
{
using juce::dispatchNextMessageOnSystemQueue;
}
 #endif
#endif

namespace contexttest
{
void pumpMessages()
{
   #if JUCE_LINUX || JUCE_BSD || JUCE_WINDOWS
    for (int i = 0; i < 10000 && dispatchNextMessageOnSystemQueue (true); ++i) {}
   #else
    FAIL() << "no way to deliver posted messages on this platform";
   #endif
}

juce::File makeFixtureFolder (const juce::String& name)
{
    auto dir = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                   .getChildFile ("context-fixtures").getChildFile (name);
    dir.deleteRecursively();
    dir.createDirectory();
    return dir;
}

void writeSnapshot (const juce::Image& image, const juce::String& fileName)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("CARVELLO_TEST_OUTPUT", {});
    if (dir.isEmpty())
        return;

    auto file = juce::File (dir).getChildFile (fileName);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    ASSERT_TRUE (out.openedOk() && png.writeImageToStream (image, out)) << fileName;
}

bool isBlank (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto first = data.getPixelColour (0, 0);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour (x, y) != first)
                return false;
    return true;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < da.height; ++y)
        for (int x = 0; x < da.width; ++x)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                return false;
    return true;
}

bool nearColour (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

juce::Image filledImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics (image).fillAll (colour);
    return image;
}

juce::Image render (juce::Component& component, juce::Colour backdrop)
{
    auto image = filledImage (component.getWidth(), component.getHeight(), backdrop);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

void typeKeys (juce::TextEditor& editor, const juce::String& text)
{
    for (auto c : text)
        editor.keyPressed (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
    pumpMessages();
}

juce::MouseEvent mouseEventFor (juce::Component& component, int numberOfClicks)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> centre = component.getLocalBounds().getCentre().toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, centre, now,
                             numberOfClicks, false);
}
} // namespace contexttest
