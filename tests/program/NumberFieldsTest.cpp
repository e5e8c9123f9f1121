// The number fields and the pen width slider as users of other X programs handle them: the
// primary selection and the middle button, the slider's focus and wheel, and the labels.
#include <DisplayServer.h>
#include <HeadlessDisplay.h>
#include <Slider.h>
#include <TextControl.h>

#include "ProgramFixture.h"

#include <functional>
#include <iterator>

namespace {

// Where the text of a field starts, in the field's coordinates: the divider and the inset.
constexpr float kTextLeft = 63;

class NumberFieldsTest : public ProgramTest
{
protected:
    BTextControl* Field(const char* name) { return static_cast<BTextControl*>(window->FindView(name)); }
    std::string Text(const char* name)
    {
        return Locked([&] { return std::string(Field(name)->Text()); });
    }
    // A point of the field's text row, `x` pixels from the field's left, on the screen.
    BPoint FieldPoint(const char* name, float x)
    {
        const BRect frame = person.windows.ViewFrameOnScreen(name);
        return BPoint(frame.left + x, std::floor((frame.top + frame.bottom) / 2));
    }
    void MiddleClick(BPoint screen)
    {
        person.mouse.Click(screen, B_TERTIARY_MOUSE_BUTTON);
        ASSERT_TRUE(person.WaitIdle());
    }
    BView* Focus()
    {
        return Locked([&] { return window->CurrentFocus(); });
    }
};

TEST_F(NumberFieldsTest, TextSelectedInOneFieldIsPastedByTheMiddleButtonWhereItFalls)
{
    const struct
    {
        float x; // where the middle button goes down in "int_rad"
        const char* result; // its text afterwards
        int32 caret;
    } cases[] = {
        {kTextLeft, "250200", 3}, // before the first digit
        {95, "200250", 6}, // right of the text
    };
    for (const auto& c : cases) {
        SetFields("250", "200", "100");
        person.mouse.DoubleClick(FieldPoint("main_rad", kTextLeft + 4));
        ASSERT_TRUE(person.WaitIdle());
        ASSERT_EQ(DisplayServer::Default().PrimaryText(), "250");

        MiddleClick(FieldPoint("int_rad", c.x));
        EXPECT_EQ(Text("int_rad"), c.result) << c.x;
        EXPECT_EQ(Focus(), Field("int_rad"));
        EXPECT_EQ(Locked([&] { return Field("int_rad")->CaretOffset(); }), c.caret) << c.x;
        // The field the text came from keeps it, and it stays the primary selection.
        EXPECT_EQ(Text("main_rad"), "250");
        EXPECT_EQ(DisplayServer::Default().PrimaryText(), "250");
    }
}

TEST_F(NumberFieldsTest, EveryWayOfSelectingSetsThePrimarySelection)
{
    const BRect hole = person.windows.ViewFrameOnScreen("hole_pos");
    const float y = std::floor((hole.top + hole.bottom) / 2);
    const struct
    {
        const char* gesture;
        std::function<void()> select;
        const char* selected;
    } cases[] = {
        {"a drag over the digits",
            [&] { person.mouse.Drag(BPoint(hole.left + kTextLeft, y), BPoint(hole.right - 3, y), 4); },
            "432"},
        {"a double click", [&] { person.mouse.DoubleClick(BPoint(hole.left + kTextLeft + 2, y)); }, "432"},
        {"Shift and Left twice",
            [&] {
                person.mouse.Click(BPoint(hole.right - 3, y));
                person.keys.Press(std::string(1, char(B_LEFT_ARROW)), B_SHIFT_KEY);
                person.keys.Press(std::string(1, char(B_LEFT_ARROW)), B_SHIFT_KEY);
            },
            "32"},
        {"Ctrl+A",
            [&] {
                person.mouse.Click(BPoint(hole.right - 3, y));
                person.keys.Shortcut('a');
            },
            "432"},
    };
    for (const auto& c : cases) {
        SetFields("250", "200", "432");
        DisplayServer::Default().SetPrimaryText("before");
        c.select();
        ASSERT_TRUE(person.WaitIdle());
        EXPECT_EQ(DisplayServer::Default().PrimaryText(), c.selected) << c.gesture;
    }
}

TEST_F(NumberFieldsTest, FocusAndPlainClicksLeaveThePrimarySelectionAlone)
{
    DisplayServer::Default().SetPrimaryText("kept");
    // Coming into a field selects its text for typing over; that is no choice of the user's.
    person.mouse.Click(FieldPoint("main_rad", 80));
    person.Press(std::string(1, char(B_TAB)));
    person.keys.Press(std::string(1, char(B_RIGHT_ARROW)));
    ASSERT_TRUE(person.WaitIdle());
    EXPECT_EQ(DisplayServer::Default().PrimaryText(), "kept");
}

TEST_F(NumberFieldsTest, AnotherProgramsSelectionIsPastedAndCleanedButNotIntoADisabledField)
{
    // The headless screen's primary selection stands for another program's here.
    DisplayServer::Default().SetPrimaryText("1\n5");
    MiddleClick(FieldPoint("int_rad", 95));
    EXPECT_EQ(Text("int_rad"), "20015");
    MiddleClick(FieldPoint("sub_rad", 95));
    EXPECT_EQ(Text("sub_rad"), "225");
}

TEST_F(NumberFieldsTest, AClickOnTheSliderGivesItTheKeyboardFocus)
{
    BRect bar;
    BPoint label;
    Locked([&] {
        bar = window->pen_width->ConvertToScreen(window->pen_width->BarFrame());
        label = window->pen_width->ConvertToScreen(BPoint(40, 4));
    });
    const struct
    {
        const char* where;
        BPoint point;
        int32 value; // after the click
    } cases[] = {
        {"its label", label, 1},
        {"its thumb", BPoint(bar.left, std::floor((bar.top + bar.bottom) / 2)), 1},
        {"the bar's middle",
            BPoint(std::floor((bar.left + bar.right) / 2), std::floor((bar.top + bar.bottom) / 2)), 6},
    };
    for (const auto& c : cases) {
        Locked([&] { window->pen_width->SetValue(1); });
        person.mouse.Click(FieldPoint("main_rad", 80));
        ASSERT_TRUE(person.WaitIdle());
        ASSERT_EQ(Focus(), Field("main_rad"));

        person.mouse.Click(c.point);
        ASSERT_TRUE(person.WaitIdle());
        EXPECT_EQ(Focus(), window->pen_width) << c.where;
        EXPECT_EQ(Locked([&] { return window->pen_width->Value(); }), c.value) << c.where;
        // The keys now move the slider, not the field.
        person.Press(std::string(1, char(B_RIGHT_ARROW)));
        EXPECT_EQ(Locked([&] { return window->pen_width->Value(); }), c.value + 1) << c.where;
        EXPECT_EQ(Text("main_rad"), "250");
    }
}

TEST_F(NumberFieldsTest, TheWheelMovesTheSliderByItsKeyIncrement)
{
    BPoint middle;
    Locked([&] {
        const BRect bar = window->pen_width->BarFrame();
        middle = window->pen_width->ConvertToScreen(BPoint(bar.left + 20, bar.top + 2));
    });
    person.mouse.MoveTo(middle);
    const struct
    {
        int32 increment;
        float deltaX, deltaY;
        int32 value; // after the notch, starting from 1
    } steps[] = {
        {1, 0, -1, 2}, // away from the user raises
        {1, 0, -1, 3}, {1, 0, 1, 2}, // towards the user lowers
        {3, 0, -1, 5}, // by the increment of the moment
        {3, 1, 0, 8}, // to the right raises
        {3, 0, -1, 10}, // the limit holds
        {1, 0, -0.5f, 10}, {1, 0, 0.5f, 10}, // half a notch back and forth makes no step
        {1, 0, 0.5f, 10}, {1, 0, 0.5f, 9}, // two halves make one
    };
    for (const auto& step : steps) {
        Locked([&] { window->pen_width->SetKeyIncrementValue(step.increment); });
        harness::HeadlessDisplay::Screen().Wheel(step.deltaX, step.deltaY);
        ASSERT_TRUE(person.WaitIdle());
        EXPECT_EQ(Locked([&] { return window->pen_width->Value(); }), step.value)
            << step.increment << " " << step.deltaX << " " << step.deltaY;
    }
}

// Whether two screenshots show the same pixels inside `area`.
bool SamePixels(const HeadlessImage& a, const HeadlessImage& b, BRect area)
{
    for (int32 y = int32(area.top); y <= int32(area.bottom); y++) {
        for (int32 x = int32(area.left); x <= int32(area.right); x++) {
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
        }
    }
    return true;
}

TEST_F(NumberFieldsTest, TheFourLabelsAreDrawnInOneSizeLeftOfTheirFields)
{
    const char* names[] = {"main_rad", "sub_rad", "int_rad", "hole_pos"};
    const HeadlessImage shown = person.screen.Screenshot();
    // With the dividers far to the right every label fits whole, in the usual size.
    std::vector<float> firstWords;
    Locked([&] {
        for (const char* name : names) {
            const std::string label = Field(name)->Label();
            firstWords.push_back(Field(name)->StringWidth(label.substr(0, label.find(' ')).c_str()));
            Field(name)->SetDivider(200);
        }
    });
    ASSERT_TRUE(person.WaitIdle());
    const HeadlessImage whole = person.screen.Screenshot();

    for (size_t i = 0; i < std::size(names); i++) {
        const BRect frame = person.windows.ViewFrameOnScreen(names[i]);
        // The first word is drawn alike in both, so in the same size.
        EXPECT_TRUE(SamePixels(
            shown, whole, BRect(frame.left, frame.top, frame.left + firstWords[i] + 1, frame.bottom)))
            << names[i];
        // The label leaves a gap of the background before the field's outline at the divider
        // (the rows next to the field's top and bottom are left out: the box above it ends there).
        const BRect gap(frame.left + 56, frame.top + 2, frame.left + 59, frame.bottom - 2);
        for (int32 x = int32(gap.left); x <= int32(gap.right); x++) {
            for (int32 y = int32(gap.top); y <= int32(gap.bottom); y++)
                ASSERT_EQ(shown.Pixel(x, y), shown.Pixel(int32(gap.left), int32(gap.top)))
                    << names[i] << " " << x;
        }
    }
}

} // namespace
