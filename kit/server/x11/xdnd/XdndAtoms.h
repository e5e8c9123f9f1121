// The atoms the drag-and-drop protocols speak in, interned in one round trip.
#pragma once

#include <X11/Xlib.h>

namespace server {

struct XdndAtoms
{
    explicit XdndAtoms(Display* display);

    Atom aware = None;
    Atom proxy = None;
    Atom enter = None;
    Atom position = None;
    Atom status = None;
    Atom leave = None;
    Atom drop = None;
    Atom finished = None;
    Atom selection = None;
    Atom typeList = None;
    Atom actionCopy = None;
    Atom directSave = None; // XdndDirectSave0: the type, the source's property and the target
    Atom uriList = None; // text/uri-list
    Atom textPlain = None; // text/plain
    Atom targets = None; // TARGETS
    Atom incr = None; // INCR
    Atom deleteTarget = None; // DELETE: a target that moved the data asks the source to drop it
    Atom null = None; // nullptr: the type of the answer to DELETE
    Atom dropProperty = None; // where a drop target has the dropped list put
};

} // namespace server
