// The picture as an SVG document: the canvas's size as its view box, the background colour or
// picture, then each layer as a group of paths drawn from its recipe, in the canvas's order.
// The document names Gyrelle as its maker and carries every layer's recipe in its metadata.
#pragma once

#include <string>
#include <vector>

#include <AtomicFile.h>
#include <Bitmap.h>
#include <DataIO.h>

#include "LayerRecipe.h"

struct SvgLayer
{
    std::string name;
    // The layer's recipe; a layer without one (still being drawn) is written as its pixels.
    const LayerRecipe* recipe = nullptr;
    const BBitmap* pixels = nullptr;
};

struct SvgPicture
{
    // The document's size is the canvas's times this; its view box is always the canvas's.
    int scale = 1;
    rgb_color background = {216, 216, 216, 255};
    // Stretched over the whole picture, as on the canvas.
    const BBitmap* backgroundImage = nullptr;
    std::vector<SvgLayer> layers;
};

// Writes the document to `out`; B_OK, or the first error of the writes.
status_t WriteSvg(const SvgPicture& picture, BDataIO* out);

// Writes the document into `file` and puts it in place of the target only when all of it was
// written; otherwise the file the target names stays as it was.
status_t WriteSvgFile(const SvgPicture& picture, BAtomicFile* file);
