// The settings views: one control per setting, showing the translator's value, and
// changing the setting that the next save uses.
#include <CheckBox.h>
#include <Errors.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <Rect.h>
#include <Slider.h>
#include <TranslatorRoster.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Picture.h"
#include "ReferencePictures.h"
#include "translators/jpeg/JPEGTranslator.h"
#include "translators/png/PNGTranslator.h"
#include "translators/tga/TGATranslator.h"
#include "translators/tiff/TIFFTranslator.h"
#include "translators/webp/WebPTranslator.h"

namespace {

// Makes the settings view and hands it to the caller, who owns it. The tests declare the
// translator before the view, so the view is destroyed first and doesn't outlive the translator it
// changes.
std::unique_ptr<BView> MakeView(BTranslator* translator)
{
    BView* view = nullptr;
    // The size offered. The call has to replace it with the view's real bounds, which the check
    // below compares.
    BRect extent(0, 0, 239, 239);
    EXPECT_EQ(translator->MakeConfigurationView(nullptr, &view, &extent), B_OK);
    EXPECT_NE(view, nullptr);
    if (view != nullptr) {
        EXPECT_EQ(extent, view->Bounds());
        EXPECT_GT(extent.Height(), 20);
    }
    return std::unique_ptr<BView>(view);
}

// What a control sends when the user changes it to value.
void Change(BView* view, const char* name, int32 value)
{
    // No window or message loop is used here, so the steps of a user's change are made by hand:
    // put the control in its new state, then give the view a copy of the control's message.
    BView* child = view->FindView(name);
    ASSERT_NE(child, nullptr) << name;
    if (BMenuField* field = dynamic_cast<BMenuField*>(child)) {
        // For a menu field, value is the index of the item to choose.
        BMenuItem* item = field->Menu()->ItemAt(value);
        ASSERT_NE(item, nullptr);
        item->SetMarked(true);
        BMessage message(*item->Message());
        view->MessageReceived(&message);
        return;
    }
    BControl* control = dynamic_cast<BControl*>(child);
    ASSERT_NE(control, nullptr) << name;
    control->SetValue(value);
    BMessage message(*control->Message());
    view->MessageReceived(&message);
}

// The counterpart of Change: the index of the marked item for a menu field, otherwise the
// control's value, or -1 when the child is missing or is no control.
int32 Shown(BView* view, const char* name)
{
    BView* child = view->FindView(name);
    if (BMenuField* field = dynamic_cast<BMenuField*>(child))
        return field->Menu()->IndexOf(field->Menu()->FindMarked());
    BControl* control = dynamic_cast<BControl*>(child);
    return control != nullptr ? control->Value() : -1;
}

TEST(SettingsViewTest, PNGInterlacingCheckBox)
{
    kit::PNGTranslator png;
    // Set before the view is made, so the check box must start from the translator's value and not
    // from the default of false.
    png.SetSettings({true});
    std::unique_ptr<BView> view = MakeView(&png);
    ASSERT_NE(dynamic_cast<BCheckBox*>(view->FindView("interlaced")), nullptr);
    EXPECT_EQ(Shown(view.get(), "interlaced"), 1);
    Change(view.get(), "interlaced", 0);
    EXPECT_FALSE(png.GetSettings().interlaced);
    std::vector<uint8> file;
    ASSERT_EQ(TranslateBytes(&png, ToStream(ReferencePicture(Reference::kRGB)), B_PNG_FORMAT, &file), B_OK);
    // The written file is checked too: byte 28 is the interlace method in the PNG header.
    EXPECT_EQ(file[28], 0);
}

TEST(SettingsViewTest, JPEGQualitySlider)
{
    kit::JPEGTranslator jpeg;
    std::unique_ptr<BView> view = MakeView(&jpeg);
    BSlider* slider = dynamic_cast<BSlider*>(view->FindView("quality"));
    ASSERT_NE(slider, nullptr);
    // 90 is the quality a new translator starts with, and the slider shows it unscaled.
    EXPECT_EQ(slider->Value(), 90);
    Change(view.get(), "quality", 35);
    EXPECT_EQ(jpeg.GetSettings().quality, 35);
}

TEST(SettingsViewTest, WebPQualitySliderAndLosslessCheckBoxChangeOneSettingEach)
{
    kit::WebPTranslator webp;
    std::unique_ptr<BView> view = MakeView(&webp);
    Change(view.get(), "lossless", 1);
    EXPECT_TRUE(webp.GetSettings().lossless);
    // Both controls change parts of the same settings, so each change must carry the other part
    // over: quality stays 90 here, and lossless stays on below.
    EXPECT_EQ(webp.GetSettings().quality, 90);
    Change(view.get(), "quality", 40);
    EXPECT_EQ(webp.GetSettings().quality, 40);
    EXPECT_TRUE(webp.GetSettings().lossless);
}

TEST(SettingsViewTest, TGARunLengthCheckBox)
{
    kit::TGATranslator tga;
    std::unique_ptr<BView> view = MakeView(&tga);
    EXPECT_EQ(Shown(view.get(), "rle"), 0);
    Change(view.get(), "rle", 1);
    EXPECT_TRUE(tga.GetSettings().rle);
    std::vector<uint8> file;
    ASSERT_EQ(TranslateBytes(&tga, ToStream(ReferencePicture(Reference::kRGB)), B_TGA_FORMAT, &file), B_OK);
    EXPECT_EQ(file[2], 10);
}

TEST(SettingsViewTest, TIFFCompressionMenu)
{
    kit::TIFFTranslator tiff;
    std::unique_ptr<BView> view = MakeView(&tiff);
    BMenuField* field = dynamic_cast<BMenuField*>(view->FindView("compression"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Menu()->CountItems(), 4);
    // The items follow the order none, LZW, Deflate, PackBits, so index 1 is LZW, the default.
    EXPECT_EQ(Shown(view.get(), "compression"), 1);
    Change(view.get(), "compression", 2);
    EXPECT_EQ(tiff.GetSettings().compression, kit::TIFFSettings::kDeflate);
    Change(view.get(), "compression", 0);
    EXPECT_EQ(tiff.GetSettings().compression, kit::TIFFSettings::kNone);
}

// The roster hands out the views of the default translators, whose settings then
// apply to every later save through the roster.
TEST(SettingsViewTest, TheDefaultRostersViewsChangeItsTranslators)
{
    BTranslatorRoster* roster = BTranslatorRoster::Default();
    BView* view = nullptr;
    BRect extent(0, 0, 239, 239);
    // The TGA translator is the seventh.
    ASSERT_EQ(roster->MakeConfigurationView(7, nullptr, &view, &extent), B_OK);
    // The caller owns the view the roster returns. The plain pointer stays usable until the end of
    // the test.
    std::unique_ptr<BView> owned(view);
    Change(view, "rle", 1);
    std::vector<uint8> file;
    ASSERT_EQ(
        TranslateBytes(roster, 0, ToStream(ReferencePicture(Reference::kRGB)), B_TGA_FORMAT, &file), B_OK);
    EXPECT_EQ(file[2], 10);
    // The default roster is shared by the whole process, so the setting is put back for later
    // tests, which also shows that the view works in both directions.
    Change(view, "rle", 0);
    ASSERT_EQ(
        TranslateBytes(roster, 0, ToStream(ReferencePicture(Reference::kRGB)), B_TGA_FORMAT, &file), B_OK);
    EXPECT_EQ(file[2], 2);
}

} // namespace
