namespace brindle::context
{
FileOverlay::FileOverlay()
{
    setComponentID ("contextFiles");
    nameField.setComponentID ("contextFileName");
    commitButton.setComponentID ("contextFileCommit");
    closeButton.setComponentID ("contextFileClose");

    setVisible (false);
    setWantsKeyboardFocus (true);

    // A click on the dimmed backdrop or on a text would otherwise take the focus from the name
    // field, and the next keys typed would go nowhere.
    for (auto* c : std::initializer_list<juce::Component*> { this, &messageLabel, &pathLabel })
        c->setMouseClickGrabsKeyboardFocus (false);

    // Added in stacking order.
    for (auto* child : std::initializer_list<juce::Component*> { &list, &nameField, &messageLabel, &pathLabel,
                                                                 &commitButton, &closeButton, &upButton })
        addAndMakeVisible (child);

    list.setRowHeight (36);
    list.setOutlineThickness (0);

    nameField.setMultiLine (false);
    nameField.addKeyListener (&escapeForwarder);
    nameField.onTextChange = [this] { nameChanged(); };
    nameField.onReturnKey = [this] { perform(); };
    commitButton.onClick = [this] { perform(); };
    closeButton.onClick = [this] { dismiss(); };
    upButton.onClick = [this] { goUp(); };
}

FileOverlay::~FileOverlay()
{
    nameField.removeKeyListener (&escapeForwarder);
    list.setModel (nullptr);
}

void FileOverlay::open (juce::Component& target, const juce::String& newTitle, const juce::File& newFolder,
                        const juce::String& newWildcard, bool newSaveMode, CommitFunction newOnCommit)
{
    title = newTitle;
    folder = newFolder;
    wildcard = newWildcard;
    saveMode = newSaveMode;
    onCommit = std::move (newOnCommit);
    overwriteArmed = false;

    if (folder.getFullPathName().isEmpty())
        folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    // A missing save folder is made here; if that fails the listing simply stays empty.
    if (saveMode && ! folder.isDirectory())
        folder.createDirectory();

    placeOver (*this, target);

    // The look-and-feel is known only now that the panel has its parent.
    if (const auto* laf = findPanelLookAndFeel (*this))
    {
        nameField.setFont (laf->font (20.0f));
        nameField.setColour (juce::TextEditor::textColourId, laf->accent);
        nameField.setTextToShowWhenEmpty (saveMode ? "Preset name" : "Select a file or paste a full path",
                                          laf->accentDim);

        for (auto* label : { &messageLabel, &pathLabel })
        {
            label->setFont (laf->font (16.0f));
            label->setColour (juce::Label::textColourId, laf->accentDim);
            label->setJustificationType (juce::Justification::topLeft);
        }
    }

    nameField.setText ({}, true);
    restoreCommitLabel();
    refresh();

    toFront (false);
    nameField.grabKeyboardFocus();
}

void FileOverlay::dismiss()
{
    giveAwayKeyboardFocus();
    setVisible (false);
}

void FileOverlay::paint (juce::Graphics& g)
{
    const auto* laf = findPanelLookAndFeel (*this);
    if (laf == nullptr)
        return;

    const int cx = getWidth() / 2, cy = getHeight() / 2;
    dimBehind (g);
    nineSlice (g, laf->panelImage, { cx - 320, cy - 310, 640, 620 }, 12);

    g.setColour (laf->accent);
    g.setFont (laf->font (24.0f));
    g.drawText (title, juce::Rectangle<int> (cx - 280, cy - 278, 560, 36), juce::Justification::centredLeft, true);

    g.setColour (laf->accentDim);
    g.setFont (laf->font (18.0f));
    g.drawText (saveMode ? "PRESET NAME" : "FILE NAME OR PATH", juce::Rectangle<int> (cx - 280, cy + 56, 560, 24),
                juce::Justification::centredLeft, true);
}

bool FileOverlay::keyPressed (const juce::KeyPress& key)
{
    if (! isPlainEscape (key))
        return false;

    dismiss();
    return true;
}

void FileOverlay::resized()
{
    const int cx = getWidth() / 2, cy = getHeight() / 2;
    pathLabel.setBounds (cx - 280, cy - 232, 444, 44);
    upButton.setBounds (cx + 180, cy - 238, 108, 48);
    list.setBounds (cx - 280, cy - 182, 560, 220);
    nameField.setBounds (cx - 280, cy + 84, 560, 40);
    messageLabel.setBounds (cx - 280, cy + 138, 560, 68);
    commitButton.setBounds (cx + 40, cy + 224, 248, 56);
    closeButton.setBounds (cx - 288, cy + 224, 152, 56);
}

int FileOverlay::getNumRows()
{
    return files.size();
}

void FileOverlay::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (! juce::isPositiveAndBelow (row, files.size()))
        return;

    const auto* laf = findPanelLookAndFeel (*this);
    if (laf == nullptr)
        return;

    if (selected && width > 8 && height > 4)
    {
        g.setColour (laf->accent.withAlpha ((juce::uint8) 0x1f));
        g.fillRoundedRectangle (4.0f, 2.0f, (float) width - 8.0f, (float) height - 4.0f, 4.0f);
    }

    // A folder keeps its whole name: a dot in it is part of the name, not an extension.
    const auto& file = files.getReference (row);
    const auto text = isFolderRow (row) ? "[+] " + file.getFileName() : file.getFileNameWithoutExtension();

    g.setColour (selected ? laf->accent : laf->accentDim);
    g.setFont (laf->font (19.0f));
    g.drawText (text, juce::Rectangle<int> (16, 0, juce::jmax (width - 32, 0), height), juce::Justification::centredLeft, true);
}

void FileOverlay::selectedRowsChanged (int row)
{
    if (juce::isPositiveAndBelow (row, files.size()) && ! isFolderRow (row))
        nameField.setText (files.getReference (row).getFileName(), true);
}

void FileOverlay::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    // In save mode a double-click only picks the name, so a slip never replaces a file.
    activateRow (row, ! saveMode);
}

void FileOverlay::returnKeyPressed (int row)
{
    // The list has the focus after a row was clicked; Return there means the same as in the field.
    activateRow (row, true);
}

void FileOverlay::activateRow (int row, bool commitFile)
{
    if (! juce::isPositiveAndBelow (row, files.size()))
        return;

    if (isFolderRow (row))
    {
        folder = files.getReference (row);
        refresh();
    }
    else if (commitFile)
    {
        // The field may have been edited since the row was selected: commit the row itself.
        nameField.setText (files.getReference (row).getFileName(), true);
        perform();
    }
}

bool FileOverlay::isFolderRow (int row) const noexcept
{
    return row >= 0 && row < numFolders;
}
} // namespace brindle::context
