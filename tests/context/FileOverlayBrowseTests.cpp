// The file panel's listing, navigation and load mode, and every message it shows itself.
#include "FilePanelFixture.h"

namespace contexttest
{
// The expected order puts every folder before every file, compares letters without case and digit
// runs as numbers, so "B2" comes before "b10" and "x2.xml" before "X3.xml" and "x10.xml"; names
// starting with a dot are listed like any other, and "notes.txt" falls outside the pattern the
// panel opens with here.
TEST_F (FilePanel, ListsFoldersFirstInNaturalOrder)
{
    for (auto name : { "b10", "B2", "a.dir", ".hidden" })
        root.getChildFile (name).createDirectory();
    for (auto name : { "x10.xml", "X3.xml", "x2.xml", ".quiet.xml", "notes.txt" })
        makeFile (name);

    open (false, root);

    juce::StringArray names;
    for (const auto& f : panel.getRows())
        names.add (f.getFileName());
    EXPECT_EQ (names.joinIntoString ("|"), ".hidden|a.dir|B2|b10|.quiet.xml|x2.xml|X3.xml|x10.xml");
    // With rows to show, the message gives the browsing hint; an empty folder gets the no-match
    // message instead.
    EXPECT_EQ (panel.getMessage(), "Double-click a folder to open it, or paste a full file path below.");
    EXPECT_EQ (commitButton().getButtonText(), "LOAD");
    EXPECT_EQ (field().getTextToShowWhenEmpty(), "Select a file or paste a full path");
}

TEST_F (FilePanel, RowsShowFoldersMarkedAndFilesWithoutExtension)
{
    root.getChildFile ("Warm").createDirectory();
    for (auto name : { "Warm.xml", "Warm.txt", "[+] Warm.xml", "Cold.xml" })
        makeFile (name);
    // The pattern admits both ".xml" and ".txt", so the two "Warm" files get rows whose identical
    // pixels prove the extension is left out of the row text.
    open (false, root, "*.xml;*.txt");

    const auto paintRow = [this] (const juce::String& name, bool selected) {
        auto image = filledImage (560, 36, juce::Colours::black);
        juce::Graphics g (image);
        panel.paintListBoxItem (rowOf (name), g, 560, 36, selected);
        return image;
    };

    EXPECT_FALSE (isBlank (paintRow ("Warm.xml", false)));
    EXPECT_TRUE (samePixels (paintRow ("Warm.xml", false), paintRow ("Warm.txt", false)));
    EXPECT_FALSE (samePixels (paintRow ("Warm.xml", false), paintRow ("Cold.xml", false)));
    // A folder reads "[+] " and its name: the same as a file whose name starts with that.
    EXPECT_TRUE (samePixels (paintRow ("Warm", false), paintRow ("[+] Warm.xml", false)));
    // The folder row differs from the file of the same base name, since only the folder carries
    // the "[+] " mark.
    EXPECT_FALSE (samePixels (paintRow ("Warm", false), paintRow ("Warm.xml", false)));
    EXPECT_FALSE (samePixels (paintRow ("Warm.xml", true), paintRow ("Warm.xml", false)));

    auto nothing = filledImage (560, 36, juce::Colours::black);
    juce::Graphics g (nothing);
    // A row index equal to getNumRows is one past the last row; painting it must draw nothing,
    // even when marked selected.
    panel.paintListBoxItem (panel.getNumRows(), g, 560, 36, true);
    EXPECT_TRUE (isBlank (nothing));
}

// Each case types a path relative to the folder the panel was opened in, and Return moves the
// panel there without handing anything over; "sub/../.." resolves after joining, landing on root's
// parent, and "." stays put.
TEST_F (FilePanel, TypedPathsNavigate)
{
    const auto sub = root.getChildFile ("sub");
    sub.createDirectory();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    struct Case
    {
        const char* typed;
        juce::File from, to;
    };
    const Case cases[] = {
        { "..", sub, root },
        { "~", sub, home },
        { "/", sub, juce::File ("/") },
        { "sub", root, sub },
        { "sub/../..", root, root.getParentDirectory() },
        { ".", sub, sub },
    };

    // Save mode runs the same cases, since a typed folder path must navigate there too rather than
    // name a file to save.
    for (const bool saveMode : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.typed) + (saveMode ? " saving" : " loading"));
            open (saveMode, c.from);
            typeName (c.typed);
            pressReturn();
            EXPECT_EQ (panel.getFolder(), c.to);
            EXPECT_TRUE (panel.isVisible());
            EXPECT_TRUE (committed.isEmpty());
        }
    }
}

TEST_F (FilePanel, UpAndFolderDoubleClicksBrowse)
{
    root.getChildFile ("inner").createDirectory();
    open (false, root);

    doubleClickRow (rowOf ("inner"));
    EXPECT_EQ (panel.getFolder(), root.getChildFile ("inner"));
    // The inner folder is empty, so the panel shows the no-match message.
    EXPECT_EQ (panel.getMessage(), "No matching files in this folder. Paste a file path or use UP to browse.");

    click (upButton());
    EXPECT_EQ (panel.getFolder(), root);

    open (false, juce::File ("/"));
    // At the file system's root UP has nowhere to go: the folder stays "/", and its folders bring
    // back the browsing hint.
    click (upButton());
    EXPECT_EQ (panel.getFolder(), juce::File ("/"));
    EXPECT_EQ (panel.getMessage(), "Double-click a folder to open it, or paste a full file path below.");
}

// Quotes and blanks around a pasted path are stripped and a leading "~/" is the home folder; every
// case with an empty expected file must leave the panel open with the not-found message: a name
// without its extension, a missing file or folder, an unknown user after "~", a path through a
// file, and a device that is no regular file.
TEST_F (FilePanel, LoadCommitsExistingFilesOnly)
{
    const auto elsewhere = makeFile ("far away/Tape Warm.xml");
    const auto local = makeFile ("Local.xml");
    root.getChildFile ("Folder.xml").createDirectory();

    struct Case
    {
        juce::String typed;
        juce::File expected;
    };
    const Case cases[] = {
        { "Local.xml", local },
        { elsewhere.getFullPathName(), elsewhere },
        { "\"" + elsewhere.getFullPathName() + "\"", elsewhere },
        { "  '" + elsewhere.getFullPathName() + "'  ", elsewhere },
        { "~/" + elsewhere.getRelativePathFrom (juce::File::getSpecialLocation (juce::File::userHomeDirectory)), elsewhere },
        { "Local", {} },
        { "missing.xml", {} },
        { "/no/such/dir/x.xml", {} },
        { "~nosuchuser4711/x.xml", {} },
        { "Local.xml/child", {} },
        { "/dev/null", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // The list of hand-overs is cleared per case, so each check sees only what that case
        // committed.
        committed.clear();
        open (false, root);
        typeName (c.typed);
        pressReturn();

        // A default File marks the cases where nothing may be handed over.
        if (c.expected == juce::File())
        {
            EXPECT_TRUE (committed.isEmpty());
            EXPECT_TRUE (panel.isVisible());
            EXPECT_EQ (panel.getMessage(), "File not found. Select a file or check the path.");
        }
        else
        {
            ASSERT_EQ (committed.size(), 1);
            EXPECT_EQ (committed[0], c.expected);
            EXPECT_FALSE (panel.isVisible());
        }
    }
}

TEST_F (FilePanel, LoadDoubleClickCommitsTheClickedFile)
{
    const auto warm = makeFile ("Warm.xml");
    open (false, root);

    list().selectRow (rowOf ("Warm.xml"));
    pumpMessages();
    typeName ("something else"); // edited after selecting: the double-click still loads the row
    // Exactly one hand-over of the row's own file is expected, whatever the field holds.
    doubleClickRow (rowOf ("Warm.xml"));

    ASSERT_EQ (committed.size(), 1);
    EXPECT_EQ (committed[0], warm);
    EXPECT_FALSE (panel.isVisible());
}

// Many of these inputs may be refused, so only what any hand-over must satisfy is checked: an
// absolute path that is no folder, and in load mode an existing file; the inputs cover separators,
// tildes, dots, wildcards, format specifiers, quotes, a trailing slash, an 8000-character name and
// accented UTF-8.
TEST_F (FilePanel, OddInputNeverHandsOverAFolderOrARelativePath)
{
    makeFile ("Local.xml");
    const juce::String odd[] = {
        "\\",
        "//",
        "/..",
        "~/../..",
        "~~",
        "a\tb",
        "...",
        "..x",
        ".xml",
        "*",
        "?",
        "%s%n",
        "/dev",
        "./././",
        "'",
        "\"/\"",
        "Local.xml/",
        juce::String::repeatedString ("long", 2000),
        juce::String (juce::CharPointer_UTF8 ("\xc3\x9c"
                                              "n"
                                              "\xc3\xaf"
                                              "c"
                                              "\xc3\xb8"
                                              "d"
                                              "\xc3\xa9")),
    };

    for (const bool saveMode : { false, true })
    {
        for (const auto& typed : odd)
        {
            SCOPED_TRACE (typed.substring (0, 40) + (saveMode ? " saving" : " loading"));
            committed.clear();
            open (saveMode, root);
            field().setText (typed, true); // pasted
            pumpMessages();
            pressReturn();
            // A refusal is acceptable for every input here.
            if (committed.isEmpty())
                continue;
            EXPECT_TRUE (juce::File::isAbsolutePath (committed[0].getFullPathName()));
            EXPECT_FALSE (committed[0].isDirectory());
            // A save may name a file not yet on disk, so existence is required only when loading.
            if (! saveMode)
            {
                EXPECT_TRUE (committed[0].existsAsFile());
            }
        }
    }
}

// Empty text, blanks, an empty quoted pair and a lone quote all come to nothing once stripped, so
// the commit button refuses each with the same message in both modes.
TEST_F (FilePanel, EmptyInputIsRefusedInBothModes)
{
    for (const bool saveMode : { false, true })
    {
        for (auto typed : { "", "   ", "\"\"", "\"" })
        {
            SCOPED_TRACE (juce::String (typed) + (saveMode ? " saving" : " loading"));
            open (saveMode, root);
            typeName (typed);
            click (commitButton());
            EXPECT_TRUE (committed.isEmpty());
            EXPECT_TRUE (panel.isVisible());
            EXPECT_EQ (panel.getMessage(), "Enter a name or select a file first.");
        }
    }
}

TEST_F (FilePanel, EscapeAndCloseDismissWithoutCallingBack)
{
    makeFile ("Warm.xml");
    open (false, root);
    typeName ("Warm.xml");

    // Escape with Shift held is not taken and neither is a letter; only plain Escape returns true
    // and hides the panel.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (panel.isVisible());
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (panel.getParentComponent(), editor); // kept, hidden, for the next opening

    open (false, root);
    // The close button hides the panel too, again without calling back.
    click (closeButton());
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (committed.isEmpty());
}

TEST_F (FilePanel, EscapeTypedInTheNameFieldReachesThePanel)
{
    open (true, root);
    ASSERT_TRUE (field().hasKeyboardFocus (false));
    typeName ("Warm");

    // The keys go through the window while the name field has focus: Ctrl+Escape leaves the panel
    // open, and plain Escape reaches the panel, hides it and takes focus from the field.
    pressKey (*window, juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (pressKey (*window, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (field().hasKeyboardFocus (true));
    EXPECT_TRUE (committed.isEmpty());
}
} // namespace contexttest

namespace contexttest
{
TEST_F (FilePanel, LayoutAndPaintingAt1200By800)
{
    // Opened in save mode, which shows the name field under the list.
    open (true, root);
    EXPECT_EQ (panel.getComponentID(), "contextFiles");
    EXPECT_TRUE (panel.getWantsKeyboardFocus());

    // Children in stacking order, each at its place around the centre (600, 400).
    const juce::Rectangle<int> expected[] = {
        { 320, 218, 560, 220 }, // list
        { 320, 484, 560, 40 },  // name field
        { 320, 538, 560, 68 },  // message
        { 320, 168, 444, 44 },  // path
        { 640, 624, 248, 56 },  // commit
        { 312, 624, 152, 56 },  // close
        { 780, 162, 108, 48 },  // up
    };
    // The message and path children are matched by bounds only.
    ASSERT_EQ (panel.getNumChildComponents(), 7);
    EXPECT_EQ (panel.getChildComponent (0), &list());
    EXPECT_EQ (panel.getChildComponent (1), &field());
    EXPECT_EQ (panel.getChildComponent (4), &commitButton());
    EXPECT_EQ (panel.getChildComponent (5), &closeButton());
    EXPECT_EQ (panel.getChildComponent (6), &upButton());
    // Each rectangle lies inside the body painted at (280, 90, 640, 620): the list spans x 320 to
    // 880, forty pixels in from each side, and the body's centre is (280 + 320, 90 + 310) = (600,
    // 400).
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (panel.getChildComponent (i)->getBounds(), expected[i]) << i;
    EXPECT_EQ (list().getRowHeight(), 36);

    // Without a title, the panel's own painting is the dimmed backdrop, the body and the caption.
    panel.open (surface, {}, root, "*.xml", true, nullptr);
    auto painted = filledImage (1200, 800, juce::Colours::white);
    // Both images start white, so the backdrop's black at alpha 0x8c blends identically in each.
    auto reference = filledImage (1200, 800, juce::Colours::white);
    {
        juce::Graphics g (painted);
        panel.paint (g);
        juce::Graphics r (reference);
        r.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
        // The body is nine-sliced from the panel image with a 12-pixel border, centred on the 1200
        // by 800 surface.
        brindle::context::nineSlice (r, lookAndFeel.panelImage, { 280, 90, 640, 620 }, 12);
        r.setColour (lookAndFeel.accentDim);
        r.setFont (lookAndFeel.font (18.0f));
        // The caption's box ends at y 456 + 24 = 480, four pixels above the name field at 484.
        r.drawText ("PRESET NAME", juce::Rectangle<int> (320, 456, 560, 24), juce::Justification::centredLeft, true);
    }
    EXPECT_TRUE (samePixels (painted, reference));
}
} // namespace contexttest
