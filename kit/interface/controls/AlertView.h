// AlertView: the background of an alert window: its icon and its wrapped text.
#pragma once

#include <View.h>

#include <string>
#include <vector>

namespace kit {

enum class AlertIcon { None, Info, Idea, Warning, Stop };

// The icon sits at the top left, the text lines to its right; the alert's buttons are
// children of this view, laid out by the alert below the text.
class AlertView : public BView
{
public:
    static constexpr float kMargin = 12;
    static constexpr float kIconSize = 32;

    AlertView(BRect frame, AlertIcon icon, std::vector<std::string> lines);

    virtual void Draw(BRect updateRect) override;

    // Where the text starts beside an icon, and the distance from one line to the next in
    // the plain font, which the alert lays its text out with.
    static float TextLeft(AlertIcon icon);
    static float LineSpacing();

private:
    void _DrawIcon(BRect frame);

    AlertIcon fIcon;
    std::vector<std::string> fLines;
};

} // namespace kit
