/*
 * Writes a picture as an SVG document: the recipes as metadata, the background, then one group for
 * each layer in the given order, so that later layers lie on top. Layers with a recipe become
 * stroked paths coloured through RecipePen; those without one are embedded as PNG images in
 * base64. All text goes through SvgOut, which buffers it and keeps the first write error until
 * Finish. WriteSvgFile commits its file only after the whole document was written.
 */
#include "SvgPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <BitmapStream.h>
#include <MallocIO.h>
#include <TranslatorFormats.h>
#include <TranslatorRoster.h>

#include "RecipePen.h"
#include "SegmentGenerator.h"

namespace {

// Segments a path at most, so that no attribute grows beyond what XML readers take.
constexpr std::size_t kSegmentsPerPath = 4096;

// Collects the document and hands it to the output in large pieces.
class SvgOut
{
public:
    explicit SvgOut(BDataIO* out)
        : fOut(out)
    {
        // The room beyond the flush mark lets small pieces cross it without a reallocation; a long
        // path may still make the buffer grow.
        fBuffer.reserve(kFlushAt + 4096);
    }

    SvgOut& operator<<(const std::string& text) { return Put(text.data(), text.size()); }
    SvgOut& operator<<(const char* text) { return Put(text, std::char_traits<char>::length(text)); }
    SvgOut& operator<<(char c) { return Put(&c, 1); }
    SvgOut& operator<<(long long value) { return *this << std::to_string(value); }
    SvgOut& operator<<(int value) { return *this << std::to_string(value); }

    // Must be called last: text below the flush mark is still in the buffer until then, and this
    // is where a write error shows.
    status_t Finish()
    {
        Flush();
        return fStatus;
    }

private:
    static constexpr std::size_t kFlushAt = 1 << 16;

    SvgOut& Put(const char* text, std::size_t length)
    {
        fBuffer.append(text, length);
        if (fBuffer.size() >= kFlushAt)
            Flush();
        return *this;
    }

    void Flush()
    {
        // After a failed write nothing more is written and the first error stays. The buffer is
        // emptied all the same, so it doesn't pile up.
        if (fStatus == B_OK && !fBuffer.empty())
            fStatus = fOut->WriteExactly(fBuffer.data(), fBuffer.size());
        fBuffer.clear();
    }

    // Borrowed, so it must outlive this object.
    BDataIO* fOut;
    std::string fBuffer;
    status_t fStatus = B_OK;
};

std::string Hex(rgb_color colour)
{
    // Room for '#', six digits and the ending null. Alpha is dropped: {255, 140, 0, 255} gives
    // "#ff8c00".
    char text[8];
    std::snprintf(text, sizeof(text), "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

// Text for an attribute value: the five characters XML reserves are written as entities.
std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// A length in hundredths of a pixel as the shortest decimal: 150 is "1.5", -75 is "-.75".
void AppendHundredths(std::string& text, long long hundredths)
{
    // The sign is written apart, because the whole part of -75 is 0 and would lose it, and the
    // remainder must be positive to give digits.
    if (hundredths < 0) {
        text += '-';
        hundredths = -hundredths;
    }
    const long long whole = hundredths / 100;
    const int fraction = int(hundredths % 100);
    // A zero before the point is left out unless the number is 0 itself: 5 gives ".05" and 0 gives
    // "0".
    if (whole != 0 || fraction == 0)
        text += std::to_string(whole);
    if (fraction != 0) {
        text += '.';
        text += char('0' + fraction / 10);
        if (fraction % 10 != 0)
            text += char('0' + fraction % 10);
    }
}

// Path data: absolute moves and relative lines, in hundredths of a pixel, each number
// relative to the rounded one before it so that rounding never adds up along the curve.
class PathData
{
public:
    // Sets the point the next Line is measured from, so each path has to begin with a Move.
    void Move(double x, double y)
    {
        fX = Round(x);
        fY = Round(y);
        text += 'M';
        AppendHundredths(text, fX);
        text += ' ';
        AppendHundredths(text, fY);
    }

    void Line(double x, double y)
    {
        // Steps are differences of rounded positions: x at 0, 0.333 and 0.666 rounds to 50, 83 and
        // 117, giving steps of 33 and 34 that still add up to the rounded end.
        const long long nx = Round(x);
        const long long ny = Round(y);
        text += 'l';
        AppendHundredths(text, nx - fX);
        // A minus sign already parts two numbers, so only a positive second one needs a space:
        // "l1.5-.75" but "l1.5 2".
        if (ny - fY >= 0)
            text += ' ';
        AppendHundredths(text, ny - fY);
        fX = nx;
        fY = ny;
    }

    std::string text;

private:
    // A point of the canvas's pixel grid, whose pixel centres lie half a pixel in.
    static long long Round(double coordinate) { return std::llround((coordinate + 0.5) * 100.0); }

    long long fX = 0;
    long long fY = 0;
};

// The picture as a PNG file, for a data address; empty if it can't be made.
std::string PngOf(const BBitmap* bitmap)
{
    // The stream takes ownership of the bitmap it is given, so it gets a copy and the caller's
    // bitmap is left alone.
    BBitmap* copy = new BBitmap(bitmap->Bounds(), bitmap->ColorSpace());
    if (!copy->IsValid()) {
        delete copy;
        return {};
    }
    copy->SetBits(bitmap->Bits(), bitmap->BitsLength(), 0, bitmap->ColorSpace());
    BMallocIO png;
    status_t status;
    {
        BBitmapStream stream(copy);
        status = BTranslatorRoster::Default()->Translate(&stream, nullptr, nullptr, &png, B_PNG_FORMAT);
        // Takes the copy back before the stream's destructor would delete it, which leaves the
        // delete below as the only one.
        stream.DetachBitmap(&copy);
    }
    delete copy;
    if (status != B_OK)
        return {};
    return std::string(static_cast<const char*>(png.Buffer()), png.BufferLength());
}

std::string Base64(const std::string& data)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Every three bytes, or the rest at the end, become four digits: 4 bytes need 8.
    text.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::size_t left = data.size() - i;
        // The cast to uint8 matters where char is signed: a byte above 127 would otherwise spread
        // ones into the upper bits.
        uint32 bits = uint32(uint8(data[i])) << 16;
        if (left > 1)
            bits |= uint32(uint8(data[i + 1])) << 8;
        if (left > 2)
            bits |= uint32(uint8(data[i + 2]));
        text += kDigits[(bits >> 18) & 63];
        text += kDigits[(bits >> 12) & 63];
        // Missing bytes are shown by '=': "Man" gives "TWFu", and "M" alone gives "TQ==".
        text += left > 1 ? kDigits[(bits >> 6) & 63] : '=';
        text += left > 2 ? kDigits[bits & 63] : '=';
    }
    return text;
}

// A layer's pixels with its transparent value made fully transparent, as a PNG can show it.
BBitmap* WithAlpha(const BBitmap* layer)
{
    BBitmap* copy = new BBitmap(layer->Bounds(), B_RGBA32);
    if (!copy->IsValid()) {
        delete copy;
        return nullptr;
    }
    // A layer without a recipe is still being drawn: it is read under its lock, as the canvas
    // reads it.
    BBitmap* source = const_cast<BBitmap*>(layer);
    // A bitmap that is already locked is left so; only a lock taken here is released below.
    const bool locked = !source->IsLocked() && source->Lock();
    const uint32* from = static_cast<const uint32*>(layer->Bits());
    uint32* to = static_cast<uint32*>(copy->Bits());
    for (int32 i = 0; i < layer->BitsLength() / 4; i++)
        to[i] = from[i] == B_TRANSPARENT_MAGIC_RGBA32 ? 0 : (from[i] | 0xff000000u);
    if (locked)
        source->Unlock();
    return copy;
}

void WriteImage(SvgOut& svg, const BBitmap* bitmap)
{
    // A bitmap that can't be turned into a PNG is left out, and the rest of the document is still
    // written.
    const std::string png = PngOf(bitmap);
    if (png.empty())
        return;
    svg << "<image x=\"0\" y=\"0\" width=\"501\" height=\"502\" preserveAspectRatio=\"none\" "
           "xlink:href=\"data:image/png;base64,"
        << Base64(png) << "\"/>\n";
}

void WriteRecipe(SvgOut& svg, const SvgLayer& layer)
{
    const LayerRecipe& recipe = *layer.recipe;
    const gear::GearCurve& curve = recipe.curve;
    svg << "<gyrelle:layer name=\"" << Escaped(layer.name) << "\" ring=\"" << curve.main_R << "\" gear=\""
        << curve.int_R << "\" hole=\"" << curve.hole_P << "\" third-gear=\""
        << (curve.third_gear ? std::to_string(curve.sub_R) : std::string("off")) << "\" fixed-angle=\""
        << (curve.fixed_angle ? "on" : "off") << "\" pen-width=\"" << recipe.penWidth << "\" pen=\""
        << (recipe.random ? std::string("random") : Hex(recipe.colour)) << '"';
    // The pen attribute then says only "random", so the colour the drift starts from needs an
    // attribute of its own.
    if (recipe.random)
        svg << " first-colour=\"" << Hex(recipe.colour) << '"';
    if (recipe.segments)
        svg << " segments=\"" << (long long)*recipe.segments << '"';
    if (recipe.seconds.empty() && recipe.switches.empty()) {
        svg << "/>\n";
        return;
    }
    svg << ">\n";
    for (const LayerRecipe::Second& second : recipe.seconds)
        svg << "<gyrelle:second point=\"" << (long long)second.point << "\" clock=\""
            << (long long)second.second << "\"/>\n";
    for (const LayerRecipe::Switch& change : recipe.switches)
        svg << "<gyrelle:switch point=\"" << (long long)change.point << "\" pen=\""
            << (change.random ? "random" : "fixed") << "\" colour=\"" << Hex(change.colour) << "\"/>\n";
    svg << "</gyrelle:layer>\n";
}

// The recipe's segments as paths, one for each run of segments in one colour (and a new one
// after every kSegmentsPerPath segments).
void WriteCurve(SvgOut& svg, const LayerRecipe& recipe)
{
    gear::SegmentGenerator generator(recipe.curve);
    // Every segment's colour is asked for once and in order, as RecipePen requires.
    RecipePen colours(recipe);
    std::uint64_t left = recipe.segments.value_or(UINT64_MAX);
    PathData path;
    std::size_t inPath = 0;
    rgb_color pathColour = recipe.colour;
    float endX = 0;
    float endY = 0;
    auto finishPath = [&] {
        // Does nothing for an empty path, so it can also be called at the end of a curve without
        // segments.
        if (inPath > 0)
            svg << "<path stroke=\"" << Hex(pathColour) << "\" d=\"" << path.text << "\"/>\n";
        path.text.clear();
        inPath = 0;
    };
    std::vector<gear::Segment> batch(kSegmentsPerPath);
    while (left > 0) {
        const std::size_t count
            = generator.NextBatch(batch.data(), std::size_t(std::min<std::uint64_t>(batch.size(), left)));
        if (count == 0)
            break;
        for (std::size_t i = 0; i < count; i++) {
            const gear::Segment& segment = batch[i];
            const rgb_color colour = colours.ColourAt(segment.point);
            // Checked before the segment is added, so that the finished path still gets the old
            // colour. A curve of 5000 segments in one colour becomes paths of 4096 and 904.
            if (inPath > 0 && (colour != pathColour || inPath == kSegmentsPerPath))
                finishPath();
            // Lines are relative, so a new path needs its own absolute start, and so does a
            // segment that doesn't begin exactly where the last one ended.
            if (inPath == 0 || segment.x0 != endX || segment.y0 != endY)
                path.Move(segment.x0, segment.y0);
            path.Line(segment.x1, segment.y1);
            pathColour = colour;
            endX = segment.x1;
            endY = segment.y1;
            inPath++;
        }
        left -= count;
    }
    finishPath();
}

void WriteLayer(SvgOut& svg, const SvgLayer& layer, int number)
{
    svg << "<g id=\"layer" << number << "\" inkscape:groupmode=\"layer\" inkscape:label=\""
        << Escaped(layer.name) << '"';
    if (layer.recipe == nullptr) {
        svg << ">\n";
        // A layer with neither recipe nor usable pixels still gets its empty group, which keeps
        // its name and number.
        if (layer.pixels != nullptr) {
            std::unique_ptr<BBitmap> pixels(WithAlpha(layer.pixels));
            if (pixels)
                WriteImage(svg, pixels.get());
        }
        svg << "</g>\n";
        return;
    }
    // The pen width is in canvas units; the viewBox enlarges it together with the curve.
    svg << " fill=\"none\" stroke-width=\"" << layer.recipe->penWidth
        << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    WriteCurve(svg, *layer.recipe);
    svg << "</g>\n";
}

} // namespace

status_t WriteSvg(const SvgPicture& picture, BDataIO* out)
{
    SvgOut svg(out);
    // Only the outer width and height follow the scale: at 2 they are 1002 and 1004, while the
    // viewBox stays 501 by 502 and no coordinate has to change.
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
           "<!-- Made by Gyrelle " GYRELLE_VERSION " -->\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
           "xmlns:gyrelle=\"https://gyrelle.example.org/ns/recipe/1\" "
           "version=\"1.1\" width=\""
        << 501 * picture.scale << "\" height=\"" << 502 * picture.scale
        << "\" viewBox=\"0 0 501 502\">\n"
           "<title>Gear curves</title>\n"
           "<desc>Made by Gyrelle " GYRELLE_VERSION ", which draws spiral curves.</desc>\n"
           "<metadata>\n<gyrelle:picture generator=\"Gyrelle " GYRELLE_VERSION "\" background=\""
        << Hex(picture.background) << "\">\n";
    // Layers without a recipe get no metadata, though the loop further down still counts them in
    // its numbers.
    for (const SvgLayer& layer : picture.layers) {
        if (layer.recipe != nullptr)
            WriteRecipe(svg, layer);
    }
    svg << "</gyrelle:picture>\n</metadata>\n<rect x=\"0\" y=\"0\" width=\"501\" height=\"502\" fill=\""
        << Hex(picture.background) << "\"/>\n";
    if (picture.backgroundImage != nullptr)
        WriteImage(svg, picture.backgroundImage);
    int number = 1;
    for (const SvgLayer& layer : picture.layers)
        WriteLayer(svg, layer, number++);
    svg << "</svg>\n";
    return svg.Finish();
}

status_t WriteSvgFile(const SvgPicture& picture, BAtomicFile* file)
{
    status_t status = file->InitCheck();
    if (status == B_OK)
        status = WriteSvg(picture, file);
    if (status != B_OK) {
        // A failed start or write gives the file up, and the caller gets that first error;
        // otherwise the result is that of Commit.
        file->Abort();
        return status;
    }
    return file->Commit();
}
