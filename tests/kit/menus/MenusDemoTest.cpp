// The demo's menu bar and pop-up menu driven like a person would: with the mouse, with
// shortcuts and with the keyboard alone.
#include "DemoFixture.h"

#include "LayerMenu.h"

#include <HeadlessDisplay.h>

#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <StringView.h>
#include <TextControl.h>

#include <cmath>

namespace {

using harness::MenuItemState;

// Writes a separator as "-", so that one comparison checks the labels, their order and where the
// separators stand.
std::vector<std::string> Labels(const std::vector<MenuItemState>& items)
{
    std::vector<std::string> labels;
    for (const MenuItemState& item : items)
        labels.push_back(item.separator ? "-" : item.label);
    return labels;
}

// Rounds down to whole pixels, as a mouse would report them: edges at 10 and 21 give 15 and not
// 15.5.
BPoint Centre(BRect rect)
{
    return BPoint(std::floor((rect.left + rect.right) / 2), std::floor((rect.top + rect.bottom) / 2));
}

// Adds two queries to the demo fixture. Both read inside a WithWindow() callback and copy the
// answer out, so that no test keeps using the window's objects after the callback ends.
class MenusDemo : public DemoFixture
{
protected:
    std::string Status()
    {
        std::string text;
        WithWindow([&](ControlsWindow* window) { text = window->status->Text(); });
        return text;
    }
    // The caller passes a function instead of a menu, because the menu is reached through the
    // window, which is only at hand inside the callback. A caller that already has the menu can
    // ignore the argument.
    bool IsOpen(const std::function<BMenu*(ControlsWindow*)>& which)
    {
        bool open = false;
        WithWindow([&](ControlsWindow* window) { open = which(window)->IsOpen(); });
        return open;
    }
};

struct InvokeCase
{
    // Labels from the menu bar down, joined by slashes. Each part but the last names a menu to
    // open on the way.
    const char* path;
    uint32 command;
};

// googletest calls this by its name to describe the parameter of a test; without it the struct
// would be printed as raw bytes.
void PrintTo(const InvokeCase& c, std::ostream* out)
{
    *out << c.path;
}

class MenuInvoke : public MenusDemo, public testing::WithParamInterface<InvokeCase>
{
};

TEST_P(MenuInvoke, ByMouseSendsTheItemsCommandAndCloses)
{
    ASSERT_TRUE(menus.Invoke(GetParam().path, ControlsWindow::kTitle));
    // Exactly one, so an item that sends its command twice fails as well.
    EXPECT_EQ(Count(GetParam().command), 1);
    EXPECT_FALSE(menus.AnyMenuOpen());
}

// The paths have two and three parts, so both items directly in a title's menu and items inside a
// submenu are chosen.
INSTANTIATE_TEST_SUITE_P(Menus, MenuInvoke,
    testing::Values(InvokeCase {"File/New", ControlsWindow::kMsgNew},
        InvokeCase {"File/Save", ControlsWindow::kMsgSave},
        InvokeCase {"Options/Size/Small", ControlsWindow::kMsgSize},
        InvokeCase {"Layers/Red/Bring to front", ControlsWindow::kMsgLayerFront}));

TEST_F(MenusDemo, DisabledItemIsGreyedAndCannotBeChosen)
{
    MenuItemState print;
    ASSERT_TRUE(menus.Item("File/Print", &print, ControlsWindow::kTitle));
    EXPECT_FALSE(print.enabled);
    // The helper refuses to choose a disabled item, so this alone doesn't show what the menu does
    // with a click. The steps below click at the item's place directly.
    EXPECT_FALSE(menus.Invoke("File/Print", ControlsWindow::kTitle));

    // A click straight on it leaves the menu open and sends nothing.
    ASSERT_TRUE(menus.Open("File", ControlsWindow::kTitle));
    BRect frame;
    // Asked for while the menu is open, since the click needs the place where the item is on the
    // screen now.
    ASSERT_TRUE(menus.ItemFrame("File/Print", &frame, ControlsWindow::kTitle));
    person.mouse.Click(Centre(frame));
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_TRUE(menus.AnyMenuOpen());
    EXPECT_TRUE(menus.Close());
    EXPECT_EQ(Count(ControlsWindow::kMsgPrint), 0);
}

TEST_F(MenusDemo, SubmenuItemDeletesItsLayerWhichTheWindowRemovesAndDestroys)
{
    // Taken as a starting value, because the demo has layers of its own alive. The check at the
    // end is relative to it.
    const int32 live = LayerMenu::LiveCount();
    EXPECT_EQ(Labels(menus.Items("Layers", ControlsWindow::kTitle)),
        (std::vector<std::string> {"Add layer", "-", "Red", "Blue"}));
    EXPECT_EQ(Labels(menus.Items("Layers/Red", ControlsWindow::kTitle)),
        (std::vector<std::string> {"Bring to front", "-", "Delete layer"}));

    ASSERT_TRUE(menus.Invoke("Layers/Red/Delete layer", ControlsWindow::kTitle));
    EXPECT_EQ(Count(ControlsWindow::kMsgLayerDelete), 1);
    EXPECT_EQ(Labels(menus.Items("Layers", ControlsWindow::kTitle)),
        (std::vector<std::string> {"Add layer", "-", "Blue"}));
    // The list above shows that the item is gone from the menu; the count shows that the submenu
    // object was destroyed too and not merely detached.
    EXPECT_EQ(LayerMenu::LiveCount(), live - 1);
    EXPECT_EQ(Status(), "Deleted Red");
}

TEST_F(MenusDemo, LayerMovedByRemovingAndAddingItsItemKeepsWorking)
{
    ASSERT_TRUE(menus.Invoke("Layers/Blue/Bring to front", ControlsWindow::kTitle));
    // "Blue" started behind "Red" and now comes first among the layers, still below "Add layer"
    // and the separator.
    EXPECT_EQ(Labels(menus.Items("Layers", ControlsWindow::kTitle)),
        (std::vector<std::string> {"Add layer", "-", "Blue", "Red"}));
    // The submenu travelled with its item and still sends its own commands.
    ASSERT_TRUE(menus.Invoke("Layers/Blue/Delete layer", ControlsWindow::kTitle));
    EXPECT_EQ(Status(), "Deleted Blue");
    ASSERT_TRUE(menus.Invoke("Layers/Add layer", ControlsWindow::kTitle));
    // "Blue" was deleted in between, so "Red" is left and the new layer, "Green", is appended
    // after it.
    EXPECT_EQ(Labels(menus.Items("Layers", ControlsWindow::kTitle)),
        (std::vector<std::string> {"Add layer", "-", "Red", "Green"}));
}

TEST_F(MenusDemo, ItemsAreMarkedAndRadioMenusKeepOneMark)
{
    MenuItemState grid;
    ASSERT_TRUE(menus.Item("Options/Show grid", &grid, ControlsWindow::kTitle));
    EXPECT_FALSE(grid.marked);
    // Chosen twice, since a check item has to switch on and off again, while choosing a radio item
    // a second time would leave it marked.
    ASSERT_TRUE(menus.Invoke("Options/Show grid", ControlsWindow::kTitle));
    ASSERT_TRUE(menus.Item("Options/Show grid", &grid, ControlsWindow::kTitle));
    EXPECT_TRUE(grid.marked);
    ASSERT_TRUE(menus.Invoke("Options/Show grid", ControlsWindow::kTitle));
    ASSERT_TRUE(menus.Item("Options/Show grid", &grid, ControlsWindow::kTitle));
    EXPECT_FALSE(grid.marked);

    // Reads the marks afresh at each call, one per item in menu order, so the same lambda serves
    // before and after the choice.
    auto marks = [&] {
        std::vector<bool> marked;
        for (const MenuItemState& item : menus.Items("Options/Size", ControlsWindow::kTitle))
            marked.push_back(item.marked);
        return marked;
    };
    // The middle size is marked from the start, so choosing "Large" has to clear one mark and set
    // another.
    EXPECT_EQ(marks(), (std::vector<bool> {false, true, false}));
    ASSERT_TRUE(menus.Invoke("Options/Size/Large", ControlsWindow::kTitle));
    EXPECT_EQ(marks(), (std::vector<bool> {false, false, true}));
    // The radio menu has marked the item before its message arrives.
    EXPECT_EQ(Status(), "Size Large");
}

TEST_F(MenusDemo, RadioPopUpShowsTheChosenItemsLabel)
{
    EXPECT_EQ(menus.FieldText("shape", ControlsWindow::kTitle), "Circle");
    ASSERT_TRUE(menus.ChooseFromField("shape", "Square", ControlsWindow::kTitle));
    EXPECT_EQ(menus.FieldText("shape", ControlsWindow::kTitle), "Square");
    EXPECT_EQ(Count(ControlsWindow::kMsgShape), 1);
    EXPECT_EQ(Status(), "Shape Square");
    // Counted over the whole menu, because FindMarked() stops at one item and wouldn't reveal a
    // second mark.
    int32 marked = 0;
    WithWindow([&](ControlsWindow* window) {
        BMenu* menu = window->shapeField->Menu();
        for (int32 i = 0; i < menu->CountItems(); i++)
            marked += menu->ItemAt(i)->IsMarked() ? 1 : 0;
        EXPECT_STREQ(menu->FindMarked()->Label(), "Square");
    });
    EXPECT_EQ(marked, 1);
    // The disabled choice cannot be taken.
    EXPECT_FALSE(menus.ChooseFromField("shape", "Hexagon", ControlsWindow::kTitle));
    EXPECT_EQ(menus.FieldText("shape", ControlsWindow::kTitle), "Square");
}

TEST_F(MenusDemo, PopUpByKeyboard)
{
    WithWindow([](ControlsWindow* window) { window->shapeField->MakeFocus(true); });
    // Space has two roles here: on the focused field it opens the menu, and in the open menu it
    // takes the selected item.
    person.Press(" ");
    EXPECT_TRUE(menus.AnyMenuOpen());
    person.Press(std::string(1, char(B_DOWN_ARROW)));
    person.Press(std::string(1, char(B_DOWN_ARROW)));
    person.Press(" ");
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_FALSE(menus.AnyMenuOpen());
    // The field started at "Circle"; the two Down presses must have moved the selection to
    // "Triangle".
    EXPECT_EQ(menus.FieldText("shape", ControlsWindow::kTitle), "Triangle");
}

struct ShortcutCase
{
    char key;
    // Modifiers held in addition to Ctrl, or 0 for none.
    uint32 extra;
    uint32 command; // 0: nothing may be sent
};

// Describes a case the way one would say the shortcut: 's' with B_SHIFT_KEY prints as "Ctrl+s
// Shift".
void PrintTo(const ShortcutCase& c, std::ostream* out)
{
    *out << "Ctrl+" << c.key << (c.extra & B_SHIFT_KEY ? " Shift" : "")
         << (c.extra & B_OPTION_KEY ? " Alt" : "");
}

class MenuShortcut : public MenusDemo, public testing::WithParamInterface<ShortcutCase>
{
};

TEST_P(MenuShortcut, InvokesTheEnabledItemWithExactlyThoseModifiers)
{
    // The focus is in a text field, which must not see the key.
    ASSERT_TRUE(person.ClickView("name", ControlsWindow::kTitle));
    // Kept to show that the shortcut doesn't also type its letter into the focused field.
    std::string before;
    WithWindow([&](ControlsWindow* window) { before = window->nameField->Text(); });
    // The window has received messages before the key is pressed, so the test remembers how many
    // and looks only at those added later.
    const size_t received = [&] {
        size_t count = 0;
        WithWindow([&](ControlsWindow* window) { count = window->Received().size(); });
        return count;
    }();

    person.keys.Shortcut(GetParam().key, GetParam().extra);
    ASSERT_TRUE(person.WaitIdle());
    std::vector<uint32> after;
    std::string text;
    WithWindow([&](ControlsWindow* window) {
        after = window->Received();
        text = window->nameField->Text();
    });
    EXPECT_EQ(text, before);
    // The part after the remembered count. This works because the window's list only grows during
    // the test.
    const std::vector<uint32> added(after.begin() + received, after.end());
    if (GetParam().command == 0)
        EXPECT_TRUE(added.empty());
    else
        EXPECT_EQ(added, std::vector<uint32> {GetParam().command});
}

// 's' appears with and without Shift because each has its own item. 'n' has only the plain form,
// so with Shift or Option added it must send nothing.
INSTANTIATE_TEST_SUITE_P(Menus, MenuShortcut,
    testing::Values(ShortcutCase {'n', 0, ControlsWindow::kMsgNew},
        ShortcutCase {'s', 0, ControlsWindow::kMsgSave},
        ShortcutCase {'s', B_SHIFT_KEY, ControlsWindow::kMsgSaveAs},
        // Inside a submenu.
        ShortcutCase {'b', 0, ControlsWindow::kMsgSize},
        // A disabled item's shortcut does nothing.
        ShortcutCase {'p', 0, 0},
        // Another modifier than the item's.
        ShortcutCase {'n', B_OPTION_KEY, 0}, ShortcutCase {'n', B_SHIFT_KEY, 0}));

TEST_F(MenusDemo, KeyboardAloneOpensWalksAndChooses)
{
    // Function keys all share the character B_FUNCTION_KEY; the key code is what tells F10 from
    // the others.
    person.keys.Press(std::string(1, char(B_FUNCTION_KEY)), 0, B_F10_KEY);
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_TRUE(IsOpen([](ControlsWindow* w) { return w->fileMenu; }));
    // Right goes to the next title, Left back; Down walks the items past separators.
    person.Press(std::string(1, char(B_RIGHT_ARROW)));
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_TRUE(IsOpen([](ControlsWindow* w) { return w->optionsMenu; }));
    EXPECT_FALSE(IsOpen([](ControlsWindow* w) { return w->fileMenu; }));
    // Back to the File menu, from where two Downs have to end on "Save".
    person.Press(std::string(1, char(B_LEFT_ARROW)));
    for (int i = 0; i < 2; i++)
        person.Press(std::string(1, char(B_DOWN_ARROW)));
    person.Press(std::string(1, char(B_ENTER)));
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_FALSE(menus.AnyMenuOpen());
    EXPECT_EQ(Count(ControlsWindow::kMsgSave), 1);
}

TEST_F(MenusDemo, KeyboardOpensSubmenusAndEscapeClosesOneLevel)
{
    person.keys.Press(std::string(1, char(B_FUNCTION_KEY)), 0, B_F10_KEY);
    ASSERT_TRUE(person.WaitIdle());
    person.Press(std::string(1, char(B_RIGHT_ARROW)));
    person.Press(std::string(1, char(B_DOWN_ARROW))); // Size
    // On an item with a submenu, Right opens that submenu instead of going on to the next title.
    person.Press(std::string(1, char(B_RIGHT_ARROW)));
    ASSERT_TRUE(person.WaitIdle());
    BMenu* size = nullptr;
    // "Size" is the item at index 1 of the Options menu. The pointer is fetched once and then only
    // handed to IsOpen(), which uses it inside its own WithWindow() call.
    WithWindow([&](ControlsWindow* window) { size = window->optionsMenu->SubmenuAt(1); });
    EXPECT_TRUE(IsOpen([&](ControlsWindow*) { return size; }));
    person.Press(std::string(1, char(B_ESCAPE)));
    ASSERT_TRUE(person.WaitIdle());
    // The first Escape closes just the submenu and leaves Options open; it takes a second one to
    // close the rest.
    EXPECT_FALSE(IsOpen([&](ControlsWindow*) { return size; }));
    EXPECT_TRUE(IsOpen([](ControlsWindow* w) { return w->optionsMenu; }));
    person.Press(std::string(1, char(B_ESCAPE)));
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_FALSE(menus.AnyMenuOpen());
    EXPECT_EQ(Count(ControlsWindow::kMsgSize), 0);
}

TEST_F(MenusDemo, HoveringAnotherTitleSwitchesMenusAndAClickOutsideCloses)
{
    ASSERT_TRUE(menus.Open("File", ControlsWindow::kTitle));
    BRect options;
    WithWindow([&](ControlsWindow* window) {
        // The title at index 1 is Options. Its frame is in the menu bar's coordinates, so it is
        // converted to the screen's for the mouse.
        BMenuItem* title = window->menuBar->ItemAt(1);
        options = window->menuBar->ConvertToScreen(title->Frame());
    });
    // Only a move, with no button pressed: with one menu open, pointing at another title is enough
    // to switch.
    person.mouse.MoveTo(Centre(options));
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_TRUE(IsOpen([](ControlsWindow* w) { return w->optionsMenu; }));
    EXPECT_FALSE(IsOpen([](ControlsWindow* w) { return w->fileMenu; }));
    EXPECT_TRUE(menus.Close());
    size_t received = 0;
    WithWindow([&](ControlsWindow* window) { received = window->Received().size(); });
    EXPECT_EQ(received, 1u); // only the red pen of the start
}

TEST_F(MenusDemo, PressDragReleaseChoosesTheItemUnderThePointer)
{
    BRect file;
    WithWindow([&](ControlsWindow* window) {
        file = window->menuBar->ConvertToScreen(window->menuBar->ItemAt(0)->Frame());
    });
    person.mouse.MoveTo(Centre(file));
    // The button stays down until the pointer is over the item. The wait that follows lets the
    // menu open, so that the item has a frame to move to.
    person.mouse.Down();
    ASSERT_TRUE(person.WaitIdle());
    BRect item;
    ASSERT_TRUE(menus.ItemFrame("File/Open…", &item, ControlsWindow::kTitle));
    person.mouse.MoveTo(Centre(item));
    person.mouse.Up();
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(Count(ControlsWindow::kMsgOpen), 1);
    EXPECT_FALSE(menus.AnyMenuOpen());
}

TEST_F(MenusDemo, MenusNearTheScreenEdgeOpenInward)
{
    const BRect screen = harness::HeadlessDisplay::Screen().Frame();
    // Puts the window's top left corner 200 to the left of and 60 above the screen's bottom right
    // corner, which leaves too little room for the menus to open in their usual direction.
    WithWindow([&](ControlsWindow* window) { window->MoveTo(screen.right - 200, screen.bottom - 60); });
    ASSERT_TRUE(person.WaitIdle());
    ASSERT_TRUE(menus.Open("Layers/Red", ControlsWindow::kTitle));
    BRect layers;
    BRect red;
    // `layers` is the "Red" item in the parent menu and `red` an item in the submenu that it
    // opens, so comparing the two shows on which side the submenu lies.
    ASSERT_TRUE(menus.ItemFrame("Layers/Red", &layers, ControlsWindow::kTitle));
    ASSERT_TRUE(menus.ItemFrame("Layers/Red/Delete layer", &red, ControlsWindow::kTitle));
    EXPECT_TRUE(screen.Contains(red));
    EXPECT_TRUE(screen.Contains(layers));
    // No room to the right: the submenu opens to the left of its parent.
    EXPECT_LT(red.right, layers.left);
    EXPECT_TRUE(menus.Close());
}

} // namespace
