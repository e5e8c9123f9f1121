/*
 * Carries out parsed arguments: loads the background picture if one is named, finds the output
 * format, then hands both to one of two writers. The image writer draws all curves into one bitmap
 * and passes it to a translator; the SVG writer passes the recipes on undrawn. Failures before
 * writing come back as bad arguments, and failures from a writer as not written.
 */
#include "RenderJob.h"

#include <memory>

#include <AtomicFile.h>
#include <Entry.h>
#include <Errors.h>
#include <Path.h>
#include <TranslationUtils.h>

#include "OutputFormat.h"
#include "PictureFile.h"
#include "RecipeRenderer.h"
#include "SvgPicture.h"

namespace {

status_t WriteImage(const RenderArguments& arguments, const BBitmap* background, const OutputFormat& format)
{
    PictureRecipe picture;
    picture.background = arguments.background;
    picture.backgroundImage = background;
    for (const RenderCurve& curve : arguments.curves)
        picture.layers.push_back(curve.recipe);
    // The bitmap belongs to this function from here on, so the steps below record their status
    // instead of returning, and all of them reach the delete.
    BBitmap* image = recipe_renderer::Picture(picture, arguments.scale);
    if (image == nullptr)
        return B_NO_MEMORY;

    // PictureFile takes a folder and a name, so the path is split: "out/a.png" gives the folder
    // out, made absolute, and the leaf a.png.
    BPath path(arguments.output.c_str());
    BPath folder;
    entry_ref folderRef;
    status_t status = path.InitCheck();
    if (status == B_OK)
        status = path.GetParent(&folder);
    BEntry folderEntry(folder.Path());
    if (status == B_OK)
        status = folderEntry.GetRef(&folderRef);
    if (status == B_OK) {
        PictureFile file(folderRef, path.Leaf());
        status = file.Write(&image, format.translator, format.type);
    }
    delete image;
    return status;
}

status_t WriteSvg(const RenderArguments& arguments, const BBitmap* background)
{
    SvgPicture picture;
    picture.scale = arguments.scale;
    picture.background = arguments.background;
    picture.backgroundImage = background;
    // The layers point at the recipes inside the arguments; looping over copies would leave those
    // pointers dangling before the file is written.
    for (const RenderCurve& curve : arguments.curves)
        picture.layers.push_back({curve.name, &curve.recipe, nullptr});
    BAtomicFile file(arguments.output.c_str());
    return WriteSvgFile(picture, &file);
}

} // namespace

RenderStatus RunRender(const RenderArguments& arguments, std::string& error)
{
    // Owns the picture until the chosen writer has returned, as the writers get only a bare
    // pointer; it stays null when no file was named.
    std::unique_ptr<BBitmap> background;
    if (!arguments.backgroundFile.empty()) {
        background.reset(BTranslationUtils::GetBitmapFile(arguments.backgroundFile.c_str()));
        if (!background) {
            error = "cannot read the background picture '" + arguments.backgroundFile + "'";
            return kBadArguments;
        }
    }
    const std::optional<OutputFormat> format = OutputFormatOf(arguments.output);
    if (!format) {
        error = "the extension of '" + arguments.output + "' names no format that can be written";
        return kBadArguments;
    }
    const status_t status = format->svg ? WriteSvg(arguments, background.get())
                                        : WriteImage(arguments, background.get(), *format);
    if (status != B_OK) {
        error = "could not write '" + arguments.output + "': " + status_text(status);
        return kNotWritten;
    }
    return kRendered;
}
