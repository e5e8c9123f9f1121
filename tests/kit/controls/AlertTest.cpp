// Alerts answered like a person would, from every kind of calling thread.
#include "DemoFixture.h"

#include <Alert.h>
#include <Button.h>
#include <HeadlessDisplay.h>
#include <StringView.h>

#include <OS.h>

#include <thread>

namespace {

using harness::AlertInfo;

// These tests open alerts from the window's thread, the application's thread, spawned threads and
// a plain std::thread, then answer them by button or key. The usual path is to open an alert, wait
// until the driver sees it, check its AlertInfo, press a button and compare the index that comes
// back. Where the demo window receives the answer, Answer() reads it under the window's lock, so
// the test must first wait for it to arrive. The other tests read the result of Go() or the
// thread's exit value, or measure an alert that is never shown.
class Alerts : public DemoFixture
{
protected:
    int32 Answer()
    {
        // -2 is no button index, so a window that could not be reached cannot pass for button 0 or
        // 1.
        int32 answer = -2;
        WithWindow([&](ControlsWindow* w) { answer = w->LastAlertAnswer(); });
        return answer;
    }
};

TEST_F(Alerts, FromTheWindowsThreadKeepsItsPictureAndAnswersThroughGo)
{
    const BRect frame = Frame();
    // Sampled before the alert opens, to compare with the same point while the window's thread is
    // blocked.
    const rgb_color before = person.screen.PixelAt(BPoint(frame.left + 400, frame.top + 335));
    ASSERT_TRUE(menus.Invoke("Help/About…", ControlsWindow::kTitle));
    AlertInfo alert;
    ASSERT_TRUE(alerts.WaitForAlert(&alert));
    EXPECT_EQ(alert.title, "About");
    EXPECT_EQ(alert.text, "Controls Demo shows every control and menu of the kit.");
    // This has to stop the test on failure, because the next lines index both buttons.
    ASSERT_EQ(alert.buttons.size(), 2u);
    EXPECT_EQ(alert.buttons[0].label, "Cancel");
    EXPECT_EQ(alert.buttons[1].label, "OK");
    EXPECT_FALSE(alert.buttons[0].isDefault);
    EXPECT_TRUE(alert.buttons[1].isDefault);
    EXPECT_LT(alert.buttons[0].frame.right, alert.buttons[1].frame.left);
    // Centred over the calling window.
    EXPECT_NEAR((alert.frame.left + alert.frame.right) / 2, (frame.left + frame.right) / 2, 1);

    // The window's thread waits in Go(), yet the screen still shows its last picture.
    EXPECT_EQ(person.screen.PixelAt(BPoint(frame.left + 400, frame.top + 335)), before);

    ASSERT_TRUE(alerts.Press("OK"));
    EXPECT_TRUE(alerts.WaitForNoAlert());
    // The window's thread must leave Go() and handle the result before its answer and status text
    // can be read.
    ASSERT_TRUE(person.WaitIdle());
    // Buttons count from 0 in the order of their labels: Cancel is 0, OK is 1.
    EXPECT_EQ(Answer(), 1);
    std::string status;
    WithWindow([&](ControlsWindow* w) { status = w->status->Text(); });
    EXPECT_EQ(status, "About: OK");
}

struct KeyCase
{
    uint8 key;
    // Index of the button that the key should press.
    int32 answer;
};

// GoogleTest calls this to print the parameter. Every key but B_ENTER prints as Escape, so a case
// with a third key needs a branch here.
void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << (c.key == B_ENTER ? "Enter" : "Escape");
}

class AlertKeys : public Alerts, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(AlertKeys, EnterPressesTheDefaultAndEscapeTheCancelButton)
{
    // The alert opened here must have its default button at index 1 and its Cancel button at 0 for
    // both cases to hold.
    person.keys.Shortcut('i');
    ASSERT_TRUE(alerts.WaitForAlert());
    // The window's thread waits in Go() with its lock held, so the program is not idle:
    // the key goes in without waiting.
    person.keys.Press(std::string(1, char(GetParam().key)));
    // Once the alert is gone Go() can return and release the window, so waiting for idle works
    // again.
    EXPECT_TRUE(alerts.WaitForNoAlert());
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(Answer(), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Alerts, AlertKeys, testing::Values(KeyCase {B_ENTER, 1}, KeyCase {B_ESCAPE, 0}));

TEST_F(Alerts, FromASpawnedThreadWithoutATitle)
{
    ASSERT_TRUE(menus.Invoke("Help/About from a thread", ControlsWindow::kTitle));
    AlertInfo alert;
    // The second argument picks the alert by a piece of its text, which helps here because the
    // title is empty.
    ASSERT_TRUE(alerts.WaitForAlert(&alert, "thread of its own"));
    EXPECT_EQ(alert.title, "");
    // The window's own thread is free meanwhile.
    ASSERT_TRUE(menus.Invoke("File/New", ControlsWindow::kTitle));
    // The command was handled while the alert was still open, which could not happen if the
    // window's thread were waiting in Go().
    EXPECT_EQ(Count(ControlsWindow::kMsgNew), 1);

    ASSERT_TRUE(alerts.Press("Later"));
    ASSERT_TRUE(person.WaitIdle());
    // The empty action only checks that the window still exists and can be locked.
    EXPECT_TRUE(person.windows.WithWindow(fWindow, [](BWindow*) {}));
    // The answer reaches the window as a message, so the test polls for it before it reads the
    // value.
    EXPECT_TRUE(harness::Idle::WaitFor([&] { return Count(ControlsWindow::kMsgAlertAnswer) == 1; }));
    EXPECT_EQ(Answer(), 0);
}

TEST_F(Alerts, FromTheApplicationsThread)
{
    ASSERT_TRUE(menus.Invoke("Help/About from the application", ControlsWindow::kTitle));
    AlertInfo alert;
    ASSERT_TRUE(alerts.WaitForAlert(&alert, "application's thread"));
    EXPECT_EQ(alert.title, "Application");
    ASSERT_TRUE(alerts.Press("OK"));
    EXPECT_TRUE(harness::Idle::WaitFor([&] { return Count(ControlsWindow::kMsgAlertAnswer) == 1; }));
    // OK has index 0 here, unlike in the About alert, where Cancel comes before it.
    EXPECT_EQ(Answer(), 0);
}

TEST_F(Alerts, FromAThreadOfNoLooperWithWrappedTextAndThreeButtons)
{
    const std::string text = "A long message that cannot fit on one line of the alert, so the alert wraps it "
                             "onto several lines at the spaces between its words.";
    // Written by the other thread and read here only after join(), so the two accesses cannot
    // overlap.
    int32 result = -2;
    std::thread caller([&] {
        // Go() deletes the alert when it returns, so nothing here frees it.
        BAlert* alert
            = new BAlert(nullptr, text.c_str(), "One", "Two", "Three", B_WIDTH_FROM_WIDEST, B_WARNING_ALERT);
        result = alert->Go();
    });
    AlertInfo alert;
    ASSERT_TRUE(alerts.WaitForAlert(&alert, "A long message"));
    ASSERT_EQ(alert.buttons.size(), 3u);
    EXPECT_TRUE(alert.buttons[2].isDefault);
    // As wide as the widest: all three the same.
    EXPECT_EQ(alert.buttons[0].frame.Width(), alert.buttons[1].frame.Width());
    EXPECT_EQ(alert.buttons[1].frame.Width(), alert.buttons[2].frame.Width());
    // Several lines of text push the buttons down.
    EXPECT_GT(alert.buttons[0].frame.top - alert.frame.top, 3 * 14);
    // With no calling window it is centred on the screen.
    const BRect screen = harness::HeadlessDisplay::Screen().Frame();
    EXPECT_NEAR((alert.frame.left + alert.frame.right) / 2, (screen.left + screen.right) / 2, 1);

    ASSERT_TRUE(alerts.Press("Two"));
    caller.join();
    // "Two" is the middle of three buttons, index 1.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(alerts.WaitForNoAlert());
}

// Entry function of the thread to be killed. The 0 is returned only if Go() comes back, so another
// exit value shows that the thread ended inside the wait.
int32 GoAndReturn(void*)
{
    (new BAlert(nullptr, "Waiting to be killed", "OK"))->Go();
    return 0;
}

TEST_F(Alerts, AThreadKilledWhileItWaitsInGoEndsAndLeavesTheAlertOpen)
{
    const thread_id thread = spawn_thread(GoAndReturn, "alert waiter", B_NORMAL_PRIORITY, nullptr);
    ASSERT_GT(thread, 0);
    // spawn_thread() creates the thread suspended; without this call no alert would open.
    ASSERT_EQ(resume_thread(thread), B_OK);
    // The kill must come after the alert is on screen, or the thread could die before it opened
    // one.
    ASSERT_TRUE(alerts.WaitForAlert(nullptr, "Waiting to be killed"));
    EXPECT_EQ(kill_thread(thread), B_OK);
    // Starts as B_OK, so the check for B_INTERRUPTED fails if the exit value is never filled in.
    status_t exitValue = B_OK;
    EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
    EXPECT_EQ(exitValue, B_INTERRUPTED);
    EXPECT_EQ(alerts.OpenAlerts().size(), 1u);
    // The alert outlives the thread that opened it, so it still has to be answered to close.
    ASSERT_TRUE(alerts.Press("OK"));
    EXPECT_TRUE(alerts.WaitForNoAlert());
}

TEST_F(Alerts, AsynchronousGoSendsTheIndexToTheInvoker)
{
    BAlert* alert = new BAlert("Async", "Choose", "No", "Yes");
    // With an invoker Go() returns at once, so this same thread can go on to press the button.
    alert->Go(new BInvoker(new BMessage(ControlsWindow::kMsgAlertAnswer), fWindow));
    ASSERT_TRUE(alerts.WaitForAlert(nullptr, "Choose"));
    ASSERT_TRUE(alerts.Press("No"));
    EXPECT_TRUE(harness::Idle::WaitFor([&] { return Count(ControlsWindow::kMsgAlertAnswer) == 1; }));
    EXPECT_EQ(Answer(), 0);
    EXPECT_TRUE(alerts.WaitForNoAlert());
}

TEST_F(Alerts, ButtonWidthsFollowTheirRule)
{
    struct WidthCase
    {
        button_width rule;
        // Whether the short and the long label get buttons of the same width.
        bool allEqual;
        // Whether the button labelled "A", the narrower one unless both are equal, is at least 75
        // pixels wide.
        bool atLeast75;
    };
    // The usual rule widens "A" to the minimum but lets the long label grow further; the widest
    // rule gives both the long label's width; the label rule leaves "A" below 75.
    const WidthCase cases[] = {{B_WIDTH_AS_USUAL, false, true}, {B_WIDTH_FROM_WIDEST, true, true},
        {B_WIDTH_FROM_LABEL, false, false}};
    for (const WidthCase& c : cases) {
        BAlert* alert = new BAlert("w", "text", "A", "A much longer label", nullptr, c.rule);
        // BRect::Width() is right minus left, one less than the pixels covered: a button from 0 to
        // 74 has width 74 and covers 75.
        const float first = alert->ButtonAt(0)->Frame().Width() + 1;
        const float second = alert->ButtonAt(1)->Frame().Width() + 1;
        EXPECT_EQ(first == second, c.allEqual) << c.rule;
        EXPECT_EQ(first >= 75, c.atLeast75) << c.rule;
        // The third label was nullptr, so there is no third button and its index gives nullptr.
        EXPECT_EQ(alert->ButtonAt(2), nullptr);
        EXPECT_EQ(alert->CountButtons(), 2);
        // Never shown: Quit deletes it at once.
        alert->Quit();
    }
}

} // namespace
