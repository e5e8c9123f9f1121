/*
 * Turns a list of setting descriptions into a column of controls and carries changes back to the
 * setters. The constructor makes one control for each setting, shows the getter's value in it and
 * stacks it under the one before. A setting's index is the link between the parts: it travels in
 * the control's message and selects the entry in the three parallel vectors. Once the view is in a
 * window, AttachedToWindow directs the messages here, and MessageReceived passes the new value to
 * the setter.
 */
#include "SettingsView.h"

#include <CheckBox.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <Slider.h>
#include <StringView.h>

namespace kit {

namespace {

    const float kMargin = 10;
    const float kSpacing = 8;
    const float kWidth = 240;

    // Makes a new message for each use, because the control or menu item it is given to owns and
    // deletes it.
    BMessage* ChangeMessage(int32 setting)
    {
        BMessage* message = new BMessage(SettingsView::kSettingChanged);
        message->AddInt32("setting", setting);
        return message;
    }

    // Places a child under the previous ones, at its preferred height, across the view.
    float Place(BView* parent, BView* child, float top)
    {
        // The result is the top for the next child: one 20 high placed at 10 gives 10 + 20 + 8 =
        // 38.
        float width = 0, height = 0;
        child->GetPreferredSize(&width, &height);
        child->ResizeTo(kWidth - 2 * kMargin, height);
        child->MoveTo(kMargin, top);
        parent->AddChild(child);
        return top + height + kSpacing;
    }

} // namespace

SettingsView::SettingsView(const char* title, std::vector<SettingControl> settings)
    : BView(BRect(0, 0, kWidth - 1, 100), "TranslatorSettings", B_FOLLOW_ALL, B_WILL_DRAW)
    , fSettings(std::move(settings))
{
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    BRect frame(0, 0, kWidth - 2 * kMargin, 20);
    float top = Place(this, new BStringView(frame, "title", title), kMargin);
    for (size_t i = 0; i < fSettings.size(); i++) {
        const SettingControl& setting = fSettings[i];
        BControl* control = nullptr;
        BMenuField* field = nullptr;
        switch (setting.kind) {
        case SettingControl::kSwitch:
            control = new BCheckBox(frame, setting.name, setting.label, ChangeMessage(int32(i)));
            break;
        case SettingControl::kNumber: {
            BSlider* slider = new BSlider(frame, setting.name, setting.label, ChangeMessage(int32(i)),
                setting.minimum, setting.maximum);
            // The slider's ordinary message comes when the knob is let go; this one comes while it
            // is dragged, so the setter follows the movement.
            slider->SetModificationMessage(ChangeMessage(int32(i)));
            control = slider;
            break;
        }
        case SettingControl::kChoice: {
            BPopUpMenu* menu = new BPopUpMenu(setting.name);
            for (size_t c = 0; c < setting.choices.size(); c++) {
                BMessage* message = ChangeMessage(int32(i));
                message->AddInt32("choice", int32(c));
                menu->AddItem(new BMenuItem(setting.choices[c], message));
            }
            // An index with no item gives nullptr here, and then no item starts out marked.
            if (BMenuItem* item = menu->ItemAt(setting.get()))
                item->SetMarked(true);
            field = new BMenuField(frame, setting.name, setting.label, menu);
            field->SetDivider(be_plain_font->StringWidth(setting.label) + 7);
            top = Place(this, field, top);
            break;
        }
        }
        if (control != nullptr) {
            control->SetValue(setting.get());
            top = Place(this, control, top);
        }
        // Both vectors grow for every setting, one of them with nullptr, so that index i means the
        // same setting in all three.
        fControls.push_back(control);
        fMenus.push_back(field);
    }
    // The gap Place left after the last child is exchanged for the bottom margin: a top of 108
    // gives 108 - 8 + 10 = 110.
    ResizeTo(kWidth - 1, top - kSpacing + kMargin);
}

status_t SettingsView::Make(
    const char* title, std::vector<SettingControl> settings, BView** outView, BRect* outExtent)
{
    if (outView == nullptr || outExtent == nullptr)
        return B_BAD_VALUE;
    *outView = new SettingsView(title, std::move(settings));
    *outExtent = (*outView)->Bounds();
    return B_OK;
}

void SettingsView::AttachedToWindow()
{
    BView::AttachedToWindow();
    // A target must already belong to a looper, which is so only after the view has joined a
    // window.
    for (size_t i = 0; i < fSettings.size(); i++) {
        if (fControls[i] != nullptr)
            fControls[i]->SetTarget(this);
        if (fMenus[i] != nullptr) {
            BMenu* menu = fMenus[i]->Menu();
            for (int32 c = 0; BMenuItem* item = menu->ItemAt(c); c++)
                item->SetTarget(this);
        }
    }
}

void SettingsView::MessageReceived(BMessage* message)
{
    int32 index = -1;
    // The sign is tested before the cast, since a negative index would become a huge size_t.
    if (message->what != kSettingChanged || message->FindInt32("setting", &index) != B_OK || index < 0
        || size_t(index) >= fSettings.size()) {
        BView::MessageReceived(message);
        return;
    }
    int32 value = 0;
    if (fControls[size_t(index)] != nullptr)
        value = fControls[size_t(index)]->Value();
    else if (message->FindInt32("choice", &value) != B_OK)
        return;
    fSettings[size_t(index)].set(value);
}

} // namespace kit
