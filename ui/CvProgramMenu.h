#pragma once

#include "presets/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** How the program menu lays out a list of any length. Up to `pageSize` programs are listed as
    they are. A longer list is cut into runs of consecutive programs, each shown as one item named
    after its first and last program ("Alpha – Delta"): a run of up to pageSize programs is a
    sub-menu that opens under the pointer; a longer run is an item that opens the menu again on
    just that run (with "All programs" on top to go back). So no menu ever holds more than
    pageSize items, and a menu costs the same to build whether the folder holds 50 programs or
    100,000. The run holding the current program is ticked. */
namespace cv::ui::ProgramMenu
{
/** The most items one menu or sub-menu holds. */
inline constexpr int pageSize = 50;

/** Item ids: a program's is its list index + 1; an item that opens a run is partIdBase + its code. */
inline constexpr int partIdBase = 1 << 30;

/** A run of consecutive programs of the list; size 0 means the whole list. */
struct Part
{
    int first = 0, size = 0;
};

/** The menu for one part of the list, with the current program (list index, or -1) ticked. */
juce::PopupMenu build (const PresetManager::List& programs, int current, Part part);

/** The part an item opens (build cuts it to the list), or nothing when the item is a program. */
std::optional<Part> partOf (int itemId);
} // namespace cv::ui::ProgramMenu
