/*
 * Turns view names and window titles into screen points, sends mouse or key events, and waits for
 * the program to go idle. The view helpers get their point from _ViewPoint() and send no input
 * when it finds none.
 */
#include "Person.h"

#include <View.h>

#include <cmath>

namespace harness {

// Without an offset the point is the middle of the part of the view that shows, rounded down:
// edges 10 and 19 give 14.
bool Person::_ViewPoint(
    const std::string& viewName, const std::string& windowTitle, const BPoint* offset, BPoint* screenPoint)
{
    BRect frame = windows.ViewFrameOnScreen(viewName, windowTitle);
    if (!frame.IsValid())
        return false;
    if (offset != nullptr) {
        // The offset counts from the corner of the whole view, not of its visible part. With the
        // view's left at 100 and its first 20 pixels cut off, offset 30 gives x = 130, while
        // offset 10 gives 110, which lies outside the visible frame and is refused.
        BRect whole;
        bool found = windows.WithView(
            viewName, [&](BView* view) { whole = view->ConvertToScreen(view->Bounds()); }, windowTitle);
        if (!found)
            return false;
        BPoint point(whole.left + offset->x, whole.top + offset->y);
        if (!frame.Contains(point))
            return false;
        *screenPoint = point;
        return true;
    }
    *screenPoint
        = BPoint(std::floor((frame.left + frame.right) / 2), std::floor((frame.top + frame.bottom) / 2));
    return true;
}

bool Person::ClickView(const std::string& viewName, const std::string& windowTitle)
{
    BPoint point;
    if (!_ViewPoint(viewName, windowTitle, nullptr, &point))
        return false;
    mouse.Click(point);
    // The result is that of the wait, so false can also come after the click was sent.
    return WaitIdle();
}

bool Person::ClickViewAt(const std::string& viewName, BPoint offset, const std::string& windowTitle)
{
    BPoint point;
    if (!_ViewPoint(viewName, windowTitle, &offset, &point))
        return false;
    mouse.Click(point);
    return WaitIdle();
}

bool Person::DoubleClickView(const std::string& viewName, const std::string& windowTitle)
{
    BPoint point;
    if (!_ViewPoint(viewName, windowTitle, nullptr, &point))
        return false;
    mouse.DoubleClick(point);
    return WaitIdle();
}

bool Person::TypeInto(const std::string& viewName, const std::string& text, const std::string& windowTitle)
{
    // The click comes first, and its wait lets the program handle it, focus change included,
    // before the keys arrive.
    if (!ClickView(viewName, windowTitle))
        return false;
    Type(text);
    return true;
}

void Person::Type(const std::string& text)
{
    keys.Type(text);
    WaitIdle();
}

void Person::Press(const std::string& bytes, uint32 modifiers)
{
    keys.Press(bytes, modifiers);
    WaitIdle();
}

void Person::Shortcut(char key, uint32 extraModifiers)
{
    keys.Shortcut(key, extraModifiers);
    WaitIdle();
}

bool Person::ClickInWindow(const std::string& windowTitle, BPoint where)
{
    BRect frame = windows.WindowFrame(windowTitle);
    if (!frame.IsValid())
        return false;
    mouse.Click(BPoint(frame.left + where.x, frame.top + where.y));
    return WaitIdle();
}

} // namespace harness
