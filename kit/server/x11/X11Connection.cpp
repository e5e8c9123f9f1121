/*
 * Asks the X server about MIT-SHM and SHAPE at the first call and answers from the kept result
 * afterwards.
 */
#include "X11Connection.h"

#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>

bool X11Connection::Shm()
{
    if (fShm == Answer::Unasked) {
        fShm = shmAllowed && XShmQueryExtension(display) ? Answer::Yes : Answer::No;
        if (fShm == Answer::Yes)
            shmCompletion = XShmGetEventBase(display) + ShmCompletion;
    }
    return fShm == Answer::Yes;
}

bool X11Connection::Shape()
{
    if (fShape == Answer::Unasked) {
        int event = 0, error = 0, major = 0, minor = 0;
        // Input shapes came with SHAPE 1.1, so version 1.0 counts as No.
        fShape = XShapeQueryExtension(display, &event, &error) && XShapeQueryVersion(display, &major, &minor)
                && (major > 1 || minor >= 1)
            ? Answer::Yes
            : Answer::No;
    }
    return fShape == Answer::Yes;
}
