// The one EXIF tag a reader of photos must apply: Orientation, which says how the camera
// was held, so that the stored picture is turned upright to be shown.
#pragma once

#include <SupportDefs.h>

#include "PictureBuilder.h"

namespace kit {

// The orientation in the body of an APP1 marker (from "Exif\0\0" on), or as stored when
// the body is not EXIF, has no such tag, or is damaged.
Orientation ExifOrientation(const uint8* body, size_t length);

} // namespace kit
