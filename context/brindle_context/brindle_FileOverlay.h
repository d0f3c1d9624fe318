#pragma once

namespace brindle::context
{
/** An in-window file panel for saving and loading: it opens over the plug-in window, dims what
    lies under it and lets the user browse folders, pick a file or type a name or a full path.
    In save mode it forces the pattern's extension and asks before replacing a file. The opener's
    callback decides what happens with the chosen file: an empty answer closes the panel, any
    other text is shown and the panel stays open. Needs the panel look-and-feel (its own or an
    ancestor's). */
class FileOverlay : public juce::Component,
                    public juce::ListBoxModel
{
public:
    /** Receives the chosen file; returns empty text on success or a message to show. */
    using CommitFunction = std::function<juce::String (const juce::File&)>;

    FileOverlay();
    ~FileOverlay() override;

    /** Shows the panel over target on folder (documents if empty), listing files matching wildcard. */
    void open (juce::Component& target, const juce::String& title, const juce::File& folder,
               const juce::String& wildcard, bool saveMode, CommitFunction onCommit);
    /** Re-reads the folder into the list and disarms the overwrite warning. */
    void refresh();
    /** Commits what the name field holds: opens a folder, asks before an overwrite, or calls back. */
    void perform();
    /** Hides the panel; it keeps its folder, title and callback for the next opening. */
    void dismiss();

    /** The folder being shown. */
    const juce::File& getFolder() const noexcept { return folder; }
    /** The rows of the list: sub-folders first, then matching files. */
    const juce::Array<juce::File>& getRows() const noexcept { return files; }
    /** The hint or error message currently shown. */
    juce::String getMessage() const { return messageLabel.getText(); }
    /** True once the user has been warned that the save target exists. */
    bool isOverwriteArmed() const noexcept { return overwriteArmed; }

    /** Draws the dimmed backdrop, the panel body, the title and the field caption. */
    void paint (juce::Graphics&) override;
    /** Escape without modifiers closes the panel. */
    bool keyPressed (const juce::KeyPress&) override;
    /** Lays the children out around the panel's centre. */
    void resized() override;

    /** The number of rows. */
    int getNumRows() override;
    /** One row: "[+] " and the name for a folder, the name without its extension for a file. */
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    /** Selecting a file puts its name into the name field. */
    void selectedRowsChanged (int lastRowSelected) override;
    /** Opens a folder; in load mode also commits a file. */
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    /** Return on the list: opens a folder or commits a file, in both modes. */
    void returnKeyPressed (int lastRowSelected) override;

private:
    // Lets the panel see Escape before the name field, which would otherwise swallow it.
    struct EscapeForwarder : public juce::KeyListener
    {
        explicit EscapeForwarder (FileOverlay& o) : owner (o) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return owner.keyPressed (key); }
        FileOverlay& owner;
    };

    void nameChanged();
    void goUp();
    void restoreCommitLabel();
    bool isFolderRow (int row) const noexcept;
    void activateRow (int row, bool commitFile);
    juce::File resolve (const juce::String& text) const;
    juce::File withPatternExtension (const juce::File& target) const;
    void commit (const juce::File& target);

    juce::String title;
    juce::String wildcard;
    juce::File folder;
    bool saveMode = false;
    bool overwriteArmed = false;
    juce::Array<juce::File> files;
    int numFolders = 0; // the leading rows of files that are folders

    juce::ListBox list { "Files", this };
    juce::TextEditor nameField;
    juce::Label messageLabel;
    juce::Label pathLabel;
    juce::TextButton commitButton;
    juce::TextButton closeButton { "CLOSE" };
    juce::TextButton upButton { "UP" };
    CommitFunction onCommit;
    EscapeForwarder escapeForwarder { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileOverlay)
};
} // namespace brindle::context
