// The demo's controls driven like a person would, through the headless screen.
#include "DemoFixture.h"

#include "ItemListView.h"

#include <Button.h>
#include <CheckBox.h>
#include <DisplayServer.h>
#include <HeadlessDisplay.h>
#include <Idle.h>
#include <MenuField.h>
#include <OS.h>
#include <RadioButton.h>
#include <ScrollBar.h>
#include <Slider.h>
#include <StringView.h>
#include <TextControl.h>

#include <cmath>

namespace {

// Real key, mouse and wheel input goes to the demo's controls, and the tests then check values,
// focus, message counts and sometimes pixels. Input is sent through the person's drivers, the test
// waits until the program is idle, and the helpers then read the controls with the window locked.
// Because the demo starts afresh for each test, message counts include what it sent while
// starting, such as one kMsgPenRed. Within a test the steps build on one another, so moving one
// changes the values and counts expected later.
std::string Key(uint8 byte)
{
    // Keys such as B_ENTER and B_LEFT_ARROW are single byte codes, so each becomes a string of
    // length one, the form in which the keyboard driver takes them.
    return std::string(1, char(byte));
}

// Rounds down to a whole pixel: edges at 10 and 21 give 15, not 15.5.
BPoint Centre(BRect rect)
{
    return BPoint(std::floor((rect.left + rect.right) / 2), std::floor((rect.top + rect.bottom) / 2));
}

class ControlsDemo : public DemoFixture
{
protected:
    // Values of red, green and blue in that order, read under one lock so that they belong to the
    // same moment. With red selected the result is {1, 0, 0}.
    std::vector<int32> PenValues()
    {
        std::vector<int32> values;
        WithWindow([&](ControlsWindow* w) {
            values = {w->redButton->Value(), w->greenButton->Value(), w->blueButton->Value()};
        });
        return values;
    }
    std::string Text(const char* field)
    {
        std::string text;
        // The cast is unchecked, so the name must belong to a BTextControl. The menu field
        // "shape", for example, cannot be read this way.
        person.windows.WithView(field, [&](BView* view) { text = static_cast<BTextControl*>(view)->Text(); });
        return text;
    }
    int32 SliderValue()
    {
        // The slider runs from 1 to 10, so 0 shows that the value was not read.
        int32 value = 0;
        WithWindow([&](ControlsWindow* w) { value = w->widthSlider->Value(); });
        return value;
    }
    // Moves the focus without a click, so the control is neither pressed nor toggled on the way
    // and the message counts stay as they were.
    void Focus(const std::function<BView*(ControlsWindow*)>& which)
    {
        WithWindow([&](ControlsWindow* w) { which(w)->MakeFocus(true); });
    }
    // A point of the slider's bar, in screen coordinates, `fraction` of the way along it.
    BPoint SliderPoint(float fraction)
    {
        BPoint point;
        WithWindow([&](ControlsWindow* w) {
            // The range 1 to 10 has nine steps, so value v lies at (v - 1) / 9 of the bar: 7 is at
            // 6/9. A fraction above 1 gives a point beyond the bar's end, which the dragging test
            // uses.
            const BRect bar = w->widthSlider->BarFrame();
            point = w->widthSlider->ConvertToScreen(BPoint(
                std::round(bar.left + fraction * bar.Width()), std::floor((bar.top + bar.bottom) / 2)));
        });
        return point;
    }
};

TEST_F(ControlsDemo, SpaceBarBeforeTheWindowRanSelectedRedAndQueuedItsCommand)
{
    EXPECT_EQ(PenValues(), (std::vector<int32> {1, 0, 0}));
    std::vector<uint32> received;
    // Compares the whole list and not just a count, so an extra message during startup would fail
    // too.
    WithWindow([&](ControlsWindow* w) { received = w->Received(); });
    EXPECT_EQ(received, std::vector<uint32> {ControlsWindow::kMsgPenRed});

    Focus([](ControlsWindow* w) { return w->greenButton; });
    person.Press(" ");
    EXPECT_EQ(PenValues(), (std::vector<int32> {0, 1, 0}));
    EXPECT_EQ(Count(ControlsWindow::kMsgPenGreen), 1);
    // Up moves the focus back to Red; the space bar selects it.
    person.Press(Key(B_UP_ARROW));
    person.Press(" ");
    EXPECT_EQ(PenValues(), (std::vector<int32> {1, 0, 0}));
    // One message from the start and one from the space bar just now.
    EXPECT_EQ(Count(ControlsWindow::kMsgPenRed), 2);
}

struct RadioCase
{
    // Name of the view to click.
    const char* click;
    // Expected values of red, green and blue after the click.
    std::vector<int32> values;
    uint32 command; // 0: none sent
};

void PrintTo(const RadioCase& c, std::ostream* out)
{
    *out << "click " << c.click;
}

class RadioClick : public ControlsDemo, public testing::WithParamInterface<RadioCase>
{
};

TEST_P(RadioClick, TurnsOffTheOthersOfTheGroup)
{
    ASSERT_TRUE(person.ClickView(GetParam().click, ControlsWindow::kTitle));
    EXPECT_EQ(PenValues(), GetParam().values);
    // Red was already selected at the start and had sent one message, so its click brings the
    // count to 2, while green's is its first. A command of 0 stands for the disabled button and
    // checks that blue sent nothing.
    if (GetParam().command != 0)
        EXPECT_EQ(Count(GetParam().command), GetParam().command == ControlsWindow::kMsgPenRed ? 2 : 1);
    else
        EXPECT_EQ(Count(ControlsWindow::kMsgPenBlue), 0);
}

// Each case starts with red on. The red case therefore clicks the button that is already selected:
// the values stay the same, yet the command is sent again.
INSTANTIATE_TEST_SUITE_P(Controls, RadioClick,
    testing::Values(RadioCase {"green", {0, 1, 0}, ControlsWindow::kMsgPenGreen},
        RadioCase {"red", {1, 0, 0}, ControlsWindow::kMsgPenRed},
        // Disabled: the click changes nothing.
        RadioCase {"blue", {1, 0, 0}, 0}));

TEST_F(ControlsDemo, EnterPressesTheDefaultButtonUnlessAnotherButtonHasTheFocus)
{
    bool isDefault = false;
    WithWindow([&](ControlsWindow* w) {
        // The button and the window each keep their own idea of the default, so both must agree.
        isDefault = w->applyButton->IsDefault() && w->DefaultButton() == w->applyButton;
    });
    EXPECT_TRUE(isDefault);
    ASSERT_TRUE(person.ClickView("name", ControlsWindow::kTitle));
    person.Press(Key(B_ENTER));
    // A check box with the focus does not take Enter: the key still reaches Apply and the box
    // stays as it is.
    Focus([](ControlsWindow* w) { return w->snapBox; });
    person.Press(Key(B_ENTER));
    // One Apply from the text field and one from the check box.
    EXPECT_EQ(Count(ControlsWindow::kMsgApply), 2);
    EXPECT_EQ(Count(ControlsWindow::kMsgSnapBox), 0);
    std::string status;
    WithWindow([&](ControlsWindow* w) { status = w->status->Text(); });
    EXPECT_EQ(status, "Applied Gyrelle");

    // A focused button takes Enter for itself, so Reset is sent and the count of Apply stays at 2.
    Focus([](ControlsWindow* w) { return w->resetButton; });
    person.Press(Key(B_ENTER));
    EXPECT_EQ(Count(ControlsWindow::kMsgReset), 1);
    EXPECT_EQ(Count(ControlsWindow::kMsgApply), 2);
}

TEST_F(ControlsDemo, ButtonInvokesOnlyWhenReleasedInside)
{
    BRect reset = person.windows.ViewFrameOnScreen("reset", ControlsWindow::kTitle);
    // The press lands inside the button and the release 40 pixels beyond its lower right corner,
    // so the button must give up the click.
    person.mouse.Drag(Centre(reset), BPoint(reset.right + 40, reset.bottom + 40), 4);
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(Count(ControlsWindow::kMsgReset), 0);
    ASSERT_TRUE(person.ClickView("reset", ControlsWindow::kTitle));
    // Still 1 after a full click, which shows that the abandoned press was not sent late.
    EXPECT_EQ(Count(ControlsWindow::kMsgReset), 1);
}

TEST_F(ControlsDemo, CheckBoxTogglesByClickAndSpace)
{
    auto snap = [&] {
        int32 value = -1;
        WithWindow([&](ControlsWindow* w) { value = w->snapBox->Value(); });
        return value;
    };
    EXPECT_EQ(snap(), B_CONTROL_OFF);
    ASSERT_TRUE(person.ClickView("snap", ControlsWindow::kTitle));
    EXPECT_EQ(snap(), B_CONTROL_ON);
    Focus([](ControlsWindow* w) { return w->snapBox; });
    person.Press(" ");
    EXPECT_EQ(snap(), B_CONTROL_OFF);
    // One message for the click and one for the space bar.
    EXPECT_EQ(Count(ControlsWindow::kMsgSnapBox), 2);
}

TEST_F(ControlsDemo, TypingAndEditingInATextField)
{
    ASSERT_TRUE(person.ClickView("name", ControlsWindow::kTitle));
    // Selects the whole text, so that typing replaces the name already in the field.
    person.keys.Shortcut('a');
    person.Type("héllo wörld");
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(Text("name"), "héllo wörld");

    // Five characters back over the two-byte ö, select to the end, cut.
    for (int i = 0; i < 5; i++)
        person.keys.Press(Key(B_LEFT_ARROW));
    // With Shift held, End extends the selection from the caret, now before "w", to the end of the
    // text.
    person.keys.Press(Key(B_END), B_SHIFT_KEY);
    person.keys.Shortcut('x');
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(Text("name"), "héllo ");
    EXPECT_EQ(DisplayServer::Default().ClipboardText(), "wörld");

    // Paste at the start; Delete and Backspace take whole characters.
    person.keys.Press(Key(B_HOME));
    // The text becomes "wörldhéllo " with the caret after the "d". Delete takes the "h", three
    // steps left put the caret after "ö", and Backspace removes both bytes of that letter, leaving
    // "wrldéllo ".
    person.keys.Shortcut('v');
    person.keys.Press(Key(B_DELETE));
    for (int i = 0; i < 3; i++)
        person.keys.Press(Key(B_LEFT_ARROW));
    person.keys.Press(Key(B_BACKSPACE));
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(Text("name"), "wrldéllo ");
    int32 caret = -1;
    person.windows.WithView("name", [&](BView* v) { caret = static_cast<BTextControl*>(v)->CaretOffset(); });
    EXPECT_EQ(caret, 1); // after "w", counted in bytes
    // Each edit is reported as a change, but the field's own message waits until the edited field
    // loses the focus.
    EXPECT_GT(Count(ControlsWindow::kMsgNameChanged), 0);
    EXPECT_EQ(Count(ControlsWindow::kMsgName), 0);

    // Leaving the edited field sends its message.
    person.Press(Key(B_TAB));
    EXPECT_EQ(Count(ControlsWindow::kMsgName), 1);
}

TEST_F(ControlsDemo, MouseSelectsTextAndTabMovesTheFocus)
{
    BRect field = person.windows.ViewFrameOnScreen("name", ControlsWindow::kTitle);
    // From the start of the text (just right of the divider) to the far right.
    person.mouse.Drag(BPoint(field.left + 62, Centre(field).y), BPoint(field.right - 2, Centre(field).y), 6);
    ASSERT_TRUE(person.WaitIdle());
    int32 start = -1;
    int32 end = -1;
    person.windows.WithView(
        "name", [&](BView* v) { static_cast<BTextControl*>(v)->GetSelection(&start, &end); });
    EXPECT_EQ(start, 0);
    // Offsets count bytes; the seven letters of "Gyrelle" take one byte each, so a full selection
    // ends at 7.
    EXPECT_EQ(end, int32(std::string("Gyrelle").size()));

    // The disabled field is skipped.
    person.Press(Key(B_TAB));
    // Tab goes from the name field past the locked one to the shape field.
    bool shapeFocused = false;
    WithWindow([&](ControlsWindow* w) {
        shapeFocused = w->CurrentFocus() == reinterpret_cast<BView*>(w->shapeField);
    });
    EXPECT_TRUE(shapeFocused);
}

TEST_F(ControlsDemo, DisabledFieldRefusesFocusAndInput)
{
    ASSERT_TRUE(person.ClickView("locked", ControlsWindow::kTitle));
    person.Type("abc");
    person.Press(Key(B_BACKSPACE));
    EXPECT_EQ(Text("locked"), "read only");
    // Starts as true, so the check below fails if the window could not be asked.
    bool focused = true;
    WithWindow([&](ControlsWindow* w) { focused = w->lockedField->IsFocus(); });
    EXPECT_FALSE(focused);
    // Even typed at directly, it stays as it is.
    WithWindow([](ControlsWindow* w) { w->lockedField->KeyDown("x", 1); });
    EXPECT_EQ(Text("locked"), "read only");
}

TEST_F(ControlsDemo, SliderFollowsTheKeys)
{
    Focus([](ControlsWindow* w) { return w->widthSlider; });
    // The slider starts at 1 and each step continues from the one before, so the order matters. Of
    // the eight keys, Right at 10 and Left at 1 have no effect, which leaves six messages.
    const struct
    {
        uint8 key;
        int32 value;
    } steps[] = {{B_RIGHT_ARROW, 2}, {B_UP_ARROW, 3}, {B_END, 10}, {B_RIGHT_ARROW, 10}, {B_LEFT_ARROW, 9},
        {B_DOWN_ARROW, 8}, {B_HOME, 1}, {B_LEFT_ARROW, 1}};
    for (const auto& step : steps) {
        person.Press(Key(step.key));
        // The key's code is printed on failure, since the loop gives no other hint of which step
        // went wrong.
        EXPECT_EQ(SliderValue(), step.value) << int(step.key);
    }
    // One message per change; keys at a limit change nothing.
    EXPECT_EQ(Count(ControlsWindow::kMsgWidth), 6);
}

TEST_F(ControlsDemo, SliderFollowsTheMouse)
{
    // A click on the bar puts the thumb there.
    person.mouse.Click(SliderPoint(6.0f / 9));
    ASSERT_TRUE(person.WaitIdle());
    // Six of nine steps above the minimum: 1 + 6 = 7.
    EXPECT_EQ(SliderValue(), 7);
    EXPECT_EQ(Count(ControlsWindow::kMsgWidth), 1);

    // Dragging the thumb past the end stops at the maximum, then back to 3.
    person.mouse.Drag(SliderPoint(6.0f / 9), SliderPoint(1.3f), 5);
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(SliderValue(), 10);
    // The drag has to begin where the thumb now is, at the maximum, and ends two steps above the
    // minimum, at 3.
    person.mouse.Drag(SliderPoint(1.0f), SliderPoint(2.0f / 9), 5);
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(SliderValue(), 3);
    // One message for the click and one for each of the two drags. The many values passed during a
    // drag are reported by kMsgWidthChanging instead.
    EXPECT_EQ(Count(ControlsWindow::kMsgWidth), 3);
    EXPECT_GE(Count(ControlsWindow::kMsgWidthChanging), 3);
    float position = -1;
    WithWindow([&](ControlsWindow* w) { position = w->widthSlider->Position(); });
    // Position() is a fraction of the range: (3 - 1) / 9.
    EXPECT_FLOAT_EQ(position, 2.0f / 9);
}

TEST_F(ControlsDemo, SliderTakesTheFocusOnAClickAndInvokesOncePerWheelStep)
{
    // Puts the focus elsewhere first, so that the slider has to take it.
    ASSERT_TRUE(person.ClickView("name", ControlsWindow::kTitle));
    person.mouse.Click(SliderPoint(0));
    ASSERT_TRUE(person.WaitIdle());
    bool focused = false;
    WithWindow([&](ControlsWindow* w) { focused = w->CurrentFocus() == w->widthSlider; });
    EXPECT_TRUE(focused);
    // The click landed on value 1, where the thumb already was, so it moved the focus without
    // sending a message.
    EXPECT_EQ(Count(ControlsWindow::kMsgWidth), 0);

    // By fours from 1: 5, 9, back to 5, 9, then 10 at the maximum, where one more changes nothing.
    WithWindow([](ControlsWindow* w) { w->widthSlider->SetKeyIncrementValue(4); });
    // A negative notch raises the value and a positive one lowers it. The fifth notch would reach
    // 13 and stops at 10; the sixth finds the slider already there.
    for (float notch : {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, -1.0f})
        harness::HeadlessDisplay::Screen().Wheel(0, notch);
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(SliderValue(), 10);
    // One message for each change.
    EXPECT_EQ(Count(ControlsWindow::kMsgWidth), 5);
}

TEST_F(ControlsDemo, LabelsTooLongForTheirPlaceKeepTheirSizeAndAreShortened)
{
    // The three fields have their dividers at 60; their labels fit until they grow.
    const struct
    {
        const char* view;
        const char* word; // the label, and the first word of the longer one
        const char* longer;
    } fields[] = {
        {"name", "Name", "Name of the drawing"},
        {"locked", "Locked", "Locked for good"},
        {"shape", "Shape:", "Shape: of the pen"},
    };
    // Taken while the short labels show. The test compares this picture with a second one instead
    // of expecting exact glyphs.
    const HeadlessImage before = person.screen.Screenshot();
    WithWindow([&](ControlsWindow* w) {
        w->nameField->SetLabel(fields[0].longer);
        w->lockedField->SetLabel(fields[1].longer);
        w->shapeField->SetLabel(fields[2].longer);
    });
    ASSERT_TRUE(person.WaitIdle());
    const HeadlessImage after = person.screen.Screenshot();

    // Counts the pixels of an area, both edges included, that changed between the two screenshots.
    auto differing = [&](BRect area) {
        int32 count = 0;
        for (int32 y = int32(area.top); y <= int32(area.bottom); y++) {
            for (int32 x = int32(area.left); x <= int32(area.right); x++)
                count += before.Pixel(x, y) != after.Pixel(x, y);
        }
        return count;
    };
    for (const auto& field : fields) {
        const BRect frame = person.windows.ViewFrameOnScreen(field.view, ControlsWindow::kTitle);
        float word = 0;
        // Measured with the view's own font, so the border between the old word and the added text
        // follows the font in use.
        person.windows.WithView(field.view, [&](BView* v) { word = v->StringWidth(field.word); });
        const float wordEnd = frame.left + std::ceil(word);
        // The first word is drawn as it was, in the same size; more follows it, and the label
        // still ends short of the divider.
        EXPECT_EQ(differing(BRect(frame.left, frame.top, wordEnd, frame.bottom)), 0) << field.view;
        // Some pixels must change here, otherwise a label that was not redrawn at all would pass
        // the check above.
        EXPECT_GT(differing(BRect(wordEnd + 1, frame.top, frame.left + 55, frame.bottom)), 0) << field.view;
        // The four columns just before the divider at 60 must stay as they were, so a shortened
        // label does not run up to it.
        const BRect gap(frame.left + 56, frame.top, frame.left + 59, frame.bottom);
        EXPECT_EQ(differing(gap), 0) << field.view;
    }
}

TEST_F(ControlsDemo, ScrollBarScrollsItsTarget)
{
    auto top = [&] {
        float value = -1;
        WithWindow([&](ControlsWindow* w) { value = w->list->Bounds().top; });
        return value;
    };
    BRect down;
    BRect knob;
    float max = 0;
    // The frames are converted to screen coordinates here because the mouse works in those, while
    // the scroll bar reports its parts in its own.
    WithWindow([&](ControlsWindow* w) {
        down = w->scrollBar->ConvertToScreen(w->scrollBar->ArrowFrame(false));
        knob = w->scrollBar->ConvertToScreen(w->scrollBar->KnobFrame());
        w->scrollBar->GetRange(nullptr, &max);
    });
    person.mouse.Click(Centre(down));
    ASSERT_TRUE(person.WaitIdle());
    // One click on the lower arrow scrolls the list by exactly one line.
    EXPECT_EQ(top(), ItemListView::kLineHeight);

    // The knob was measured before the arrow was clicked, so one line's scroll must leave its old
    // centre still on the knob. The drag goes far past the end, to test that the value stops at
    // the maximum.
    person.mouse.Drag(Centre(knob), BPoint(Centre(knob).x, knob.bottom + 400), 6);
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(top(), max);
    float value = 0;
    WithWindow([&](ControlsWindow* w) { value = w->scrollBar->Value(); });
    // The bar's value and the list's position must agree at the end of the range.
    EXPECT_EQ(value, max);
}

// Held down, an arrow keeps stepping until it is released; the trough keeps paging until the
// knob reaches the pointer, and goes no further.
TEST_F(ControlsDemo, HeldScrollBarPartsRepeat)
{
    auto value = [&] {
        float v = -1;
        WithWindow([&](ControlsWindow* w) { v = w->scrollBar->Value(); });
        return v;
    };
    BRect down;
    BRect trough;
    float max = 0;
    WithWindow([&](ControlsWindow* w) {
        down = w->scrollBar->ConvertToScreen(w->scrollBar->ArrowFrame(false));
        trough = w->scrollBar->ConvertToScreen(w->scrollBar->TroughFrame());
        w->scrollBar->GetRange(nullptr, &max);
    });

    person.mouse.MoveTo(Centre(down));
    person.mouse.Down();
    // One press alone gives a single step, as a click does, so three lines can only come from
    // repeats while the button is held.
    EXPECT_TRUE(harness::Idle::WaitFor([&] { return value() >= 3 * ItemListView::kLineHeight; }));
    person.mouse.Up();
    ASSERT_TRUE(person.WaitIdle());
    const float released = value();
    // Waits 0.2 seconds, giving a repeat that was still running time to change the value.
    snooze(200000);
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(value(), released) << "stepping went on after the release";

    // Back at the top, the knob lies above the middle of the trough, so the press below lands on
    // the trough and pages down.
    WithWindow([&](ControlsWindow* w) { w->scrollBar->SetValue(0); });
    const BPoint middle(Centre(trough).x, trough.top + trough.Height() / 2);
    person.mouse.MoveTo(middle);
    person.mouse.Down();
    auto knobReached = [&] {
        bool reached = false;
        WithWindow([&](ControlsWindow* w) {
            // The knob has reached the pointer once its lower edge is level with it or below. It
            // is measured afresh on each poll, because the knob moves with every page.
            reached = w->scrollBar->ConvertToScreen(w->scrollBar->KnobFrame()).bottom >= middle.y;
        });
        return reached;
    };
    EXPECT_TRUE(harness::Idle::WaitFor(knobReached));
    // The button stays down for another 0.2 seconds after the knob arrives, so paging that failed
    // to stop would show in the value.
    snooze(200000);
    person.mouse.Up();
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_GT(value(), 0);
    // The pointer is at the middle of the trough, so paging that stops there leaves the value
    // short of the maximum.
    EXPECT_LT(value(), max) << "paging went past the pointer";
}

TEST_F(ControlsDemo, ControlsTakeTheirNaturalHeightWithTheTopKept)
{
    WithWindow([](ControlsWindow* w) {
        // Frames were given with their bottom above their top.
        EXPECT_EQ(w->nameField->Frame().top, 30);
        EXPECT_EQ(w->applyButton->Frame().top, 320);
        EXPECT_EQ(w->widthSlider->Frame().top, 80);
        EXPECT_EQ(w->applyButton->Frame().left, 360);
        // Only the height is adjusted: left and right stay at 360 and 450.
        EXPECT_EQ(w->applyButton->Frame().right, 450);
        for (BView* view : std::initializer_list<BView*> {w->nameField, w->applyButton, w->widthSlider}) {
            float width = 0;
            float height = 0;
            view->GetPreferredSize(&width, &height);
            EXPECT_GT(height, 10);
            // The lower limit above rules out an empty height; this line then ties the real frame
            // to the preferred one.
            EXPECT_EQ(view->Frame().Height(), height);
        }
        // The slider grew with its labels and marks, so the box holds it.
        EXPECT_GT(w->widthSlider->Frame().Height(), 40);
        // Frame() is in the parent's coordinates, so its bottom can be compared directly with the
        // parent's bounds.
        EXPECT_LT(w->widthSlider->Frame().bottom, w->widthSlider->Parent()->Bounds().bottom);
    });
}

} // namespace
