/*
 * Defines the constant descriptions from which translators of the codec formats take their names,
 * version and format tables. ModuleTranslator also compares the translator name with the one the
 * loaded module reports, and refuses the module when they differ.
 */
#include "CodecFormats.h"

#include <TranslatorFormats.h>

namespace kit {

// The extern declarations in the header give these const objects external linkage; the last two
// numbers are quality, then capability.
const ImageFormat kPNGFormat = {B_PNG_FORMAT, "image/png", "PNG image", "PNG images",
    "Reads and writes PNG images, interlaced or not.", 100, 0.8f, 0.8f};

const ImageFormat kJPEGFormat = {B_JPEG_FORMAT, "image/jpeg", "JPEG image", "JPEG images",
    "Reads and writes JPEG images; the quality of saved images is a setting.", 100, 0.6f, 0.8f};

const ImageFormat kWebPFormat = {B_WEBP_FORMAT, "image/webp", "WebP image", "WebP images",
    "Reads and writes WebP images, lossy with a quality setting or lossless.", 100, 0.7f, 0.7f};

const ImageFormat kTIFFFormat = {B_TIFF_FORMAT, "image/tiff", "TIFF image", "TIFF images",
    "Reads and writes TIFF images; the compression of saved images is a setting.", 100, 0.7f, 0.6f};

const ImageFormat kGIFFormat = {B_GIF_FORMAT, "image/gif", "GIF image", "GIF images",
    "Reads GIF images (the first picture) and writes them with a palette of up to 256 colours.", 100, 0.5f,
    0.6f};

} // namespace kit
