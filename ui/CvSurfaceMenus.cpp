// The main and program menus, the About panel and the SAVE / LOAD file panel.
#include "CvSurface.h"

#include "CvFolderOpener.h"
#include "CvProgramMenu.h"

#include "plugin/PluginProcessor.h"
#include "presets/FactoryPrograms.h"
#include "presets/ProgramActions.h"

namespace cv::ui
{
namespace
{
enum MainMenuItem
{
    resetToInit = 1,
    openProgramFolder = 2,
    aboutCarvello = 4
};

juce::AudioProcessorEditor* editorOf (juce::Component& c)
{
    return c.findParentComponentOfClass<juce::AudioProcessorEditor>();
}
} // namespace

juce::PopupMenu Surface::createMainMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (resetToInit, "Reset to Init");
    menu.addItem (openProgramFolder, "Open program folder");
    menu.addSeparator();
    menu.addItem (aboutCarvello, "About Carvello");
    return menu;
}

juce::PopupMenu Surface::createProgramMenu()
{
    // The list is checked against the folder here, so programs added or removed outside show.
    auto& presets = processor.presetManager;
    const auto& programs = presets.entries();
    // The part a run item asked for is used once; the next opening starts on the whole list.
    const ProgramMenu::Part part { programMenuFirst, programMenuSize };
    programMenuFirst = programMenuSize = 0;

    auto menu = ProgramMenu::build (programs, presets.getCurrentPresetIndex(), part);
    menu.setLookAndFeel (&lookAndFeel);
    return menu;
}

void Surface::showMainMenu()
{
    showMenu (createMainMenu(), layout::menu, 280, &Surface::performMainMenuItem);
}

void Surface::showProgramMenu()
{
    showMenu (createProgramMenu(), layout::presetName, 0, &Surface::performProgramMenuItem);
}

void Surface::showMenu (juce::PopupMenu menu, juce::Rectangle<float> anchor, int minimumWidth, MenuAction perform)
{
    auto options = juce::PopupMenu::Options()
                       .withParentComponent (editorOf (*this))
                       .withTargetScreenArea (localAreaToGlobal (anchor.toNearestInt()))
                       .withMinimumWidth (minimumWidth);

    juce::Component::SafePointer<Surface> safeThis (this);
    menu.showMenuAsync (options, [safeThis, perform] (int result) {
        if (auto* surface = safeThis.getComponent())
            surface->deferMenuChoice (result, perform);
    });
}

void Surface::deferMenuChoice (int result, MenuAction perform)
{
    if (result <= 0)
        return;

    // The choice runs later in a message of its own; a surface closed meanwhile makes it a no-op.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<Surface> (this), perform, result] {
        if (auto* surface = safeThis.getComponent())
            (surface->*perform) (result);
    });
}

void Surface::performMainMenuItem (int itemId)
{
    switch (itemId)
    {
        case resetToInit:
            processor.presetManager.loadPresetAtIndex (0);
            refreshAll();
            toastText = "Factory state restored";
            toastTicks = 45;
            repaint();
            break;

        case openProgramFolder:
        {
            // Made again (with the factory programs) if it was removed since the instance began.
            const auto folder = PresetManager::getPresetsDirectory();
            FactoryPrograms::createPresetFolder (folder);
            if (! openInFileBrowser (folder))
                showNotice ("PROGRAM FOLDER" + dash() + folder.getFullPathName(), 180);
            break;
        }

        case aboutCarvello:
        {
            infoOverlay.title = "CARVELLO / ABOUT";
            infoOverlay.body = juce::String ("Carvello ") + CARVELLO_VERSION_STRING + "  "
                + juce::String::charToString ((juce::juce_wchar) 0x00b7) + "  Brindle Audio";
            keyboardFocus.panelOpenedBy (*menuKey);
            infoOverlay.showOver (*this);
            keyboardFocus.panelShown();
            break;
        }

        default:
            break;
    }
}

void Surface::performProgramMenuItem (int itemId)
{
    auto& presets = processor.presetManager;
    // The index is one of the list the menu was built from: the list is held until the next
    // opening or step, so a folder that changed meanwhile never shifts the choice.
    if (const auto part = ProgramMenu::partOf (itemId))
    {
        programMenuFirst = part->first;
        programMenuSize = part->size;
        showProgramMenu();
        return;
    }

    if (! presets.loadPresetAtIndex (itemId - 1))
        showNotice (ProgramActions::unreadableMessage, 90);
    refreshAll();
}

void Surface::loadProgram()
{
    keyboardFocus.panelOpenedBy (*loadKey);
    openFilePanel ("CARVELLO / LOAD PRESET", false, &ProgramActions::loadProgramFromFile);
}

void Surface::saveProgram()
{
    keyboardFocus.panelOpenedBy (*saveKey);
    openFilePanel ("CARVELLO / SAVE PRESET", true, &ProgramActions::saveProgramToFile);
}

void Surface::openFilePanel (const juce::String& title, bool saveMode,
                             juce::String (*commit) (CarvelloAudioProcessor&, const juce::File&))
{
    fileOverlay.open (*this, title, PresetManager::getPresetsDirectory(), "*.xml", saveMode,
                      [this, commit] (const juce::File& file) {
                          const auto message = commit (processor, file);
                          if (message.isEmpty())
                              refreshAll();
                          return message;
                      });
    keyboardFocus.panelShown();
}
} // namespace cv::ui
