// The look as a person sees it, checked at a few telling pixels; the same picture is the
// screenshot in the documentation (written where CONTROLSDEMO_SHOT says, when it is set).
#include "DemoFixture.h"

#include <Button.h>
#include <HeadlessDisplay.h>
#include <TextControl.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

TEST_F(DemoFixture, TheLookShowsPanelFocusDefaultButtonAndOpenMenus)
{
    ASSERT_TRUE(person.ClickView("name", ControlsWindow::kTitle));
    ASSERT_TRUE(menus.Open("Layers/Red", ControlsWindow::kTitle));
    const BRect window = Frame();
    auto at
        = [&](float x, float y) { return person.screen.PixelAt(BPoint(window.left + x, window.top + y)); };

    EXPECT_EQ(at(4, 360), make_color(216, 216, 216));
    // The focused field wears the blue focus mark on its outline.
    BRect field;
    BRect apply;
    BRect reset;
    WithWindow([&](ControlsWindow* w) {
        field = w->nameField->Frame();
        apply = w->applyButton->Frame();
        reset = w->resetButton->Frame();
    });
    EXPECT_EQ(at(field.right, field.top + 10), ui_color(B_KEYBOARD_NAVIGATION_COLOR));
    // The default button has a second dark outline where a plain button shows its light bevel.
    EXPECT_EQ(at(apply.left + 1, apply.top + 10), ui_color(B_CONTROL_BORDER_COLOR));
    EXPECT_EQ(at(reset.left + 1, reset.top + 10), make_color(255, 255, 255));

    BRect item;
    ASSERT_TRUE(menus.ItemFrame("Layers/Red/Delete layer", &item, ControlsWindow::kTitle));
    EXPECT_GT(
        person.screen.CountPixels(item, ui_color(B_MENU_BACKGROUND_COLOR)), item.Width() * item.Height() / 2);

    const HeadlessImage screen = person.screen.Screenshot();
    HeadlessImage shot;
    shot.width = int32(window.Width()) + 1 + 20;
    shot.height = int32(window.Height()) + 1 + 20;
    shot.bits.resize(size_t(shot.width) * shot.height * 4);
    for (int32 y = 0; y < shot.height; y++) {
        const uint8* from = screen.bits.data()
            + (size_t(window.top - 10 + y) * screen.width + size_t(window.left - 10)) * 4;
        std::copy(from, from + size_t(shot.width) * 4, shot.bits.data() + size_t(y) * shot.width * 4);
    }
    const char* wanted = std::getenv("CONTROLSDEMO_SHOT");
    const std::string path = wanted != nullptr
        ? std::string(wanted)
        : (std::filesystem::temp_directory_path() / ("controlsdemo-" + std::to_string(getpid()) + ".png"))
              .string();
    EXPECT_EQ(HeadlessScreen::WritePng(shot, path), B_OK);
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    if (wanted == nullptr)
        std::filesystem::remove(path);
}

} // namespace
