/*
 * Drives a BFilePanel the way a person would and checks what it lists, which folder it is in and
 * what it sends. A test fills a temporary folder, has the fixture open a panel on it, and then
 * clicks and types through the harness. Results come back by two routes: the panel's views, read
 * with its window locked, and the messages that the panel sends to a recorder running as its
 * target. Because of that the application has to run before the recorder and the panel exist, and
 * they are taken down in the opposite order.
 */
#include <FilePanel.h>
#include <PoseView.h>

#include <AlertDriver.h>
#include <AppRunner.h>
#include <Application.h>
#include <Button.h>
#include <Entry.h>
#include <HeadlessDisplay.h>
#include <PathNames.h>
#include <Person.h>
#include <ScrollBar.h>
#include <StringView.h>
#include <TextControl.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "MessageRecorder.h"
#include "TempFolder.h"

namespace {

// The code of the message handed to the panel. It comes back as `what` when files are chosen or a
// name is saved, and as "old_what" when the panel is cancelled.
constexpr uint32 kPanelDone = 'tpDN';

// Meant for paths that exist, as the status of GetRef() isn't looked at.
entry_ref RefOf(const std::string& path)
{
    entry_ref ref;
    BEntry(path.c_str()).GetRef(&ref);
    return ref;
}

class FilePanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The application comes first, because windows and messengers need a running one.
        fRunner = std::make_unique<harness::AppRunner>(
            [] { return new BApplication("application/x-vnd.gyrelle-panel-test"); });
        fRecorder = MessageRecorder::Start();
    }

    void TearDown() override
    {
        // The panel goes first, while its target and the application are still there. The recorder
        // is a looper, so it must be locked for Quit() and deletes itself there. Stop() comes last
        // and may be the second call, since one test stops the application itself.
        fPanel.reset();
        if (fRecorder->Lock())
            fRecorder->Quit();
        fRunner->Stop();
    }

    // Opens the panel on the temporary folder and waits until it has settled. Entries must be
    // created before this call if they are to be in the first listing. `filter` is borrowed, so a
    // test that passes one has to unset it before the filter goes out of scope.
    void MakePanel(
        file_panel_mode mode, bool multiple = true, uint32 flavors = 0, BRefFilter* filter = nullptr)
    {
        BMessenger target(fRecorder);
        BMessage message(kPanelDone);
        const entry_ref start = RefOf(fFolder.Path());
        fPanel = std::make_unique<BFilePanel>(mode, &target, &start, flavors, multiple, &message, filter);
        fPanel->Show();
        ASSERT_TRUE(fPerson.WaitIdle());
    }

    // Runs `action` with the panel's window locked.
    template<typename Action> void WithPanelWindow(Action action)
    {
        // A failed ASSERT returns only from this method and not from the test, so callers go on
        // with the values they started with.
        ASSERT_TRUE(fPerson.windows.WithWindow(
            BMessenger(fPanel->Window()), [&](BWindow* window) { action(window); }));
    }

    // The names in row order, as the list holds them. If the view isn't found, the lambda ends
    // early and the result is empty.
    std::vector<std::string> Listed()
    {
        std::vector<std::string> names;
        WithPanelWindow([&](BWindow* window) {
            auto* poses = dynamic_cast<kit::PoseView*>(window->FindView("PoseView"));
            ASSERT_NE(poses, nullptr);
            for (int32 row = 0; row < poses->Listing().CountItems(); row++)
                names.push_back(poses->Listing().ItemAt(row)->name);
        });
        return names;
    }

    // Asks the panel through its public call and not through a view, so it can be compared with
    // FolderFieldText(), which reads what the user sees.
    std::string Folder()
    {
        entry_ref ref;
        fPanel->GetPanelDirectory(&ref);
        std::string path;
        kit::PathFromRef(&ref, &path);
        return path;
    }

    std::string CountText()
    {
        std::string text;
        WithPanelWindow([&](BWindow* window) {
            auto* count = dynamic_cast<BStringView*>(window->FindView("CountVw"));
            ASSERT_NE(count, nullptr);
            text = count->Text();
        });
        return text;
    }

    std::string FolderFieldText()
    {
        std::string text;
        WithPanelWindow([&](BWindow* window) {
            auto* field = dynamic_cast<BTextControl*>(window->FindView("folder field"));
            ASSERT_NE(field, nullptr);
            text = field->Text();
        });
        return text;
    }

    // The middle of a row, measured from the top left of the list: with rows 20 high, row 2 gives
    // 2 * 20 + 10 = 50. It doesn't take scrolling into account, so it fits only a list that stands
    // at its top.
    BPoint RowOffset(int32 row)
    {
        float height = 0;
        WithPanelWindow([&](BWindow* window) {
            height = dynamic_cast<kit::PoseView*>(window->FindView("PoseView"))->RowHeight();
        });
        return BPoint(40, std::floor(row * height + height / 2));
    }

    void ClickRow(int32 row, uint32 modifiers = 0)
    {
        const BPoint offset = RowOffset(row);
        // Held just for this click and released afterwards, so that later clicks in the same test
        // are plain ones.
        fPerson.mouse.SetModifiers(modifiers);
        EXPECT_TRUE(fPerson.ClickViewAt("PoseView", offset));
        fPerson.mouse.SetModifiers(0);
    }

    void DoubleClickRow(int32 row)
    {
        const BPoint offset = RowOffset(row);
        // The mouse works in screen coordinates, so the row's offset is added to the list's corner
        // on the screen.
        const BRect list = fPerson.windows.ViewFrameOnScreen("PoseView");
        ASSERT_TRUE(list.IsValid());
        fPerson.mouse.DoubleClick(BPoint(list.left + offset.x, list.top + offset.y));
        ASSERT_TRUE(fPerson.WaitIdle());
    }

    std::vector<entry_ref> Refs(const BMessage& message)
    {
        std::vector<entry_ref> refs;
        entry_ref ref;
        // Goes up through the indexes until one is missing, so a message without "refs" gives an
        // empty list.
        for (int32 i = 0; message.FindRef("refs", i, &ref) == B_OK; i++)
            refs.push_back(ref);
        return refs;
    }

    // Declared first and therefore destroyed last, after everything that may still be looking at
    // the folder.
    TempFolder fFolder;
    std::unique_ptr<harness::AppRunner> fRunner;
    harness::Person fPerson;
    // Not owned through a smart pointer, because the looper deletes itself when it quits.
    MessageRecorder* fRecorder = nullptr;
    std::unique_ptr<BFilePanel> fPanel;
};

TEST_F(FilePanelTest, ListsFoldersFirstByNameWithoutHiddenEntries)
{
    for (const char* name : {"b.png", "A.txt", ".hidden", "c"})
        fFolder.File(name);
    for (const char* name : {"zdir", "Adir", ".config"})
        fFolder.Folder(name);
    MakePanel(B_OPEN_PANEL);

    EXPECT_EQ(Listed(), (std::vector<std::string> {"Adir", "zdir", "A.txt", "b.png", "c"}));
    // Seven entries were made and two start with a dot; the count covers only what is listed.
    EXPECT_EQ(CountText(), "5 items");
    EXPECT_EQ(FolderFieldText(), fFolder.Path());
    EXPECT_TRUE(fPanel->IsShowing());
}

TEST_F(FilePanelTest, DoubleClickOpensAFolder)
{
    fFolder.Folder("sub");
    fFolder.File("sub/inner.txt");
    fFolder.File("top.txt");
    MakePanel(B_OPEN_PANEL);

    // Folders are listed first, so "sub" is row 0 although "top.txt" was created too.
    DoubleClickRow(0);
    EXPECT_EQ(Folder(), fFolder.Path() + "/sub");
    EXPECT_EQ(Listed(), std::vector<std::string> {"inner.txt"});
    EXPECT_EQ(CountText(), "1 item");
    EXPECT_EQ(FolderFieldText(), fFolder.Path() + "/sub");
    // Going into a folder is not a choice, so the target hears nothing.
    EXPECT_EQ(fRecorder->Count(), 0u);
}

enum class UpWay { kButton, kBackspace, kAltUp };

// Runs the same test for the button, for Backspace and for Alt with the Up arrow, which all have
// to end in the same state.
class FilePanelUpTest : public FilePanelTest, public testing::WithParamInterface<UpWay>
{
};

TEST_P(FilePanelUpTest, GoesToTheParentAndSelectsTheFolderLeft)
{
    fFolder.Folder("first");
    fFolder.Folder("sub/deeper");
    MakePanel(B_OPEN_PANEL);
    // Starts inside "sub", which makes "sub" the folder that is left and should be selected in its
    // parent.
    fPanel->SetPanelDirectory((fFolder.Path() + "/sub").c_str());
    ASSERT_TRUE(fPerson.WaitIdle());
    ClickRow(0); // the list has the focus, as it has for Backspace

    switch (GetParam()) {
    case UpWay::kButton:
        ASSERT_TRUE(fPerson.ClickView("up button"));
        break;
    case UpWay::kBackspace:
        fPerson.Press(std::string(1, char(B_BACKSPACE)));
        break;
    case UpWay::kAltUp:
        fPerson.Press(std::string(1, char(B_UP_ARROW)), B_OPTION_KEY);
        break;
    }
    EXPECT_EQ(Folder(), fFolder.Path());
    EXPECT_EQ(Listed(), (std::vector<std::string> {"first", "sub"}));
    // Starts the walk over the selection from its beginning; each GetNextSelectedRef() then moves
    // on by one.
    fPanel->Rewind();
    entry_ref selected;
    ASSERT_EQ(fPanel->GetNextSelectedRef(&selected), B_OK);
    // "first" is listed ahead of "sub", so a panel that simply selected the top row would fail
    // here. The second call finds nothing more, which shows that just one entry is selected.
    EXPECT_EQ(selected, entry_ref(fFolder.Path(), "sub"));
    EXPECT_EQ(fPanel->GetNextSelectedRef(&selected), B_ENTRY_NOT_FOUND);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FilePanelUpTest, testing::Values(UpWay::kButton, UpWay::kBackspace, UpWay::kAltUp));

struct OpenCase
{
    // Becomes the last part of the test's name, so it may hold only letters and digits.
    const char* name;
    std::vector<std::pair<int32, uint32>> clicks; // rows with the modifiers held
    bool multiple;
    // The file names expected in "refs", in the order in which they are sent.
    std::vector<std::string> sent;
};

class FilePanelOpenTest : public FilePanelTest, public testing::WithParamInterface<OpenCase>
{
};

TEST_P(FilePanelOpenTest, SendsRefsOfTheChosenFiles)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        fFolder.File(name);
    MakePanel(B_OPEN_PANEL, GetParam().multiple);
    for (const auto& [row, modifiers] : GetParam().clicks)
        ClickRow(row, modifiers);
    ASSERT_TRUE(fPerson.ClickView("default button"));

    ASSERT_TRUE(fRecorder->WaitForCount(1));
    const BMessage sent = fRecorder->Messages()[0];
    EXPECT_EQ(sent.what, kPanelDone);
    std::vector<entry_ref> expected;
    for (const std::string& name : GetParam().sent)
        expected.emplace_back(fFolder.Path(), name);
    EXPECT_EQ(Refs(sent), expected);
    // The message can arrive before the panel has finished hiding, so the test waits again before
    // asking.
    EXPECT_TRUE(fPerson.WaitIdle());
    EXPECT_FALSE(fPanel->IsShowing());
}

// Ctrl sets both bits in the modifiers of a click.
constexpr uint32 kCtrl = B_COMMAND_KEY | B_CONTROL_KEY;

// The last case makes the same clicks as the range case up to row 2, but with `multiple` off:
// Shift can't extend the selection, and only the row clicked last is sent.
INSTANTIATE_TEST_SUITE_P(Selections, FilePanelOpenTest,
    testing::Values(OpenCase {"OneClick", {{1, 0}}, true, {"b.txt"}},
        OpenCase {"ShiftClickRange", {{0, 0}, {2, B_SHIFT_KEY}}, true, {"a.txt", "b.txt", "c.txt"}},
        OpenCase {"CtrlClickAdds", {{0, 0}, {3, kCtrl}}, true, {"a.txt", "d.txt"}},
        OpenCase {"SingleSelectionKeepsTheLast", {{0, 0}, {2, B_SHIFT_KEY}}, false, {"c.txt"}}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST_F(FilePanelTest, OpenOnALoneFolderOpensItInsteadOfSendingIt)
{
    fFolder.Folder("pictures");
    fFolder.File("pictures/one.png");
    MakePanel(B_OPEN_PANEL);
    ClickRow(0);
    ASSERT_TRUE(fPerson.ClickView("default button"));
    // The default button acts on the selection: a single folder is entered, the panel stays open
    // and nothing is sent.
    EXPECT_EQ(Folder(), fFolder.Path() + "/pictures");
    EXPECT_TRUE(fPanel->IsShowing());
    EXPECT_EQ(fRecorder->Count(), 0u);
}

TEST_F(FilePanelTest, KeyboardOnlyOpenByTypingTheFirstLetters)
{
    for (const char* name : {"apple.txt", "berry.txt", "blue.txt"})
        fFolder.File(name);
    MakePanel(B_OPEN_PANEL);
    // "b" alone fits "berry.txt" first; only both letters taken together as a prefix lead to
    // "blue.txt".
    fPerson.Type("bl"); // the list has the focus when an open panel shows
    fPerson.Press(std::string(1, char(B_ENTER)));
    ASSERT_TRUE(fRecorder->WaitForCount(1));
    EXPECT_EQ(Refs(fRecorder->Messages()[0]), std::vector<entry_ref> {entry_ref(fFolder.Path(), "blue.txt")});
}

TEST_F(FilePanelTest, KeysAndWheelKeepTheListAndItsScrollBarInStep)
{
    // Counting from 1000 gives every name four digits, so sorting by name equals sorting by number
    // and the last file is row 99.
    for (int i = 0; i < 100; i++)
        fFolder.File(("file" + std::to_string(1000 + i)).c_str());
    MakePanel(B_OPEN_PANEL);

    struct State
    {
        // The starting values can't come from a real list, so a lookup that fails inside the
        // lambda shows up in the checks against 0 and 99.
        float top = -1;
        float barValue = -1;
        float barMax = -1;
        int32 cursor = -1;
        bool cursorVisible = false;
        float rowHeight = 0;
    };
    // Takes all values in one go under the window's lock, so the list and its scroll bar are
    // compared as they were at the same moment.
    auto state = [&] {
        State now;
        WithPanelWindow([&](BWindow* window) {
            auto* poses = dynamic_cast<kit::PoseView*>(window->FindView("PoseView"));
            auto* bar = dynamic_cast<BScrollBar*>(window->FindView("VScrollBar"));
            ASSERT_TRUE(poses != nullptr && bar != nullptr);
            float min = 0;
            bar->GetRange(&min, &now.barMax);
            now.top = poses->Bounds().top;
            now.barValue = bar->Value();
            now.cursor = poses->Selection().Cursor();
            now.cursorVisible = poses->Bounds().Contains(poses->RowFrame(now.cursor));
            now.rowHeight = poses->RowHeight();
        });
        return now;
    };

    fPerson.Press(std::string(1, char(B_END)));
    State now = state();
    EXPECT_EQ(now.cursor, 99);
    EXPECT_TRUE(now.cursorVisible);
    EXPECT_GT(now.top, 0);
    // At the end the list is scrolled exactly as far as the bar allows, without empty space below
    // the last row.
    EXPECT_EQ(now.top, now.barMax);
    EXPECT_EQ(now.barValue, now.top);

    fPerson.Press(std::string(1, char(B_HOME)));
    now = state();
    EXPECT_EQ(now.cursor, 0);
    EXPECT_EQ(now.top, 0);
    EXPECT_EQ(now.barValue, 0);

    fPerson.Press(std::string(1, char(B_PAGE_DOWN)));
    now = state();
    // How far a page goes depends on the height of the window, so this asks only for more than a
    // few rows.
    EXPECT_GT(now.cursor, 5);
    EXPECT_TRUE(now.cursorVisible);
    EXPECT_EQ(now.barValue, now.top);

    // Back to the top, so that the distance scrolled by the wheel can be measured from 0.
    fPerson.Press(std::string(1, char(B_HOME)));
    const BRect list = fPerson.windows.ViewFrameOnScreen("PoseView");
    // The wheel goes to the view under the pointer, so the pointer has to be over the list first.
    fPerson.mouse.MoveTo(
        BPoint(std::floor((list.left + list.right) / 2), std::floor((list.top + list.bottom) / 2)));
    harness::HeadlessDisplay::Screen().Wheel(0, 2);
    ASSERT_TRUE(fPerson.WaitIdle());
    now = state();
    // Two steps of the wheel at three rows each.
    EXPECT_EQ(now.top, 6 * now.rowHeight);
    EXPECT_EQ(now.barValue, now.top);
}

TEST_F(FilePanelTest, SaveSendsTheFolderAndTheName)
{
    MakePanel(B_SAVE_PANEL);
    fPerson.Type("picture.png"); // the name field has the focus when a save panel shows
    ASSERT_TRUE(fPerson.ClickView("default button"));

    ASSERT_TRUE(fRecorder->WaitForCount(1));
    const BMessage sent = fRecorder->Messages()[0];
    EXPECT_EQ(sent.what, kPanelDone);
    entry_ref directory;
    // A save panel answers with the folder and the name apart, since the file need not exist yet.
    // That is also why "refs" must be missing.
    ASSERT_EQ(sent.FindRef("directory", &directory), B_OK);
    EXPECT_EQ(directory, RefOf(fFolder.Path()));
    std::string name;
    ASSERT_EQ(sent.FindString("name", &name), B_OK);
    EXPECT_EQ(name, "picture.png");
    EXPECT_FALSE(sent.HasData("refs"));
    EXPECT_TRUE(fPerson.WaitIdle());
    EXPECT_FALSE(fPanel->IsShowing());
}

TEST_F(FilePanelTest, KeyboardOnlySaveIntoASubfolder)
{
    fFolder.Folder("sub");
    MakePanel(B_SAVE_PANEL);
    // The name field has the focus; back to the list, down to "sub", Enter opens it, on
    // to the name field, type and press Enter.
    fPerson.Press(std::string(1, char(B_TAB)), B_SHIFT_KEY);
    fPerson.Press(std::string(1, char(B_DOWN_ARROW)));
    fPerson.Press(std::string(1, char(B_ENTER)));
    // Enter in the list goes into the selected folder, even in a save panel, and saves nothing.
    EXPECT_EQ(Folder(), fFolder.Path() + "/sub");
    EXPECT_EQ(fRecorder->Count(), 0u);
    fPerson.Press(std::string(1, char(B_TAB)));
    // The line break at the end stands for Enter, which presses the default button from the name
    // field.
    fPerson.Type("kb.png\n");

    ASSERT_TRUE(fRecorder->WaitForCount(1));
    const BMessage sent = fRecorder->Messages()[0];
    entry_ref directory;
    ASSERT_EQ(sent.FindRef("directory", &directory), B_OK);
    EXPECT_EQ(directory, entry_ref(fFolder.Path(), "sub"));
    std::string name;
    ASSERT_EQ(sent.FindString("name", &name), B_OK);
    EXPECT_EQ(name, "kb.png");
}

TEST_F(FilePanelTest, SavingOverAnExistingNameAsksFirst)
{
    fFolder.File("old.png", "old contents");
    MakePanel(B_SAVE_PANEL);
    fPerson.Type("old.png");
    ASSERT_TRUE(fPerson.ClickView("default button"));

    harness::AlertDriver alerts;
    harness::AlertInfo alert;
    ASSERT_TRUE(alerts.WaitForAlert(&alert));
    EXPECT_EQ(alert.text, "old.png already exists. Do you want to replace it?");
    ASSERT_EQ(alert.buttons.size(), 2u);
    EXPECT_EQ(alert.buttons[0].label, "Cancel");
    EXPECT_EQ(alert.buttons[1].label, "Replace");
    // Declining comes first, because the panel must stay open with the name still in its field.
    // The second round relies on that and only clicks the button again.
    fPerson.Press(std::string(1, char(B_ESCAPE))); // the alert's cancel key
    ASSERT_TRUE(alerts.WaitForNoAlert());
    EXPECT_EQ(fRecorder->Count(), 0u);
    EXPECT_TRUE(fPanel->IsShowing());

    ASSERT_TRUE(fPerson.ClickView("default button"));
    ASSERT_TRUE(alerts.WaitForAlert(&alert, "already exists"));
    fPerson.Press(std::string(1, char(B_ENTER))); // the default button, "Replace"
    ASSERT_TRUE(fRecorder->WaitForCount(1));
    std::string name;
    ASSERT_EQ(fRecorder->Messages()[0].FindString("name", &name), B_OK);
    EXPECT_EQ(name, "old.png");
    // Writing is the receiver's business: the panel leaves the file alone.
    EXPECT_EQ(fFolder.Read("old.png"), "old contents");
}

// `typed` goes into the name field and `explanation` is a part of the alert's text that must
// appear; `name` only labels the test.
struct RefusedName
{
    const char* name;
    const char* typed;
    const char* explanation;
};

class FilePanelRefusedNameTest : public FilePanelTest, public testing::WithParamInterface<RefusedName>
{
};

TEST_P(FilePanelRefusedNameTest, ExplainsAndSendsNothing)
{
    // With this folder in place "a/b.png" would be a usable path, so the refusal must come from
    // the slash and not from a missing folder.
    fFolder.Folder("a");
    MakePanel(B_SAVE_PANEL);
    fPerson.Type(GetParam().typed);
    ASSERT_TRUE(fPerson.ClickView("default button"));

    harness::AlertDriver alerts;
    harness::AlertInfo alert;
    ASSERT_TRUE(alerts.WaitForAlert(&alert));
    EXPECT_NE(alert.text.find(GetParam().explanation), std::string::npos) << alert.text;
    ASSERT_EQ(alert.buttons.size(), 1u);
    EXPECT_EQ(alert.buttons[0].label, "OK");
    fPerson.Press(std::string(1, char(B_ENTER)));
    ASSERT_TRUE(alerts.WaitForNoAlert());
    EXPECT_EQ(fRecorder->Count(), 0u);
    EXPECT_TRUE(fPanel->IsShowing());
    // Typing ".." or a slash must not move the panel to another folder either.
    EXPECT_EQ(Folder(), fFolder.Path());
}

INSTANTIATE_TEST_SUITE_P(Names, FilePanelRefusedNameTest,
    testing::Values(RefusedName {"Empty", "", "type a name"},
        RefusedName {"Slash", "a/b.png", "can't contain \"/\""},
        RefusedName {"OnlySlash", "/", "can't contain \"/\""},
        RefusedName {"DotDot", "..", "can't be used as a file name"}),
    [](const testing::TestParamInfo<RefusedName>& info) { return std::string(info.param.name); });

enum class CancelWay { kButton, kEscape, kCloseBox };

class FilePanelCancelTest : public FilePanelTest, public testing::WithParamInterface<CancelWay>
{
};

TEST_P(FilePanelCancelTest, HidesAndSendsCancelWithTheOldCode)
{
    MakePanel(B_SAVE_PANEL);
    switch (GetParam()) {
    case CancelWay::kButton:
        ASSERT_TRUE(fPerson.ClickView("cancel button"));
        break;
    case CancelWay::kEscape:
        fPerson.Press(std::string(1, char(B_ESCAPE)));
        break;
    case CancelWay::kCloseBox:
        // Sends the window the message that a click on its close box would cause.
        BMessenger(fPanel->Window()).SendMessage(B_QUIT_REQUESTED);
        break;
    }
    ASSERT_TRUE(fRecorder->WaitForCount(1));
    const BMessage sent = fRecorder->Messages()[0];
    EXPECT_EQ(sent.what, uint32(B_CANCEL));
    int32 oldWhat = 0;
    ASSERT_EQ(sent.FindInt32("old_what", &oldWhat), B_OK);
    // The code travels as a signed int32, so it is cast back before the comparison.
    EXPECT_EQ(uint32(oldWhat), kPanelDone);
    EXPECT_TRUE(fPerson.WaitIdle());
    EXPECT_FALSE(fPanel->IsShowing());
    // The panel shows again as it was.
    fPanel->Show();
    EXPECT_TRUE(fPerson.WaitIdle());
    EXPECT_TRUE(fPanel->IsShowing());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FilePanelCancelTest, testing::Values(CancelWay::kButton, CancelWay::kEscape, CancelWay::kCloseBox));

TEST_F(FilePanelTest, UnreadableFolderShowsWhyInTheCount)
{
    // File modes don't hold root back, so the folder below would be listed and the test would say
    // nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    fFolder.Folder("locked");
    fFolder.File("locked/secret");
    ASSERT_EQ(chmod((fFolder.Path() + "/locked").c_str(), 0), 0);
    MakePanel(B_OPEN_PANEL);
    fPanel->SetPanelDirectory((fFolder.Path() + "/locked").c_str());
    // The panel stays in the folder it can't read and explains itself in the count, instead of
    // falling back to another one.
    EXPECT_EQ(Folder(), fFolder.Path() + "/locked");
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(CountText(), "Can't read folder");
    // Going up still works.
    ASSERT_TRUE(fPerson.ClickView("up button"));
    EXPECT_EQ(Folder(), fFolder.Path());
}

TEST_F(FilePanelTest, NoStartFolderMeansHome)
{
    const char* home = getenv("HOME");
    struct stat st
    {
    };
    // Without a usable home folder there is nothing to compare with, so the test is skipped and
    // doesn't fail.
    if (home == nullptr || stat(home, &st) != 0 || !S_ISDIR(st.st_mode))
        GTEST_SKIP() << "no home folder";
    // Made directly and not through MakePanel(), which would pass a start folder.
    fPanel = std::make_unique<BFilePanel>(B_OPEN_PANEL);
    // The variable may spell the path in another way, for example with a slash at its end, so it
    // is normalized before comparing.
    EXPECT_EQ(Folder(), kit::NormalizePath(home));
}

TEST_F(FilePanelTest, AFolderThatIsGoneGivesTheNearestOneAbove)
{
    fFolder.Folder("sub/deeper");
    // Neither "nothing" nor "here" exists, so the panel has to climb two steps to reach "sub".
    const entry_ref missing(fFolder.Path() + "/sub/nothing", "here");
    fPanel = std::make_unique<BFilePanel>(B_OPEN_PANEL, nullptr, &missing);
    EXPECT_EQ(Folder(), fFolder.Path() + "/sub");

    fPanel->SetPanelDirectory((fFolder.Path() + "/sub/deeper").c_str());
    fPanel->Show();
    ASSERT_TRUE(fPerson.WaitIdle());
    fPanel->Hide();
    // Removed while the panel is hidden, so it can notice the loss only when it shows again.
    // rmdir() works because the folder is empty.
    ASSERT_EQ(rmdir((fFolder.Path() + "/sub/deeper").c_str()), 0);
    fPanel->Show(); // reads the folder again
    ASSERT_TRUE(fPerson.WaitIdle());
    EXPECT_EQ(Folder(), fFolder.Path() + "/sub");
    EXPECT_EQ(FolderFieldText(), fFolder.Path() + "/sub");
}

TEST_F(FilePanelTest, APanelOutlivingTheApplicationIsHarmless)
{
    fFolder.File("a.txt");
    MakePanel(B_OPEN_PANEL);
    ASSERT_TRUE(fRunner->Stop()); // closes every window, the panel's too
    EXPECT_FALSE(fPanel->IsShowing());
    fPanel->Show();
    fPanel->SetPanelDirectory("/");
    // Filled with a made-up place beforehand, so that an empty ref afterwards proves the call
    // cleared it and didn't just return.
    entry_ref directory("/somewhere", "else");
    fPanel->GetPanelDirectory(&directory);
    EXPECT_EQ(directory, entry_ref());
    // Destroyed here and not in TearDown(), so that deleting a panel whose window is already gone
    // is plainly part of the test.
    fPanel.reset();
}

// Lets folders and PNG images through and notes each entry with the type it was given, for example
// "drop.txt=text/plain". The notes are taken before the decision, so refused entries are recorded
// too.
class PngFilter : public BRefFilter
{
public:
    bool Filter(const entry_ref* ref, BNode* node, struct stat* st, const char* mimeType) override
    {
        types.push_back(ref->name + "=" + mimeType);
        return S_ISDIR(st->st_mode) || std::string(mimeType) == "image/png";
    }
    std::vector<std::string> types;
};

TEST_F(FilePanelTest, FilterDecidesWhatIsListed)
{
    for (const char* name : {"keep.png", "SHOUT.PNG", "drop.txt"})
        fFolder.File(name);
    fFolder.Folder("dir");
    PngFilter filter;
    MakePanel(B_OPEN_PANEL, true, 0, &filter);
    // "SHOUT.PNG" comes after "keep.png", so sorting ignores case; by character codes the capital
    // S would come first.
    EXPECT_EQ(Listed(), (std::vector<std::string> {"dir", "keep.png", "SHOUT.PNG"}));
    EXPECT_EQ(CountText(), "3 items");
    std::vector<std::string> types;
    WithPanelWindow([&](BWindow*) { types = filter.types; }); // the filter runs under the window's lock
    EXPECT_NE(std::find(types.begin(), types.end(), "dir=application/x-vnd.Be-directory"), types.end());
    EXPECT_NE(std::find(types.begin(), types.end(), "drop.txt=text/plain"), types.end());
    EXPECT_NE(std::find(types.begin(), types.end(), "SHOUT.PNG=image/png"), types.end());
    // Without a filter the text file is listed too, which makes four. It also detaches the filter,
    // which is a local and is gone before TearDown() destroys the panel.
    fPanel->SetRefFilter(nullptr);
    EXPECT_EQ(Listed().size(), 4u);
}

} // namespace
