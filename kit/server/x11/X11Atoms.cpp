/*
 * Each row of the table pairs a member of X11Atoms with its protocol name, and the names go to the
 * X server as one batch. The answers come back in table order and are written through the row's
 * pointer into the member. An atom added to the struct needs a row here too, or Intern leaves it
 * unset.
 */
#include "X11Atoms.h"

#include <string>

void X11Atoms::Intern(Display* display, int screen)
{
    // Screen 0 gives _NET_WM_CM_S0. The string needs a variable of its own because the table keeps
    // its c_str() pointer, which must stay valid until XInternAtoms has read it.
    const std::string compositor = "_NET_WM_CM_S" + std::to_string(screen);
    struct Name
    {
        Atom* atom;
        const char* name;
    };
    const Name names[] = {
        {&wmProtocols, "WM_PROTOCOLS"},
        {&wmDeleteWindow, "WM_DELETE_WINDOW"},
        {&wmTakeFocus, "WM_TAKE_FOCUS"},
        {&wmState, "WM_STATE"},
        {&wmTransientFor, "WM_TRANSIENT_FOR"},
        {&wmClientLeader, "WM_CLIENT_LEADER"},
        {&netWmPing, "_NET_WM_PING"},
        {&netWmName, "_NET_WM_NAME"},
        {&netWmIconName, "_NET_WM_ICON_NAME"},
        {&netWmPid, "_NET_WM_PID"},
        {&netWmIcon, "_NET_WM_ICON"},
        {&netWmWindowType, "_NET_WM_WINDOW_TYPE"},
        {&netWmState, "_NET_WM_STATE"},
        {&netWmStateModal, "_NET_WM_STATE_MODAL"},
        {&netWmTypeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
        {&netWmTypeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {&netWmTypeUtility, "_NET_WM_WINDOW_TYPE_UTILITY"},
        {&netWmTypeDropdownMenu, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"},
        {&netWmTypeDnd, "_NET_WM_WINDOW_TYPE_DND"},
        {&netActiveWindow, "_NET_ACTIVE_WINDOW"},
        {&netSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
        {&motifWmHints, "_MOTIF_WM_HINTS"},
        {&utf8String, "UTF8_STRING"},
        {&clipboard, "CLIPBOARD"},
        {&targets, "TARGETS"},
        {&text, "TEXT"},
        {&incr, "INCR"},
        {&atomPair, "ATOM_PAIR"},
        {&multiple, "MULTIPLE"},
        {&timestamp, "TIMESTAMP"},
        {&gyrelleClipboard, "GYRELLE_CLIPBOARD"},
        {&gyrelleTimestamp, "GYRELLE_TIMESTAMP"},
        {&compositorSelection, compositor.c_str()},
    };
    constexpr int count = sizeof(names) / sizeof(names[0]);
    char* strings[count];
    Atom atoms[count];
    for (int i = 0; i < count; i++)
        strings[i] = const_cast<char*>(names[i].name);
    // False makes the server create the names it does not know yet.
    XInternAtoms(display, strings, count, False, atoms);
    for (int i = 0; i < count; i++)
        *names[i].atom = atoms[i];
}
