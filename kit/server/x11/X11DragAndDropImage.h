// The picture a drag shows where no compositing manager runs. Without one a window cannot be
// see-through, so a half-transparent drag image is made opaque by blending it, once when the
// drag begins, over what lay under it on the screen then.
#pragma once

#include <SupportDefs.h>

#include <X11/Xlib.h>

#include <vector>

namespace server {

// `bits` holds the picture, `width` x `height` pixels of blue, green, red and alpha, with its
// left-top at (left, top) on the screen of `root`. Returns it blended by its alpha over the
// screen's pixels there, opaque; parts off the screen are blended over black.
std::vector<uint8> BlendOverScreen(
    Display* display, Window root, int left, int top, int width, int height, const std::vector<uint8>& bits);

} // namespace server
