// ViewRoot: the hidden parent of the top views of a window or a bitmap.
#pragma once

#include <View.h>

namespace kit {

class DrawingTarget;
class LockOwner;
class WindowPort;

// The end of a view tree, which ties the views below it to what they draw into, to the window
// whose looper they join (none in a bitmap) and to the owner of the lock they draw under (a
// bitmap's). Its frame is the target's bounds; no view sees it as a parent.
class ViewRoot final : public BView
{
public:
    // The root of a window's views, or of a bitmap's.
    ViewRoot(BRect bounds, BWindow& window, WindowPort& port, DrawingTarget& target);
    ViewRoot(BRect bounds, BBitmap& bitmap, DrawingTarget& target, LockOwner& lockOwner);
    // The window or the bitmap takes its views off the root first.
    ~ViewRoot() override;

    // Paints the views within `rect` (view units of the target) in the painting order of
    // the BView header: the root's own colour first.
    void Paint(BRect rect);
    // The top-most painted view at `where`, or nullptr.
    BView* ViewAt(BPoint where) const;
};

} // namespace kit
