// Listing, navigation and the commit flow of the file panel.
namespace brindle::context
{
namespace
{
const char* const emptyFieldMessage = "Enter a name or select a file first.";
const char* const overwriteMessage = "This file already exists. Click OVERWRITE to replace it.";
const char* const notFoundMessage = "File not found. Select a file or check the path.";
const char* const emptyFolderMessage = "No matching files in this folder. Paste a file path or use UP to browse.";
const char* const browseMessage = "Double-click a folder to open it, or paste a full file path below.";

// Only a regular file can be loaded: a device or a pipe pasted as a path would never finish reading.
bool isRegularFile (const juce::File& file)
{
#if JUCE_WINDOWS
    return file.existsAsFile();
#else
    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
}
} // namespace

void FileOverlay::refresh()
{
    overwriteArmed = false;
    restoreCommitLabel();

    using juce::File;
    auto folders = folder.findChildFiles (File::findDirectories, false, "*", File::FollowSymlinks::yes);
    auto matches = folder.findChildFiles (File::findFiles, false, wildcard, File::FollowSymlinks::yes);

    const auto byNaturalName = [] (const File& a, const File& b) {
        return a.getFileName().compareNatural (b.getFileName(), false) < 0;
    };
    std::sort (folders.begin(), folders.end(), byNaturalName);
    std::sort (matches.begin(), matches.end(), byNaturalName);

    files = std::move (folders);
    numFolders = files.size();
    files.addArray (matches);

    list.deselectAllRows();
    list.updateContent();
    list.repaint();

    pathLabel.setText (folder.getFullPathName(), juce::dontSendNotification);
    messageLabel.setText (files.isEmpty() ? emptyFolderMessage : browseMessage, juce::dontSendNotification);
}

void FileOverlay::perform()
{
    const auto text = nameField.getText().trim().unquoted();
    if (text.isEmpty())
    {
        messageLabel.setText (emptyFieldMessage, juce::dontSendNotification);
        return;
    }

    auto target = resolve (text);

    // "~name" for a user that does not exist stays unresolved; never read it relative to the
    // host's working folder.
    if (! juce::File::isAbsolutePath (target.getFullPathName()))
    {
        messageLabel.setText (notFoundMessage, juce::dontSendNotification);
        return;
    }

    if (saveMode && ! target.isDirectory())
        target = withPatternExtension (target);

    // Also catches names such as "." that the extension rule turns back into a folder.
    if (target.isDirectory())
    {
        folder = target;
        refresh();
        return;
    }

    if (saveMode)
    {
        if (target.exists() && ! overwriteArmed)
        {
            overwriteArmed = true;
            commitButton.setButtonText ("OVERWRITE");
            messageLabel.setText (overwriteMessage, juce::dontSendNotification);
            return;
        }

        commit (target);
    }
    else if (isRegularFile (target))
    {
        commit (target);
    }
    else
    {
        messageLabel.setText (notFoundMessage, juce::dontSendNotification);
    }
}

void FileOverlay::commit (const juce::File& target)
{
    juce::String result;

    if (onCommit != nullptr)
    {
        // The callback may reopen the panel with another callback, or delete it.
        const auto callback = onCommit;
        const juce::Component::SafePointer<FileOverlay> alive (this);
        result = callback (target);

        if (alive == nullptr)
            return;
    }

    if (result.isEmpty())
        dismiss();
    else
        messageLabel.setText (result, juce::dontSendNotification);
}

juce::File FileOverlay::resolve (const juce::String& text) const
{
    // A leading "~" or "/" makes a full path, read as the framework reads it ("~" is home).
    if (text.startsWithChar ('~') || text.startsWithChar ('/'))
        return juce::File (text);

    return folder.getChildFile (text);
}

juce::File FileOverlay::withPatternExtension (const juce::File& target) const
{
    const auto ext = wildcard.fromFirstOccurrenceOf ("*", false, false);

    // Several patterns: no single extension to force.
    if (ext.containsChar (';'))
        return target;

    // Only the pattern's own extension, in any letter case, is taken off: every other dot is part
    // of the name ("Mix v1.5" is not "Mix v1" with an extension ".5").
    auto name = target.getFileName();
    const auto dotted = ext.startsWithChar ('.') ? ext : "." + ext;
    if (ext.isNotEmpty() && name.endsWithIgnoreCase (dotted))
        name = name.dropLastCharacters (dotted.length());

    // The name is trimmed like the whole field, so "Warm .xml" is checked as the Warm.xml a
    // trimming opener will write, and an existing Warm.xml still asks for OVERWRITE.
    name = name.trim();

    if (ext.isNotEmpty() && ! ext.startsWithChar ('.'))
        name << '.';

    // From the folder's path, not getChildFile, which would read a name starting with "~" as
    // someone's home folder.
    return juce::File (juce::File::addTrailingSeparator (target.getParentDirectory().getFullPathName()) + name + ext);
}

void FileOverlay::nameChanged()
{
    overwriteArmed = false;
    restoreCommitLabel();
}

void FileOverlay::goUp()
{
    folder = folder.getParentDirectory();
    refresh();
}

void FileOverlay::restoreCommitLabel()
{
    commitButton.setButtonText (saveMode ? "SAVE PRESET" : "LOAD");
}
} // namespace brindle::context
