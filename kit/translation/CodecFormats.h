// The formats whose translators decode and encode through a codec library of their own
// (libpng, libjpeg, libwebp, libtiff, giflib). Each translator is built as a module of its
// own as well, which the program loads only when a picture is first read or written in
// that format (ModuleTranslator); these descriptions let the roster list the formats
// without loading it.
#pragma once

#include "ImageTranslator.h"

namespace kit {

extern const ImageFormat kPNGFormat;
extern const ImageFormat kJPEGFormat;
extern const ImageFormat kWebPFormat;
extern const ImageFormat kTIFFFormat;
extern const ImageFormat kGIFFormat;

} // namespace kit
