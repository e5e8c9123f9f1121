/*
 * Turns the protocol's atom names into the numbers this display uses, with one XInternAtoms call
 * for the whole table instead of one call per name. The constructor then spreads the results over
 * the members.
 */
#include "XdndAtoms.h"

namespace server {

XdndAtoms::XdndAtoms(Display* display)
{
    char* names[] = {
        const_cast<char*>("XdndAware"),
        const_cast<char*>("XdndProxy"),
        const_cast<char*>("XdndEnter"),
        const_cast<char*>("XdndPosition"),
        const_cast<char*>("XdndStatus"),
        const_cast<char*>("XdndLeave"),
        const_cast<char*>("XdndDrop"),
        const_cast<char*>("XdndFinished"),
        const_cast<char*>("XdndSelection"),
        const_cast<char*>("XdndTypeList"),
        const_cast<char*>("XdndActionCopy"),
        const_cast<char*>("XdndDirectSave0"),
        const_cast<char*>("text/uri-list"),
        const_cast<char*>("text/plain"),
        const_cast<char*>("TARGETS"),
        const_cast<char*>("INCR"),
        const_cast<char*>("DELETE"),
        const_cast<char*>("NULL"),
        const_cast<char*>("_GYRELLE_XDND_DROP"),
    };
    constexpr int kCount = sizeof(names) / sizeof(names[0]);
    Atom atoms[kCount] = {};
    XInternAtoms(display, names, kCount, False, atoms);
    // Entry i receives the atom of names[i], so both tables must keep the same order: names[1],
    // XdndProxy, lands in proxy. The assertion below catches a differing length but not two
    // swapped entries.
    Atom* fields[] = {&aware, &proxy, &enter, &position, &status, &leave, &drop, &finished, &selection,
        &typeList, &actionCopy, &directSave, &uriList, &textPlain, &targets, &incr, &deleteTarget, &null,
        &dropProperty};
    static_assert(sizeof(fields) / sizeof(fields[0]) == kCount);
    for (int i = 0; i < kCount; i++)
        *fields[i] = atoms[i];
}

} // namespace server
