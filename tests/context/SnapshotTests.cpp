// Rendered snapshots of the panels and a menu for review, written to $CARVELLO_TEST_OUTPUT.
#include "FilePanelFixture.h"

namespace contexttest
{
namespace
{
// A stand-in for the photographed surface, so that the dimming shows in the snapshots.
class Backdrop : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff3a3f44));
        g.setColour (juce::Colour (0xff8a8f94));
        for (int x = 0; x < getWidth(); x += 100)
            g.fillRect (x, 0, 50, getHeight());
    }
};

void expectReviewable (const juce::Image& image, const juce::String& fileName)
{
    EXPECT_FALSE (isBlank (image)) << fileName;
    writeSnapshot (image, fileName);
}
} // namespace

TEST_F (FilePanel, SnapshotsOfTheFilePanel)
{
    Backdrop backdrop;
    backdrop.setBounds (0, 0, 1200, 800);
    editor->addAndMakeVisible (backdrop, 0);

    for (auto name : { "Factory", "Mixes 2.1" })
        root.getChildFile (name).createDirectory();
    for (auto name : { "Warm.xml", "Bright Tape.xml", "Drum Bus 2.xml", "Drum Bus 10.xml", "Vocal Air.xml", "Wide Wow.xml" })
        makeFile (name);

    open (true, root);
    typeName ("Warm");
    pressReturn(); // the overwrite warning
    expectReviewable (paintOver (*editor), "context_file_panel_save.png");

    open (false, root);
    list().selectRow (rowOf ("Drum Bus 2.xml"));
    pumpMessages();
    expectReviewable (paintOver (*editor), "context_file_panel_load.png");
    editor->removeChildComponent (&backdrop);
}

TEST (PanelSnapshots, InfoPanelAndMenu)
{
    cv::ui::CvLookAndFeel laf;
    juce::Component editor, surface;
    editor.setLookAndFeel (&laf);
    editor.setSize (1200, 800);
    surface.setSize (1200, 800);
    editor.addAndMakeVisible (surface);

    brindle::context::InfoOverlay info;
    info.title = "CARVELLO / ABOUT";
    info.body = juce::String ("Carvello 1.9.7  ") + juce::String::charToString (0x00b7) + "  Brindle Audio";
    info.showOver (surface);
    expectReviewable (paintOver (editor, juce::Colour (0xff3a3f44)), "context_info_panel.png");

    // The main menu as the framework lays it out: border, items stacked at their ideal sizes.
    struct Item
    {
        const char* text;
        bool separator, highlighted, ticked;
    };
    const Item items[] = {
        { "Reset to Init", false, false, false },
        { "Open program folder", false, true, false },
        { "", true, false, false },
        { "About Carvello", false, false, true },
        { "Tape speed\nSlower tape gives a deeper head bump and more wow.", false, false, false },
    };
    const int border = laf.getPopupMenuBorderSize();
    int width = 0, height = 0;
    for (const auto& item : items)
    {
        int w = 0, h = 0;
        laf.getIdealPopupMenuItemSize (item.text, item.separator, 24, w, h);
        width = std::max (width, w);
        height += h;
    }

    auto menu = juce::Image (juce::Image::ARGB, width + 2 * border, height + 2 * border, true);
    {
        juce::Graphics g (menu);
        laf.drawPopupMenuBackground (g, menu.getWidth(), menu.getHeight());
        int y = border;
        for (const auto& item : items)
        {
            int w = 0, h = 0;
            laf.getIdealPopupMenuItemSize (item.text, item.separator, 24, w, h);
            laf.drawPopupMenuItem (g, { border, y, width, h }, item.separator, true, item.highlighted, item.ticked,
                                   false, item.text, {}, nullptr, nullptr);
            y += h;
        }
    }
    expectReviewable (menu, "context_menu.png");
    editor.removeAllChildren();
    editor.setLookAndFeel (nullptr);
}
} // namespace contexttest
