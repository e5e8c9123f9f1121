// The atoms the test peers use, interned by name on the peer's own connection.
#pragma once

#include <X11/Xlib.h>

#include <string>

struct PeerAtoms
{
    explicit PeerAtoms(Display* display);
    Atom Get(const char* name) const { return XInternAtom(fDisplay, name, False); }
    std::string Name(Atom atom) const;

    Display* fDisplay;
    Atom aware, proxy, enter, position, status, leave, drop, finished, selection, typeList, actionCopy,
        directSave, uriList, textPlain, targets, incr, data;
};
