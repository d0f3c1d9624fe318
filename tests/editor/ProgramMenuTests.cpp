// The program menu's organisation for lists of any length: no menu over pageSize items, every
// program reachable exactly once, in list order, with its own item id.
#include "ui/CvProgramMenu.h"

#include <gtest/gtest.h>

namespace
{
namespace pm = cv::ui::ProgramMenu;

PresetManager::List listOf (int size)
{
    PresetManager::List list;
    list.push_back ({ "Init", true, {}, {} });
    for (int i = 1; i < size; ++i)
        list.push_back ({ "P" + juce::String (i).paddedLeft ('0', 6), false, {}, {} });
    return list;
}

struct Walk
{
    juce::Array<int> programIds; // in menu order
    std::vector<int> partIds;    // items that open a part
    juce::StringArray ticked;
    int largestMenu = 0;

    void visit (const juce::PopupMenu& menu)
    {
        int items = 0;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                continue;
            ++items;
            if (item.isTicked)
                ticked.add (item.text);
            if (item.subMenu != nullptr)
                visit (*item.subMenu);
            else if (pm::partOf (item.itemID).has_value())
                partIds.push_back (item.itemID);
            else
                programIds.add (item.itemID);
        }
        largestMenu = juce::jmax (largestMenu, items);
    }
};

juce::Array<int> idsOfAll (int size)
{
    juce::Array<int> ids;
    for (int i = 0; i < size; ++i)
        ids.add (i + 1);
    return ids;
}
} // namespace

TEST (ProgramMenu, ShortListsAreOneMenu)
{
    const auto list = listOf (pm::pageSize);
    Walk walk;
    walk.visit (pm::build (list, 7, {}));
    EXPECT_EQ (walk.programIds, idsOfAll (pm::pageSize));
    EXPECT_TRUE (walk.partIds.empty());
    EXPECT_EQ (walk.ticked.joinIntoString ("|"), list[7].name);
}

TEST (ProgramMenu, LongerListsAreRunsOfSubMenus)
{
    for (const int size : { pm::pageSize + 1, 120, pm::pageSize * pm::pageSize })
    {
        SCOPED_TRACE (size);
        const auto list = listOf (size);
        const auto current = size - 1;
        Walk walk;
        const auto menu = pm::build (list, current, {});
        walk.visit (menu);
        EXPECT_EQ (walk.programIds, idsOfAll (size));
        EXPECT_TRUE (walk.partIds.empty());
        EXPECT_LE (walk.largestMenu, pm::pageSize);

        // The first level names each run by its first and last program; the current run is ticked.
        juce::PopupMenu::MenuItemIterator first (menu);
        ASSERT_TRUE (first.next());
        EXPECT_EQ (first.getItem().text, "Init " + juce::String::charToString ((juce::juce_wchar) 0x2013) + " " + list[(size_t) pm::pageSize - 1].name);
        EXPECT_EQ (walk.ticked.size(), 2);
        EXPECT_EQ (walk.ticked[1], list[(size_t) current].name);
    }
}

TEST (ProgramMenu, AHundredThousandProgramsOpenPartByPart)
{
    const int size = 100000;
    const auto list = listOf (size);
    const int current = 61234;

    Walk top;
    top.visit (pm::build (list, current, {}));
    EXPECT_TRUE (top.programIds.isEmpty());
    EXPECT_LE (top.largestMenu, pm::pageSize);
    ASSERT_FALSE (top.partIds.empty());
    EXPECT_EQ (top.ticked.size(), 1);

    // Every part, opened in turn, lists its programs; together they are the whole list, in order.
    juce::Array<int> all;
    for (const auto id : top.partIds)
    {
        const auto part = pm::partOf (id);
        ASSERT_TRUE (part.has_value());
        Walk inside;
        inside.visit (pm::build (list, current, *part));
        EXPECT_LE (inside.largestMenu, pm::pageSize + 1); // "All programs" on top
        EXPECT_TRUE (inside.partIds.size() == 1 && pm::partOf (inside.partIds[0])->size == 0) << "only the way back";
        all.addArray (inside.programIds);
    }
    EXPECT_EQ (all, idsOfAll (size));
}
