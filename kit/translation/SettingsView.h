// The settings view of a translator: a column of controls, one for each setting (a
// check box for a switch, a slider for a number, a pop-up menu for a choice), under the
// translator's name. Each control changes its setting at once, through the setter it
// was given, so the next save uses it; the view keeps no values of its own. The
// setters must stay valid as long as the view lives (the built-in translators live as
// long as the program).
#pragma once

#include <View.h>

#include <functional>
#include <vector>

class BControl;
class BMenuField;

namespace kit {

struct SettingControl
{
    enum Kind { kSwitch, kNumber, kChoice };

    Kind kind;
    const char* name; // the control's view name
    const char* label;
    int32 minimum; // kNumber: the range
    int32 maximum;
    std::vector<const char*> choices; // kChoice: the items, in order
    std::function<int32()> get; // kSwitch: 0 or 1; kChoice: the index of the item
    std::function<void(int32)> set;
};

class SettingsView : public BView
{
public:
    // The view is as large as its controls need, from (0, 0).
    SettingsView(const char* title, std::vector<SettingControl> settings);

    // What a translator's MakeConfigurationView answers: a new view for the settings in
    // *outView, its size in *outExtent.
    static status_t Make(
        const char* title, std::vector<SettingControl> settings, BView** outView, BRect* outExtent);

    void AttachedToWindow() override;
    void MessageReceived(BMessage* message) override;

    // The message each control sends: its setting's index in "setting", and for a
    // choice the index of the item in "choice".
    static const uint32 kSettingChanged = 'tsCH';

private:
    std::vector<SettingControl> fSettings;
    std::vector<BControl*> fControls; // per setting; nullptr for a choice
    std::vector<BMenuField*> fMenus; // per setting; nullptr for the others
};

} // namespace kit
