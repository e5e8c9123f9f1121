/*
 * Collects the canvas background and its layers into one SvgPicture and hands that to the SVG
 * writer, with an atomic file in the chosen directory as the destination. The user hears of a
 * failure through an alert; success is silent.
 */
#include "SvgSave.h"

#include <AtomicFile.h>
#include <Directory.h>

#include "DrawView.h"
#include "InfoAlert.h"
#include "LayerItem.h"
#include "SvgPicture.h"
#include "clsMainWindow.h"

namespace {

// The canvas's picture: its background, and each layer with its entry's name and its recipe.
SvgPicture CanvasPicture(clsMainWindow* window)
{
    DrawView* canvas = window->Drawing;
    SvgPicture picture;
    picture.background = canvas->bgcolor;
    picture.backgroundImage = canvas->bgimage;
    for (int index = 0; index < MAX_LAYERS; index++) {
        const BBitmap* layer = canvas->layers[index];
        if (layer == nullptr)
            continue;
        // Window entries run one ahead of canvas layers: canvas layer 0 pairs with entry 1, since
        // entry 0 stands for the background. A layer without an entry is still saved, as
        // "Drawing".
        const LayerItem* entry = window->layers[index + 1];
        picture.layers.push_back(
            {entry != nullptr ? entry->Name() : "Drawing", canvas->RecipeOf(layer), layer});
    }
    return picture;
}

} // namespace

void SaveSvg(clsMainWindow* window, const entry_ref& directory, const char* name)
{
    BDirectory folder(&directory);
    BAtomicFile file(&folder, name);
    if (folder.InitCheck() != B_OK || file.InitCheck() != B_OK) {
        RunInfoAlert("Could not create file.", "OK");
        return;
    }
    if (WriteSvgFile(CanvasPicture(window), &file) != B_OK)
        RunInfoAlert("Could not save the image.", "OK");
}
