#include "CvProgramMenu.h"

#include <limits>

namespace cv::ui::ProgramMenu
{
namespace
{
/** A run's item code holds its first index and its level (runs of pageSize^level programs). */
constexpr int levelBits = 3;

juce::String shortened (const juce::String& name)
{
    constexpr int longest = 24;
    return name.length() <= longest ? name : name.substring (0, longest - 1).trimEnd() + juce::String::charToString ((juce::juce_wchar) 0x2026);
}

juce::String runName (const PresetManager::List& programs, int first, int size)
{
    return shortened (programs[(size_t) first].name) + " " + juce::String::charToString ((juce::juce_wchar) 0x2013) + " "
        + shortened (programs[(size_t) (first + size - 1)].name);
}

void addPrograms (juce::PopupMenu& menu, const PresetManager::List& programs, int current, int first, int size)
{
    for (int i = first; i < first + size; ++i)
        menu.addItem (i + 1, programs[(size_t) i].name, true, i == current);
}

void addRun (juce::PopupMenu& menu, const PresetManager::List& programs, int current, int first, int size)
{
    if (size <= pageSize)
    {
        addPrograms (menu, programs, current, first, size);
        return;
    }

    // The smallest runs that keep this menu within pageSize items.
    int level = 1;
    juce::int64 run = pageSize;
    while ((size + run - 1) / run > pageSize)
    {
        run *= pageSize;
        ++level;
    }

    for (int start = first; start < first + size; start += (int) run)
    {
        const auto count = (int) juce::jmin<juce::int64> (run, first + size - start);
        const bool holdsCurrent = current >= start && current < start + count;
        if (count <= pageSize)
        {
            juce::PopupMenu sub;
            addPrograms (sub, programs, current, start, count);
            menu.addSubMenu (runName (programs, start, count), std::move (sub), true, nullptr, holdsCurrent);
        }
        else
        {
            menu.addItem (partIdBase + (start << levelBits) + level, runName (programs, start, count), true, holdsCurrent);
        }
    }
}
} // namespace

juce::PopupMenu build (const PresetManager::List& programs, int current, Part part)
{
    const auto total = (int) programs.size();
    auto first = juce::jlimit (0, total, part.first);
    auto size = part.size <= 0 ? total - first : juce::jmin (part.size, total - first);
    if (part.size <= 0)
        first = 0, size = total;

    juce::PopupMenu menu;
    if (size < total)
    {
        menu.addItem (partIdBase, "All programs");
        menu.addSeparator();
    }
    addRun (menu, programs, current, first, size);
    return menu;
}

std::optional<Part> partOf (int itemId)
{
    if (itemId < partIdBase)
        return std::nullopt;

    const auto code = itemId - partIdBase;
    const auto level = code & ((1 << levelBits) - 1);
    const auto first = code >> levelBits;
    if (level == 0)
        return Part {};

    juce::int64 run = 1;
    for (int k = 0; k < level; ++k)
        run *= pageSize;
    return Part { first, (int) juce::jmin<juce::int64> (run, std::numeric_limits<int>::max()) };
}
} // namespace cv::ui::ProgramMenu
