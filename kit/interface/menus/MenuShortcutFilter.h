// MenuShortcutFilter: lets a window's menu bar take the keys that belong to it before the
// window routes them: Ctrl shortcuts of its items, and F10, which opens the bar from the
// keyboard.
#pragma once

#include <MessageFilter.h>

class BMenuBar;

namespace kit {

// Installed as a common filter of the menu bar's window while the bar is attached.
class MenuShortcutFilter : public BMessageFilter
{
public:
    explicit MenuShortcutFilter(BMenuBar* bar);

    virtual filter_result Filter(BMessage* message, BHandler** target) override;

private:
    BMenuBar* fBar;
};

} // namespace kit
