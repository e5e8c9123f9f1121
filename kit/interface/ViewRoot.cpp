/*
 * Ties a view tree to a window or a bitmap: the constructors attach a hidden root view, the
 * destructor detaches it, and painting and hit-testing go to BView's private tree walks.
 */
#include "ViewRoot.h"

namespace kit {

ViewRoot::ViewRoot(BRect bounds, BWindow& window, WindowPort& port, DrawingTarget& target)
    : BView(bounds, nullptr, B_FOLLOW_ALL, B_WILL_DRAW)
{
    fIsRoot = true;
    _Attach(Attachment {&window, nullptr, &target, &port, nullptr});
}

ViewRoot::ViewRoot(BRect bounds, BBitmap& bitmap, DrawingTarget& target, LockOwner& lockOwner)
    : BView(bounds, nullptr, B_FOLLOW_ALL, B_WILL_DRAW)
{
    fIsRoot = true;
    _Attach(Attachment {nullptr, &bitmap, &target, nullptr, &lockOwner});
}

ViewRoot::~ViewRoot()
{
    // False leaves out the detach hooks.
    _Detach(false);
}

void ViewRoot::Paint(BRect rect)
{
    _Paint(rect, true);
}

BView* ViewRoot::ViewAt(BPoint where) const
{
    return _TopViewAt(this, where);
}

} // namespace kit
