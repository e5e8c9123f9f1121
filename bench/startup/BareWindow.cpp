// The least a program can do to show a window: map one of the given size, painted by the X
// server in the panel grey, and wait to be ended. The start-up benchmark's reference.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 1;
    const unsigned width = unsigned(std::atoi(argv[1])), height = unsigned(std::atoi(argv[2]));
    const int screen = DefaultScreen(display);
    const Window window
        = XCreateSimpleWindow(display, RootWindow(display, screen), 100, 100, width, height, 0, 0, 0xD8D8D8);
    XStoreName(display, window, "Bare window");
    XMapWindow(display, window);
    XFlush(display);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
