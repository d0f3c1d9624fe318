// The file panel under a real mouse and keyboard: clicks and keys go through the window's own
// dispatch, so focus moves as it does for a user.
#include "FilePanelFixture.h"

namespace contexttest
{
namespace
{
// Adds helpers that send real mouse and key events through the headless window's peer. The
// fixture's own helpers call the field and buttons directly, so only these helpers let the
// framework move focus.
class FilePanelMouse : public FilePanel
{
protected:
    // Maps the centre of the row from list coordinates into the window's own coordinates, because
    // clickAt expects a window-local point. The assertion stops on the -1 that rowOf gives for a
    // name it cannot find, but it returns only from this helper.
    void clickRow (int row)
    {
        ASSERT_GE (row, 0);
        const auto inList = list().getRowPosition (row, true).getCentre();
        clickAt (*window, window->getLocalPoint (&list(), inList));
    }

    // Return goes to whichever component has focus. The result is pressKey's answer: whether any
    // component in the dispatch chain used the key.
    bool returnKey() { return pressKey (*window, juce::KeyPress (juce::KeyPress::returnKey)); }
};
} // namespace

TEST_F (FilePanelMouse, ReturnAfterClickingARowActsOnThatRow)
{
    const auto warm = makeFile ("Warm.xml");
    makeFile ("Cold.xml");
    const auto inner = makeFile ("Sub/Inner.xml");

    // returnsToCommit is 0 when Return on a folder row opens the folder and commits nothing. It is
    // 1 when a single Return commits, and 2 when the first Return only arms the overwrite warning.
    struct Case
    {
        bool saveMode;
        const char* row;
        int returnsToCommit;
        juce::File committed;
        juce::File folderAfter;
    };
    const Case cases[] = {
        { false, "Warm.xml", 1, warm, root },
        { true, "Warm.xml", 2, warm, root }, // the first Return asks before replacing it
        { false, "Sub", 0, {}, inner.getParentDirectory() },
        { true, "Sub", 0, {}, inner.getParentDirectory() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.saveMode ? "save " : "load ") + c.row);
        committed.clear();
        open (c.saveMode, root);
        // Text typed into the field first shows that, after the click, Return acts on the row and
        // not on the name in the field.
        typeName ("typed over");

        clickRow (rowOf (c.row));
        // If the click left focus in the name field, Return would act on "typed over" instead of
        // the clicked row.
        ASSERT_TRUE (list().hasKeyboardFocus (true));

        EXPECT_TRUE (returnKey());
        if (c.returnsToCommit == 2)
        {
            EXPECT_TRUE (committed.isEmpty());
            EXPECT_EQ (commitButton().getButtonText(), "OVERWRITE");
            EXPECT_TRUE (returnKey());
        }

        // For the Sub rows, Return moves the panel into Sub, so the folder becomes Inner.xml's
        // parent and Inner.xml lists as row 0.
        EXPECT_EQ (panel.getFolder(), c.folderAfter);
        if (c.returnsToCommit > 0)
        {
            ASSERT_EQ (committed.size(), 1);
            EXPECT_EQ (committed[0], c.committed);
            EXPECT_FALSE (panel.isVisible());
        }
        else
        {
            EXPECT_TRUE (committed.isEmpty());
            EXPECT_TRUE (panel.isVisible());
            EXPECT_EQ (rowOf ("Inner.xml"), 0);
        }
        // Closes the panel so that each case opens it afresh.
        panel.dismiss();
    }
}

TEST_F (FilePanelMouse, ClicksBesideTheControlsKeepTheFocusInTheNameField)
{
    makeFile ("Warm.xml");
    open (true, root);

    // Returns the panel's index-th Label child, counting in child order, and throws when there are
    // fewer Labels than that.
    const auto labelAt = [this] (int index) -> juce::Component& {
        int seen = 0;
        for (auto* c : panel.getChildren())
            if (dynamic_cast<juce::Label*> (c) != nullptr && seen++ == index)
                return *c;
        throw std::runtime_error ("missing label");
    };

    struct Case
    {
        const char* where;
        std::function<juce::Point<int>()> point;
    };
    // The fixed points are in window coordinates. The label points are lambdas, so they are worked
    // out only when the click happens, from the panel as it is laid out then.
    const Case cases[] = {
        { "dimmed backdrop", [] { return juce::Point<int> (20, 20); } },
        { "panel body beside the controls", [] { return juce::Point<int> (290, 600); } },
        { "panel title", [] { return juce::Point<int> (400, 140); } },
        { "field caption", [] { return juce::Point<int> (400, 468); } },
        { "message", [&] { return window->getLocalPoint (&labelAt (0), labelAt (0).getLocalBounds().getCentre()); } },
        { "folder path", [&] { return window->getLocalPoint (&labelAt (1), labelAt (1).getLocalBounds().getCentre()); } },
    };

    // Gains one 'w' per case, so after the sixth case the field must read "wwwwww". That holds
    // only if the field started empty and every key reached it.
    juce::String typed;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        // Focus must already be in the field before each click, so the check after the click shows
        // that the click did not move it.
        ASSERT_TRUE (field().hasKeyboardFocus (false));
        clickAt (*window, c.point());
        EXPECT_TRUE (panel.isVisible());
        EXPECT_TRUE (field().hasKeyboardFocus (false));

        // The next key still lands in the field.
        pressKey (*window, juce::KeyPress ('w', {}, 'w'));
        typed << "w";
        EXPECT_EQ (field().getText(), typed);
    }
}
} // namespace contexttest
