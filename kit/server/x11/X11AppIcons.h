// The program's icons as the value of _NET_WM_ICON: the palette icons 'ICON' 101 (32 x 32)
// and 'MICN' 101 (16 x 16) from the resources of the running executable, turned into
// ARGB pixels (B_TRANSPARENT_MAGIC_CMAP8 fully transparent, every other index opaque).
#ifndef GYRELLE_SERVER_X11_APP_ICONS_H
#define GYRELLE_SERVER_X11_APP_ICONS_H

#include <SupportDefs.h>

#include <vector>

class BResources;

class X11AppIcons {
public:
    // The property value for this process, read from /proc/self/exe on the first call and
    // kept for the rest of the process. Empty when the executable has no icons (or no
    // resources at all): its windows then carry no _NET_WM_ICON.
    static const std::vector<unsigned long>& OfThisProcess();

    // The property value for the icons in `resources`: width, height and the pixels row by
    // row of the large icon, then of the small one. An icon that is missing or whose size is
    // not exactly width x height bytes is left out.
    static std::vector<unsigned long> From(BResources& resources);
};

#endif
