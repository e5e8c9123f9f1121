/*
 * Answers questions about windows on a session's X server, partly over an Xlib connection of its
 * own and partly by running xdotool through the session. Stacking, owner and atom properties are
 * read directly with Xlib, and a close request is sent the same way; alerts are searched for with
 * xdotool. Window ids are plain numbers that pass freely between the two ways. The Xlib queries
 * need the connection to be open, and the session must outlive this object.
 */
#include "WindowFacts.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sstream>

namespace e2e {

namespace {

    // The child of the root that holds `window` (the window itself without a manager).
    Window TopLevel(Display* display, Window window)
    {
        // A manager may put the window inside a frame, so this climbs until the parent is the
        // root: with one frame, the second round returns the frame. The bound ends the climb in
        // any case, with 0 for no answer.
        for (int depth = 0; depth < 16; depth++) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, window, &root, &parent, &children, &count))
                return 0;
            // Xlib allocates the list of children, and it must be freed even though only the
            // parent matters here.
            if (children != nullptr)
                XFree(children);
            if (parent == root)
                return window;
            window = parent;
        }
        return 0;
    }

} // namespace

WindowFacts::WindowFacts(const XSession& session)
    : fSession(session)
    , fDisplay(XOpenDisplay(session.Display().c_str()))
{
}

WindowFacts::~WindowFacts()
{
    if (fDisplay != nullptr)
        XCloseDisplay(fDisplay);
}

int WindowFacts::StackingPlace(unsigned long window) const
{
    const Window top = TopLevel(fDisplay, window);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree lists children from the bottom of the stack to the top, so a greater index means
    // a higher window. Only siblings compare, hence the top-level window rather than the one asked
    // for.
    if (top == 0 || !XQueryTree(fDisplay, DefaultRootWindow(fDisplay), &root, &parent, &children, &count))
        return -1;
    int place = -1;
    for (unsigned int i = 0; i < count; i++) {
        if (children[i] == top)
            place = int(i);
    }
    if (children != nullptr)
        XFree(children);
    return place;
}

unsigned long WindowFacts::TransientFor(unsigned long window) const
{
    Window owner = 0;
    if (!XGetTransientForHint(fDisplay, window, &owner))
        return 0;
    return owner;
}

std::vector<std::string> WindowFacts::Atoms(unsigned long window, const std::string& property) const
{
    std::vector<std::string> names;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(fDisplay, property.c_str(), False);
    // The length 64 counts 32-bit units, so at most 64 atoms are read. A property of another type
    // yields no items.
    if (XGetWindowProperty(
            fDisplay, window, name, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data)
            != Success
        || data == nullptr) {
        return names;
    }
    // Xlib hands out format 32 data as an array of longs, whatever their width, which is why the
    // cast to Atom fits.
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; i++) {
        char* text = XGetAtomName(fDisplay, atoms[i]);
        names.push_back(text != nullptr ? text : "");
        if (text != nullptr)
            XFree(text);
    }
    XFree(data);
    return names;
}

void WindowFacts::SendDeleteWindow(unsigned long window) const
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(fDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(fDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(fDisplay, window, False, NoEventMask, &event);
    // XSendEvent only queues the request; XSync pushes it out and waits until the server has
    // handled it.
    XSync(fDisplay, False);
}

std::vector<unsigned long> WindowFacts::Alerts() const
{
    std::vector<unsigned long> alerts;
    std::istringstream ids(fSession.X("xdotool search --onlyvisible --classname '^gyrelle$' 2>/dev/null"));
    std::string id;
    while (std::getline(ids, id)) {
        // An alert is a visible window of this class with an empty title, for which xdotool prints
        // just the line end. A failed call prints nothing and so doesn't count.
        if (fSession.X("xdotool getwindowname " + id + " 2>/dev/null") == "\n")
            alerts.push_back(std::stoul(id));
    }
    return alerts;
}

} // namespace e2e
