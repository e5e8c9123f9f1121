// The X connection and what every part of the X11 backend needs to know about it: the
// visuals frames are shown with, the extensions found, and the atoms used.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "X11Atoms.h"

struct X11Connection
{
    Display* display = nullptr;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr; // TrueColor, 32 bits a pixel, blue in the low byte
    int depth = 24;
    Colormap colormap = 0;
    Visual* argbVisual = nullptr; // depth 32 with alpha, for drag images; may be null
    Colormap argbColormap = 0;
    Atom compositorSelection = 0; // owned while a compositing manager runs
    bool compositing = false; // as last seen, when a drag image window was made
    bool shm = false; // MIT-SHM usable
    int shmCompletion = -1; // event type of ShmCompletion
    bool shape = false; // SHAPE with input shapes
    Window leader = 0; // the client leader every window points to
    X11Atoms atoms {};
};
