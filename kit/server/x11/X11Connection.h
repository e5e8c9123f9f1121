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
    bool compositing = false; // as last seen, when a drag image window was made
    bool shmAllowed = true; // whether MIT-SHM may be used at all
    int shmCompletion = -1; // event type of ShmCompletion, once MIT-SHM is in use
    Window leader = 0; // the client leader every window points to
    X11Atoms atoms {};

    // The extensions are asked about when first needed: every question is a round trip to
    // the X server, and a window's first frame needs neither.
    // MIT-SHM usable, until a segment could not be attached.
    bool Shm();
    void ShmFailed() { fShm = Answer::No; }
    // Whether MIT-SHM was found usable, without asking.
    bool ShmInUse() const { return fShm == Answer::Yes; }
    // SHAPE with input shapes.
    bool Shape();

private:
    enum class Answer { Unasked, Yes, No };
    Answer fShm = Answer::Unasked;
    Answer fShape = Answer::Unasked;
};
