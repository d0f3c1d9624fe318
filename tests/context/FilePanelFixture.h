#pragma once

#include "PanelHostFixture.h"

#include <stdexcept>

namespace contexttest
{
/** A file panel opened the way the surface opens it: over a 1200 x 800 surface inside an
    editor that carries the plug-in's look-and-feel, on a fixture folder, with a callback that
    records every file it is given and answers with `answer`. */
class FilePanel : public PanelHost
{
protected:
    void SetUp() override
    {
        PanelHost::SetUp();
        root = makeFixtureFolder (::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    void TearDown() override
    {
        PanelHost::TearDown();
        root.deleteRecursively();
    }

    void open (bool saveMode, const juce::File& folder, const juce::String& wildcard = "*.xml")
    {
        panel.open (surface, saveMode ? "CARVELLO / SAVE PRESET" : "CARVELLO / LOAD PRESET", folder, wildcard, saveMode,
                    [this] (const juce::File& f) { committed.add (f); return answer; });
        pumpMessages();
    }

    juce::File makeFile (const juce::String& relativePath)
    {
        auto f = root.getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("<PARAMETERS/>");
        return f;
    }

    template <typename Type>
    Type& child (const juce::String& componentID)
    {
        auto* c = dynamic_cast<Type*> (panel.findChildWithID (componentID));
        if (c == nullptr)
            throw std::runtime_error (("no child " + componentID).toStdString());
        return *c;
    }

    juce::TextEditor& field() { return child<juce::TextEditor> ("contextFileName"); }
    juce::Button& commitButton() { return child<juce::Button> ("contextFileCommit"); }
    juce::Button& closeButton() { return child<juce::Button> ("contextFileClose"); }

    juce::Button& upButton()
    {
        for (auto* c : panel.getChildren())
            if (auto* b = dynamic_cast<juce::Button*> (c); b != nullptr && b->getButtonText() == "UP")
                return *b;
        throw std::runtime_error ("no UP button");
    }

    juce::ListBox& list()
    {
        for (auto* c : panel.getChildren())
            if (auto* l = dynamic_cast<juce::ListBox*> (c); l != nullptr && l->getName() == "Files")
                return *l;
        throw std::runtime_error ("no Files list");
    }

    int rowOf (const juce::String& fileName) const
    {
        const auto& rows = panel.getRows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.getReference (i).getFileName() == fileName)
                return i;
        return -1;
    }

    /** Replaces the field's text as a user would: select everything, then type over it. */
    void typeName (const juce::String& text)
    {
        field().setText ({}, true);
        pumpMessages();
        typeKeys (field(), text);
    }

    void pressReturn()
    {
        field().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pumpMessages();
    }

    void click (juce::Button& button)
    {
        button.triggerClick();
        pumpMessages();
    }

    void doubleClickRow (int row)
    {
        list().selectRow (row);
        pumpMessages();
        // The list's own row component, as the mouse would find it.
        auto* rowComponent = list().getComponentAt (list().getRowPosition (row, true).getCentre());
        ASSERT_NE (rowComponent, nullptr);
        rowComponent->mouseDoubleClick (mouseEventAtCentre (*rowComponent, {}, 2));
        pumpMessages();
    }

    brindle::context::FileOverlay panel;
    juce::File root;
    juce::Array<juce::File> committed;
    juce::String answer;
};
} // namespace contexttest
