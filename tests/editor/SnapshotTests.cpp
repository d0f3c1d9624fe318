/*
 * Renders the whole editor to images with writeSnapshot and checks the results. The first test
 * covers both finishes at 100 % and 150 %; each image must have the expected width, enough
 * variation in brightness not to be blank, and enough legend yellow. The second test keeps the
 * readout bounds from a default editor, renders two sets of settings away from the defaults, and
 * expects every readout to differ from its default pixels. Every case opens a fresh editor and
 * ticks once before the snapshot, then resets it.
 */
#include "EditorFixture.h"

using namespace carvello::test;

namespace
{
// Takes the standard deviation of brightness over every third pixel in each direction, as the
// square root of mean(b²) − mean². A single-colour image gives 0.
double brightnessSpread (const juce::Image& img)
{
    double sum = 0, sumSq = 0;
    int n = 0;
    for (int y = 0; y < img.getHeight(); y += 3)
        for (int x = 0; x < img.getWidth(); x += 3)
        {
            const double b = img.getPixelAt (x, y).getBrightness();
            sum += b;
            sumSq += b * b;
            ++n;
        }
    const auto mean = sum / n;
    return std::sqrt (sumSq / n - mean * mean);
}
} // namespace

struct EditorSnapshots : EditorFixture
{};

TEST_F (EditorSnapshots, WholeFaceInBothFinishesAtTwoScales)
{
    // clang-format off
    struct Case { const char* file; float character; double scale; int width; };
    // The width scales with the stored scale: 1200 at 1.0 and 1800 at 1.5.
    const Case cases[] = { { "editor-modern-100.png", 0.0f, 1.0, 1200 }, { "editor-vintage-100.png", 1.0f, 1.0, 1200 },
                           { "editor-modern-150.png", 0.0f, 1.5, 1800 },
                           { "editor-vintage-150.png", 1.0f, 1.5, 1800 } };
    // clang-format on
    juce::Image previous;
    for (const auto& c : cases)
    {
        setPlain (ParamIDs::character, c.character);
        setPlain (ParamIDs::autoGain, 1.0f);
        processor->apvts.state.setProperty (uiScaleProp, c.scale, nullptr);
        openEditor();
        // One tick lets the refresh run before the face is captured.
        tick();
        const auto snap = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        writeSnapshot (snap, c.file);

        EXPECT_EQ (snap.getWidth(), c.width);
        EXPECT_GT (brightnessSpread (snap), 0.05) << c.file << " looks blank";
        // Lit legends and readouts put the legend yellow on the face.
        int yellow = 0;
        for (int y = 0; y < snap.getHeight(); y += 2)
            for (int x = 0; x < snap.getWidth(); x += 2)
            {
                const auto px = snap.getPixelAt (x, y);
                // A pixel counts as yellow when red and green are both above 200 and blue is below
                // 160. Only every second pixel in each direction is sampled.
                yellow += (px.getRed() > 200 && px.getGreen() > 200 && px.getBlue() < 160) ? 1 : 0;
            }
        EXPECT_GT (yellow, 500) << c.file;
        // The editor is reset so the next case opens with its own scale and finish.
        editor.reset();
    }
}

// The README's pictures of the face in use are these snapshots: drawn by the editor itself at
// settings away from the defaults, so every text and lamp on them is one the plug-in draws.
TEST_F (EditorSnapshots, FacesInUseShowTheirOwnSettings)
{
    const auto snapshot = [this] {
        openEditor();
        tick();
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        return image;
    };
    const auto defaults = snapshot();
    std::vector<juce::Rectangle<int>> readouts;
    for (size_t i = 0; i < 4; ++i)
        readouts.push_back (cv::ui::SurfaceTestAccess::readout (surface(), i).getBounds());
    editor.reset();

    // Drive, warmth, wow, output, character, auto gain, bypass.
    struct Case
    {
        const char* file;
        PlainValues values;
    };
    const Case cases[] = { { "face-modern.png", { 80.0f, 25.0f, 62.0f, 4.5f, 0.0f, 0.0f, 0.0f } },
                           { "face-vintage.png", { 58.0f, 82.0f, 41.0f, -6.0f, 1.0f, 0.0f, 1.0f } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        setEveryParameter (*processor, c.values);
        const auto face = snapshot();
        writeSnapshot (face, c.file);

        ASSERT_EQ (face.getBounds(), defaults.getBounds());
        for (const auto& area : readouts)
        {
            // More than 50 changed pixels inside each readout show that it draws the new value.
            EXPECT_GT (changedPixels (face, defaults, area), 50) << "readout at " << area.toString() << " still shows its default";
        }
        editor.reset();
    }
}
