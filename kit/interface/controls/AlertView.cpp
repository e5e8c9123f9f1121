/*
 * Paints an alert's background: a round icon drawn from plain shapes, and lines of text that
 * arrive already wrapped. The alert calls the static measuring functions before the view exists,
 * and Draw() uses the same ones, so the text ends where the alert expected when it placed the
 * buttons.
 */
#include "AlertView.h"

#include "ControlLook.h"

#include <Font.h>

#include <cmath>

namespace kit {

AlertView::AlertView(BRect frame, AlertIcon icon, std::vector<std::string> lines)
    : BView(frame, "alert", B_FOLLOW_ALL, B_WILL_DRAW)
    , fIcon(icon)
    , fLines(std::move(lines))
{
    SetViewColor(ControlLook::Panel());
    SetLowColor(ControlLook::Panel());
}

float AlertView::TextLeft(AlertIcon icon)
{
    // 12 without an icon, otherwise 12 + 32 + 12 = 56.
    return icon == AlertIcon::None ? kMargin : kMargin + kIconSize + kMargin;
}

float AlertView::LineSpacing()
{
    font_height height;
    be_plain_font->GetHeight(&height);
    // Rounded up to whole pixels plus a gap of 2: an ascent of 11.2 and a descent of 2.6 give 14 +
    // 2 = 16.
    return std::ceil(height.ascent + height.descent) + 2;
}

void AlertView::_DrawIcon(BRect frame)
{
    rgb_color color;
    switch (fIcon) {
    case AlertIcon::None:
        // Leaves before `color`, which has no value in this case, is read.
        return;
    case AlertIcon::Info:
    case AlertIcon::Idea:
        color = make_color(64, 96, 176);
        break;
    case AlertIcon::Warning:
        color = make_color(224, 160, 0);
        break;
    case AlertIcon::Stop:
        color = make_color(192, 32, 32);
        break;
    }
    ControlLook::FillDisc(this, frame, color);
    ControlLook::StrokeCircle(this, frame, tint_color(color, B_DARKEN_2_TINT));
    // The letter of an information alert, drawn as blocks so that it needs no font.
    SetHighColor(ControlLook::Light());
    // For the frame 12 to 43 this is floor(27.5) = 27, so the stem covers pixels 26 to 29, four
    // wide.
    const float cx = std::floor((frame.left + frame.right) / 2);
    if (fIcon == AlertIcon::Warning || fIcon == AlertIcon::Stop) {
        // An exclamation mark: the long bar, then the dot below it.
        FillRect(BRect(cx - 1, frame.top + 7, cx + 2, frame.bottom - 13));
        FillRect(BRect(cx - 1, frame.bottom - 9, cx + 2, frame.bottom - 6));
    } else {
        // A letter "i": dot, stem, the short serif at its left and the foot. The idea icon is
        // drawn the same way.
        FillRect(BRect(cx - 1, frame.top + 6, cx + 2, frame.top + 9));
        FillRect(BRect(cx - 1, frame.top + 13, cx + 2, frame.bottom - 7));
        FillRect(BRect(cx - 4, frame.top + 13, cx - 2, frame.top + 14));
        FillRect(BRect(cx - 4, frame.bottom - 8, cx + 5, frame.bottom - 7));
    }
}

void AlertView::Draw(BRect updateRect)
{
    if (fIcon != AlertIcon::None)
        _DrawIcon(BRect(kMargin, kMargin, kMargin + kIconSize - 1, kMargin + kIconSize - 1));
    // Needed after the icon, which leaves the high colour set to its light letter.
    SetHighColor(ControlLook::Text());
    const float left = TextLeft(fIcon);
    float baseline = kMargin + ControlLook::Ascent(this);
    for (const std::string& line : fLines) {
        DrawString(line.c_str(), BPoint(left, baseline));
        baseline += LineSpacing();
    }
}

} // namespace kit
