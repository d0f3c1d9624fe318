// The file panel in save mode: the name typed becomes the file committed, an existing file is
// replaced only after a warning, and a refusal from the callback keeps the panel open.
#include "FilePanelFixture.h"

namespace contexttest
{
namespace
{
struct NamingCase
{
    const char* typed;
    const char* wildcard;
    const char* committed; // relative to the panel's folder
};

// Only the pattern's own extension is an extension: every other dot belongs to the name.
const NamingCase namingCases[] = {
    { "Warm", "*.xml", "Warm.xml" },
    { "Warm.xml", "*.xml", "Warm.xml" },
    { "Warm.XmL", "*.xml", "Warm.xml" },
    { "Warm.txt", "*.xml", "Warm.txt.xml" },
    { "Mix v1.5", "*.xml", "Mix v1.5.xml" },
    { "Warm.tape.mix", "*.xml", "Warm.tape.mix.xml" },
    { ".a", "*.xml", ".a.xml" },
    { "Warm.xml.xml", "*.xml", "Warm.xml.xml" },
    { "  Warm  ", "*.xml", "Warm.xml" },
    { "Warm .xml", "*.xml", "Warm.xml" }, // white space before the extension
    { "\"Warm\"", "*.xml", "Warm.xml" },
    { "sub/Deep", "*.xml", "sub/Deep.xml" },
    { "sub/~Deep", "*.xml", "sub/~Deep.xml" }, // not someone's home folder
    { "Warm", "*xml", "Warm.xml" },
    { "Warm.xml", "*xml", "Warm.xml" },
    { "Warm.txt", "*.xml;*.txt", "Warm.txt" },
    { "Warm", "*.xml;*.txt", "Warm" },
    { "Warm.txt", "presets", "Warm.txt" },
};
} // namespace

TEST_F (FilePanel, SaveForcesThePatternsExtension)
{
    for (const auto& c : namingCases)
    {
        SCOPED_TRACE (juce::String (c.typed) + " with " + c.wildcard);
        committed.clear();
        open (true, root, c.wildcard);
        typeName (c.typed);
        pressReturn();

        ASSERT_EQ (committed.size(), 1);
        EXPECT_EQ (committed[0].getFullPathName(), root.getChildFile (c.committed).getFullPathName());
        EXPECT_FALSE (panel.isVisible());
    }
}

TEST_F (FilePanel, SaveOpensItsFolderAndShowsTheSaveTexts)
{
    const auto missing = root.getChildFile ("a/b/Presets");
    open (true, missing);

    EXPECT_TRUE (missing.isDirectory());
    EXPECT_EQ (panel.getFolder(), missing);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getParentComponent(), editor);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 1200, 800));
    EXPECT_EQ (commitButton().getButtonText(), "SAVE PRESET");
    EXPECT_EQ (field().getTextToShowWhenEmpty(), "Preset name");
    EXPECT_EQ (panel.getMessage(), "No matching files in this folder. Paste a file path or use UP to browse.");
    EXPECT_TRUE (field().hasKeyboardFocus (false));
}

TEST_F (FilePanel, OverwriteIsArmedByTheFirstCommitAndDisarmedByTyping)
{
    const auto existing = makeFile ("Warm.xml");
    open (true, root);

    typeName ("Warm");
    pressReturn();
    EXPECT_TRUE (committed.isEmpty());
    EXPECT_TRUE (panel.isOverwriteArmed());
    EXPECT_EQ (commitButton().getButtonText(), "OVERWRITE");
    EXPECT_EQ (panel.getMessage(), "This file already exists. Click OVERWRITE to replace it.");

    // Any edit in between takes the warning back.
    typeKeys (field(), "x");
    EXPECT_FALSE (panel.isOverwriteArmed());
    EXPECT_EQ (commitButton().getButtonText(), "SAVE PRESET");
    field().keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    pumpMessages();
    EXPECT_EQ (field().getText(), "Warm");
    pressReturn();
    EXPECT_TRUE (committed.isEmpty());
    EXPECT_EQ (commitButton().getButtonText(), "OVERWRITE");

    // The second commit, here by the button, replaces the file.
    click (commitButton());
    ASSERT_EQ (committed.size(), 1);
    EXPECT_EQ (committed[0], existing);
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (FilePanel, SelectingAFileRowFillsItsFullNameAndAsksBeforeReplacing)
{
    const auto existing = makeFile ("Bright.xml");
    open (true, root);

    list().selectRow (rowOf ("Bright.xml"));
    pumpMessages();
    EXPECT_EQ (field().getText(), "Bright.xml");

    // A double-click in save mode only fills the field.
    doubleClickRow (rowOf ("Bright.xml"));
    EXPECT_TRUE (committed.isEmpty());
    EXPECT_TRUE (panel.isVisible());

    pressReturn();
    EXPECT_TRUE (committed.isEmpty());
    EXPECT_EQ (commitButton().getButtonText(), "OVERWRITE");
    pressReturn();
    ASSERT_EQ (committed.size(), 1);
    EXPECT_EQ (committed[0], existing);
}

TEST_F (FilePanel, ARefusalIsShownAndKeepsThePanelAndTheName)
{
    answer = "Choose a different preset name; Init is reserved.";
    open (true, root);
    typeName ("Init");
    pressReturn();

    ASSERT_EQ (committed.size(), 1);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getMessage(), answer);
    EXPECT_EQ (field().getText(), "Init");

    // The next attempt with an accepted name closes the panel.
    answer = {};
    typeName ("Warm");
    pressReturn();
    EXPECT_EQ (committed.size(), 2);
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (FilePanel, ACallbackThatReopensThePanelIsSafe)
{
    const auto other = makeFixtureFolder ("reopened");
    panel.open (surface, "FIRST", root, "*.xml", true, [&] (const juce::File&) -> juce::String {
        panel.open (surface, "SECOND", other, "*.xml", false, nullptr);
        return "kept open";
    });
    pumpMessages();
    typeName ("Warm");
    pressReturn();

    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getFolder(), other);
    EXPECT_EQ (panel.getMessage(), "kept open");
}
} // namespace contexttest
