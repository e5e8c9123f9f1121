// Type codes of the formats the built-in translators handle, and the header of the
// baseline bitmap stream through which every bitmap translator passes.
#pragma once

#include <SupportDefs.h>

enum {
    B_TRANSLATOR_ANY_TYPE = 0,
    // The baseline bitmap format, and the group of every bitmap format.
    B_TRANSLATOR_BITMAP = 'bits',
    B_PNG_FORMAT = 'PNG ',
    B_JPEG_FORMAT = 'JPEG',
    B_WEBP_FORMAT = 'WEBP',
    B_TIFF_FORMAT = 'TIFF',
    B_GIF_FORMAT = 'GIFf',
    B_BMP_FORMAT = 'BMP ',
    B_TGA_FORMAT = 'TGA ',
    B_PPM_FORMAT = 'PPM ',
};

// The baseline bitmap stream ('bits', MIME type image/x-be-bitmap): a 32-byte header
// followed by the pixel rows. Every field of the header is stored big-endian, in this
// order:
//   offset  0  magic      uint32  'bits'
//   offset  4  left       float   bounds of the picture, edges included, so a
//   offset  8  top        float   picture w pixels wide has right = left + w - 1
//   offset 12  right      float
//   offset 16  bottom     float
//   offset 20  rowBytes   uint32  length of one row in the stream, at least 4 * width
//   offset 24  colors     uint32  the color_space: B_RGB32 (0x0008) or B_RGBA32 (0x2008)
//   offset 28  dataSize   uint32  rowBytes * height
// The rows follow from top to bottom; each pixel is 4 bytes in the order blue, green,
// red, alpha. In B_RGB32 the alpha byte carries no meaning and readers take every pixel
// as opaque; B_RGBA32 carries real (straight, not premultiplied) alpha.
struct TranslatorBitmap
{
    uint32 magic;
    float left;
    float top;
    float right;
    float bottom;
    uint32 rowBytes;
    uint32 colors;
    uint32 dataSize;
};

const size_t B_TRANSLATOR_BITMAP_HEADER_SIZE = 32;
const char* const B_TRANSLATOR_BITMAP_MIME_TYPE = "image/x-be-bitmap";
