// The menu model without a window: who owns what when items and submenus come and go,
// finding, marking, and what an invoked item sends.
#include <Looper.h>
#include <Menu.h>
#include <MenuItem.h>
#include <MenuTracker.h>
#include <Message.h>
#include <MessageFilter.h>
#include <PopUpMenu.h>
#include <SeparatorItem.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// A submenu that counts its destruction, so that a test sees exactly when it dies.
class CountedMenu : public BMenu
{
public:
    CountedMenu(const char* name, int* destroyed)
        : BMenu(name)
        , fDestroyed(destroyed)
    {
    }
    ~CountedMenu() override { (*fDestroyed)++; }

private:
    // Borrowed from the test: the int has to be declared before any menu that points to it,
    // because a local menu still increments it while the test's scope unwinds.
    int* fDestroyed;
};

// Copies the labels in item order, so that a whole menu compares against one list. Each item needs
// a non-null label, because a std::string is built from it.
std::vector<std::string> Labels(const BMenu& menu)
{
    std::vector<std::string> labels;
    for (int32 i = 0; i < menu.CountItems(); i++)
        labels.push_back(menu.ItemAt(i)->Label());
    return labels;
}

TEST(MenuModel, AddItemAtAnIndexAndRefusesBadOnes)
{
    BMenu menu("m");
    // The three adds arrive out of order on purpose: "b" is appended, "a" goes in front of it at
    // index 0, and "c" at index 2 equals the count at that moment, so it lands at the end. Index 4
    // below lies past the end, as the menu then holds three items.
    EXPECT_TRUE(menu.AddItem(new BMenuItem("b", nullptr)));
    EXPECT_TRUE(menu.AddItem(new BMenuItem("a", nullptr), 0));
    EXPECT_TRUE(menu.AddItem(new BMenuItem("c", nullptr), 2));
    // A refused AddItem() leaves the item with the caller. The unique_ptr relies on that: if the
    // menu took or deleted the item anyway, it would be deleted twice.
    std::unique_ptr<BMenuItem> stray(new BMenuItem("x", nullptr));
    EXPECT_FALSE(menu.AddItem(stray.get(), 4));
    EXPECT_FALSE(menu.AddItem(stray.get(), -1));
    // The cast picks the overload for items, as a bare nullptr would fit the one for submenus just
    // as well.
    EXPECT_FALSE(menu.AddItem(static_cast<BMenuItem*>(nullptr)));
    EXPECT_EQ(Labels(menu), (std::vector<std::string> {"a", "b", "c"}));
    // An item already in a menu cannot be added again.
    EXPECT_FALSE(menu.AddItem(menu.ItemAt(0)));
    EXPECT_EQ(menu.IndexOf(menu.ItemAt(2)), 2);
    EXPECT_EQ(menu.IndexOf(stray.get()), -1);
    EXPECT_EQ(menu.ItemAt(3), nullptr);
}

TEST(MenuModel, RemoveItemByIndexGivesTheItemBackWithItsSubmenu)
{
    int destroyed = 0;
    BMenu menu("m");
    CountedMenu* sub = new CountedMenu("sub", &destroyed);
    ASSERT_TRUE(menu.AddItem(sub));
    EXPECT_STREQ(menu.ItemAt(0)->Label(), "sub");
    // The int32 cast keeps the call on the overload that takes an index, since a literal 0 can
    // also convert to a null pointer.
    BMenuItem* item = menu.RemoveItem(int32(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(menu.CountItems(), 0);
    // The item leaves as a unit: it still holds its submenu but no longer points to a menu, and
    // nothing has been destroyed yet.
    EXPECT_EQ(item->Submenu(), sub);
    EXPECT_EQ(item->Menu(), nullptr);
    EXPECT_EQ(destroyed, 0);
    // The caller owns the item now; deleting it takes its submenu with it.
    delete item;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(menu.RemoveItem(int32(0)), nullptr);
}

TEST(MenuModel, RemoveItemBySubmenuDeletesTheItemButNotTheSubmenu)
{
    int destroyed = 0;
    // Created outside the block below, so that the menu can die first and the test can tell
    // whether it took the submenu along.
    CountedMenu* sub = new CountedMenu("layer", &destroyed);
    {
        BMenu menu("m");
        ASSERT_TRUE(menu.AddItem(new BMenuItem("first", nullptr)));
        ASSERT_TRUE(menu.AddItem(sub));
        EXPECT_EQ(menu.IndexOf(sub), 1);
        EXPECT_EQ(sub->Supermenu(), &menu);
        // The return value tells whether the submenu was found, so the same call a second time
        // gives false. Superitem() and Supermenu() must both be null afterwards, because the item
        // that linked them has been deleted.
        EXPECT_TRUE(menu.RemoveItem(sub));
        EXPECT_FALSE(menu.RemoveItem(sub));
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(sub->Superitem(), nullptr);
        EXPECT_EQ(sub->Supermenu(), nullptr);
        EXPECT_EQ(Labels(menu), std::vector<std::string> {"first"});
    }
    // The menu is gone, the submenu lives on and still works.
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(sub->AddItem(new BMenuItem("still here", nullptr)));
    delete sub;
    EXPECT_EQ(destroyed, 1);
}

TEST(MenuModel, SubmenuReaddedAfterItsItemWasRemovedByIndexBelongsToTheNewItem)
{
    // The layer menu's rebuild: take the entries out by index, add the same submenus again.
    int destroyed = 0;
    BMenu menu("Layers");
    CountedMenu* sub = new CountedMenu("Red", &destroyed);
    ASSERT_TRUE(menu.AddItem(sub));
    // At this point the removed item is owned by the test and still refers to the submenu.
    BMenuItem* old = menu.RemoveItem(int32(0));
    ASSERT_TRUE(menu.AddItem(sub));
    // Adding the submenu again has to detach it from the old item. Otherwise the delete below
    // would destroy a menu that is now shown by the new item.
    EXPECT_EQ(old->Submenu(), nullptr);
    EXPECT_EQ(menu.SubmenuAt(0), sub);
    delete old;
    EXPECT_EQ(destroyed, 0);
    // A submenu still shown by an item of a menu cannot be added a second time.
    BMenu other("other");
    // If this were accepted, two menus would own the same submenu and both would delete it when
    // the test ends.
    EXPECT_FALSE(other.AddItem(sub));
    EXPECT_EQ(other.CountItems(), 0);
}

TEST(MenuModel, DeletingAMenuDeletesItemsAndSubmenusAndASubmenuDeletedFirstLetsGo)
{
    int destroyed = 0;
    BMenu* menu = new BMenu("m");
    CountedMenu* kept = new CountedMenu("a", &destroyed);
    CountedMenu* early = new CountedMenu("b", &destroyed);
    menu->AddItem(kept);
    menu->AddItem(early);
    // Nested one level deeper, to show that destruction goes down the whole tree and not only to
    // the direct submenus.
    kept->AddItem(new CountedMenu("nested", &destroyed));
    delete early; // still attached: its item stays, without a submenu
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(menu->ItemAt(1)->Submenu(), nullptr);
    delete menu;
    // One from the early delete, then "a" and its "nested" with the menu. "b" isn't counted again,
    // because its item let go of it when it died.
    EXPECT_EQ(destroyed, 3);
}

TEST(MenuModel, FindItemSearchesSubmenusByLabelAndCommand)
{
    BMenu menu("m");
    menu.AddItem(new BMenuItem("Top", new BMessage('topc')));
    menu.AddSeparatorItem();
    BMenu* sub = new BMenu("Sub");
    BMenuItem* deep = new BMenuItem("Deep", new BMessage('deep'));
    sub->AddItem(deep);
    menu.AddItem(sub);
    EXPECT_EQ(menu.FindItem("Deep"), deep);
    EXPECT_EQ(menu.FindItem('deep'), deep);
    // A submenu is found through the item that shows it. That is index 2 here, after "Top" and the
    // separator.
    EXPECT_EQ(menu.FindItem("Sub"), menu.ItemAt(2));
    EXPECT_EQ(menu.FindItem("missing"), nullptr);
    EXPECT_EQ(menu.FindItem(uint32('none')), nullptr);
    EXPECT_EQ(menu.FindItem(""), nullptr); // separators have no label to find
}

TEST(MenuModel, RadioModeKeepsOneMarkAndOtherMenusKeepMany)
{
    // The same steps run once in each mode; the expectations below depend on the flag, which is
    // also printed on failure.
    for (bool radio : {true, false}) {
        BMenu menu("m");
        menu.SetRadioMode(radio);
        for (const char* label : {"a", "b", "c"})
            menu.AddItem(new BMenuItem(label, nullptr));
        menu.ItemAt(0)->SetMarked(true);
        menu.ItemAt(2)->SetMarked(true);
        // Marking "c" clears "a" only in radio mode.
        EXPECT_EQ(menu.ItemAt(0)->IsMarked(), !radio) << radio;
        EXPECT_TRUE(menu.ItemAt(2)->IsMarked());
        // With "a" and "c" both marked, FindMarked() returns the first in menu order, so the
        // answer is "a" without radio mode and "c" with it.
        EXPECT_EQ(menu.FindMarked(), radio ? menu.ItemAt(2) : menu.ItemAt(0));
    }
}

TEST(MenuModel, LabelFromMarkedRenamesTheSuperitem)
{
    BMenu bar("bar", B_ITEMS_IN_ROW);
    // Only the name is passed: radio mode and taking the label from the marked item are expected
    // as defaults, and the checks below rest on both.
    BPopUpMenu* choices = new BPopUpMenu("Pick");
    choices->AddItem(new BMenuItem("One", nullptr));
    choices->AddItem(new BMenuItem("Two", nullptr));
    bar.AddItem(choices);
    BMenuItem* super = bar.ItemAt(0);
    // Nothing is marked yet, so the superitem still carries the menu's own name.
    EXPECT_STREQ(super->Label(), "Pick");
    EXPECT_TRUE(choices->IsRadioMode());
    choices->ItemAt(1)->SetMarked(true);
    EXPECT_STREQ(super->Label(), "Two");
    choices->ItemAt(0)->SetMarked(true);
    EXPECT_STREQ(super->Label(), "One");
    EXPECT_FALSE(choices->ItemAt(1)->IsMarked());
}

TEST(MenuModel, DisabledMenuDisablesItsItems)
{
    BMenu menu("m");
    BMenu* sub = new BMenu("sub");
    BMenuItem* item = new BMenuItem("x", nullptr);
    sub->AddItem(item);
    menu.AddItem(sub);
    EXPECT_TRUE(item->IsEnabled());
    menu.SetEnabled(false);
    // Nobody disables the item itself. Its state is worked out through the menus above it, here
    // two levels up.
    EXPECT_FALSE(item->IsEnabled());
    EXPECT_FALSE(sub->IsEnabled());
    menu.SetEnabled(true);
    // The other link in the chain: the top menu is enabled again, and disabling just the superitem
    // must reach the submenu and its items.
    menu.ItemAt(0)->SetEnabled(false); // the item of the submenu
    EXPECT_FALSE(sub->IsEnabled());
    EXPECT_FALSE(item->IsEnabled());
}

TEST(MenuModel, ShortcutsAlwaysCarryTheCommandKeyAndAreFoundWithExactModifiers)
{
    BMenu menu("m");
    BMenuItem* save = new BMenuItem("Save", nullptr, 'S');
    BMenuItem* saveAs = new BMenuItem("Save as", nullptr, 'S', B_SHIFT_KEY);
    BMenuItem* off = new BMenuItem("Off", nullptr, 'P');
    off->SetEnabled(false);
    menu.AddItem(save);
    BMenu* sub = new BMenu("sub");
    sub->AddItem(saveAs);
    sub->AddItem(off);
    menu.AddItem(sub);
    uint32 modifiers = 0;
    EXPECT_EQ(save->Shortcut(&modifiers), 'S');
    // The item was made without modifiers, yet it reports the command key.
    EXPECT_EQ(modifiers, uint32(B_COMMAND_KEY));

    using kit::MenuTracker;
    // Both bits are set for the pressed key, while an item only carries B_COMMAND_KEY. The search
    // has to treat the pair as one modifier and still compare Shift and Option exactly.
    const uint32 ctrl = B_COMMAND_KEY | B_CONTROL_KEY;
    // The lower case 's' finds the item made with 'S', so Shift is judged from the modifiers and
    // not from the letter's case.
    EXPECT_EQ(MenuTracker::FindShortcut(&menu, 's', ctrl, true), save);
    EXPECT_EQ(MenuTracker::FindShortcut(&menu, 'S', ctrl | B_SHIFT_KEY, true), saveAs);
    EXPECT_EQ(MenuTracker::FindShortcut(&menu, 's', ctrl | B_OPTION_KEY, true), nullptr);
    // With true as the last argument a disabled item is passed over; with false the same search
    // finds it.
    EXPECT_EQ(MenuTracker::FindShortcut(&menu, 'p', ctrl, true), nullptr);
    EXPECT_EQ(MenuTracker::FindShortcut(&menu, 'p', ctrl, false), off);
}

// A looper that keeps what it receives.
class Inbox : public BLooper
{
public:
    // Runs in the looper's thread. The message is stored by value because the looper deletes the
    // original once this returns.
    void MessageReceived(BMessage* message) override
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fMessages.push_back(*message);
        fArrived.notify_all();
    }
    // True as soon as at least `count` messages are there, including those that came before the
    // call; false after 20 seconds, so that a lost message fails the test instead of hanging it.
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(fMutex);
        return fArrived.wait_for(lock, std::chrono::seconds(20), [&] { return fMessages.size() >= count; });
    }
    // Returns a copy, so the caller can read it without the lock while the looper goes on
    // receiving.
    std::vector<BMessage> Messages()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        return fMessages;
    }

private:
    std::mutex fMutex;
    std::condition_variable fArrived;
    std::vector<BMessage> fMessages;
};

TEST(MenuModel, InvokeSendsACopyWithWhenSourceAndIndexToTheTarget)
{
    // On the heap and without a delete, because a looper deletes itself in Quit().
    Inbox* inbox = new Inbox();
    inbox->Run();
    {
        BMenu menu("m");
        menu.SetRadioMode(true);
        BMessage* message = new BMessage('pick');
        message->AddInt32("payload", 7);
        BMenuItem* first = new BMenuItem("first", new BMessage('frst'));
        BMenuItem* item = new BMenuItem("second", message);
        BMenuItem* disabled = new BMenuItem("third", new BMessage('thrd'));
        disabled->SetEnabled(false);
        menu.AddItem(first);
        menu.AddItem(item);
        menu.AddItem(disabled);
        first->SetMarked(true);
        EXPECT_EQ(menu.SetTargetForItems(inbox), B_OK);

        // Tried before the valid item: had it sent something, that message would be the first in
        // the inbox and the final count would be 2.
        EXPECT_NE(disabled->Invoke(), B_OK);
        EXPECT_EQ(item->Invoke(), B_OK);
        // Checked without waiting for the message, as marking is part of Invoke() itself.
        EXPECT_TRUE(item->IsMarked());
        EXPECT_FALSE(first->IsMarked());
        ASSERT_TRUE(inbox->WaitFor(1));
        const BMessage sent = inbox->Messages().at(0);
        EXPECT_EQ(sent.what, uint32('pick'));
        int32 payload = 0;
        int32 index = -1;
        int64 when = 0;
        void* source = nullptr;
        EXPECT_EQ(sent.FindInt32("payload", &payload), B_OK);
        EXPECT_EQ(payload, 7);
        EXPECT_EQ(sent.FindInt32("index", &index), B_OK);
        // The item's position in its menu: "second" comes after "first", hence 1.
        EXPECT_EQ(index, 1);
        EXPECT_EQ(sent.FindInt64("when", &when), B_OK);
        EXPECT_GT(when, 0);
        EXPECT_EQ(sent.FindPointer("source", &source), B_OK);
        EXPECT_EQ(source, item);
        // The item's own message is untouched.
        EXPECT_FALSE(item->Message()->HasData("when"));
    }
    EXPECT_EQ(inbox->Messages().size(), 1u);
    // Quit() must be called with the looper locked, and the pointer is dead afterwards, so this
    // comes after the last look at the messages.
    inbox->Lock();
    inbox->Quit();
}

} // namespace
