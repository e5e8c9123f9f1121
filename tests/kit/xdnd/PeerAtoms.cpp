/*
 * Interns the atom names a drag and drop peer needs on one display connection, and turns atoms
 * back into text.
 */
#include "PeerAtoms.h"

// Get uses fDisplay, so that field has to stay declared ahead of the atoms.
PeerAtoms::PeerAtoms(Display* display)
    : fDisplay(display)
    , aware(Get("XdndAware"))
    , proxy(Get("XdndProxy"))
    , enter(Get("XdndEnter"))
    , position(Get("XdndPosition"))
    , status(Get("XdndStatus"))
    , leave(Get("XdndLeave"))
    , drop(Get("XdndDrop"))
    , finished(Get("XdndFinished"))
    , selection(Get("XdndSelection"))
    , typeList(Get("XdndTypeList"))
    , actionCopy(Get("XdndActionCopy"))
    , directSave(Get("XdndDirectSave0"))
    , uriList(Get("text/uri-list"))
    , textPlain(Get("text/plain"))
    , targets(Get("TARGETS"))
    , incr(Get("INCR"))
    , data(Get("PEER_DATA"))
{
}

std::string PeerAtoms::Name(Atom atom) const
{
    // None is no real atom, and XGetAtomName would raise an X error for it.
    if (atom == None)
        return "None";
    char* name = XGetAtomName(fDisplay, atom);
    std::string result = name != nullptr ? name : "";
    if (name != nullptr)
        XFree(name);
    return result;
}
