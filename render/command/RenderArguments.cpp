/*
 * Reads the command line from left to right into one RenderArguments. Pen options change a running
 * pen, and each --curve copies that pen into a finished recipe, so the order of the options
 * decides how a curve looks. Values are checked as they are met and the first bad one ends the
 * reading, while the output file is checked after the last argument, since -o may stand anywhere.
 * Gear sizes out of range are not errors: they are clamped and a note tells of it.
 */
#include "RenderArguments.h"

#include <charconv>
#include <cstdio>
#include <strings.h>

#include "GearClamp.h"
#include "OutputFormat.h"
#include "Palette.h"
#include "RandomPen.h"

namespace {

// The pen options in force for the next --curve.
struct Pen
{
    // The name and the colour are set apart from each other, so they agree only while the first
    // entry of kPenColours is the one named here.
    std::string name = "Red";
    rgb_color colour = kPenColours[0].colour;
    bool random = false;
    int width = 1;
    bool fixedAngle = true;
};

// The whole text has to be one decimal number: "12px" stops at the p and fails, as do an empty
// text, a leading space or plus sign, and a number too large for int. "-5" passes, so ranges are
// left to the callers.
bool ReadInt(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

// Callers hand in the colour they already hold, so it is written only once the whole text has
// proved to be # and six hex digits.
bool ReadHexColour(const std::string& text, rgb_color& colour)
{
    if (text.size() != 7 || text[0] != '#')
        return false;
    unsigned value = 0;
    auto [stop, error] = std::from_chars(text.data() + 1, text.data() + 7, value, 16);
    if (error != std::errc() || stop != text.data() + 7)
        return false;
    // Each cast keeps the lowest byte: "#FF8000" is 0xFF8000, which shifted by 16 gives 255, by 8
    // gives 0xFF80 and so 128, and unshifted gives 0.
    colour = {uint8(value >> 16), uint8(value >> 8), uint8(value), 255};
    return true;
}

// The table's size comes from its type, so tables of different lengths can be searched. The result
// points into the table, and is null when no name matches in any mix of upper and lower case.
template<std::size_t N>
const NamedColour* FindColour(const NamedColour (&colours)[N], const std::string& name)
{
    for (const NamedColour& colour : colours) {
        if (strcasecmp(colour.name, name.c_str()) == 0)
            return &colour;
    }
    return nullptr;
}

// The curve RING,GEAR,HOLE[,THIRD] as the drawing thread clamps it, with a note for each value
// that changed.
bool ReadCurve(const std::string& text, const Pen& pen, std::time_t now, RenderCurve& curve,
    std::vector<std::string>& notes)
{
    std::vector<int> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        int value = 0;
        // With no comma left, the count is far larger than the text and substr cuts it at the end.
        // A trailing comma, as in "250,200,", leaves an empty last piece, which ReadInt refuses.
        if (!ReadInt(text.substr(start, comma - start), value))
            return false;
        values.push_back(value);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (values.size() != 3 && values.size() != 4)
        return false;
    const bool third = values.size() == 4;
    // The typed order is ring, gear, hole, third, but the clamping wants ring, third, gear, hole:
    // "250,200,100,225" becomes 250, 225, 200, 100. The arrays below keep this second order, so
    // their indexes match.
    const int asked[4] = {values[0], third ? values[3] : 225, values[1], values[2]};
    const GearValues clamped = ClampGears(std::to_string(asked[0]).c_str(), std::to_string(asked[1]).c_str(),
        std::to_string(asked[2]).c_str(), std::to_string(asked[3]).c_str(), third, 225);
    const int given[4] = {clamped.main_R, clamped.sub_R, clamped.int_R, clamped.hole_P};
    static const char* const kNames[4] = {"ring", "third gear", "gear", "hole"};
    for (int i = 0; i < 4; i++) {
        // Index 1 counts only when a third gear was typed; otherwise it holds the filled-in 225,
        // and a note would speak of a value the user never gave.
        if ((i != 1 || third) && given[i] != asked[i])
            notes.push_back("curve " + text + ": " + kNames[i] + " " + std::to_string(asked[i])
                + " clamped to " + std::to_string(given[i]));
    }

    curve.name = pen.name;
    LayerRecipe& recipe = curve.recipe;
    recipe.curve = gear::GearCurve::Of(
        clamped.main_R, clamped.int_R, clamped.hole_P, pen.fixedAngle, third, clamped.sub_R);
    recipe.penWidth = pen.width;
    recipe.random = pen.random;
    recipe.colour = pen.colour;
    if (pen.random) {
        // As the drawing thread does, the first colour and the drift come from the clock; here
        // one second serves the whole curve.
        const gear::RandomPen::Channels first = gear::RandomPen::FirstColour(gear::RandomPen::SeedOf(now));
        // Replaces the pen's colour set above, which under --pen random is still the one from an
        // earlier --pen or the default.
        recipe.colour = {first.red, first.green, first.blue, 255};
        recipe.seconds.push_back({0, now});
    }
    return true;
}

// Starts from fresh arguments, so the curves and notes gathered before the error are dropped.
RenderArguments Bad(std::string error)
{
    RenderArguments bad;
    bad.action = RenderArguments::kBad;
    bad.error = std::move(error);
    return bad;
}

} // namespace

RenderArguments ParseRenderArguments(const std::vector<std::string>& arguments, std::time_t now)
{
    RenderArguments parsed;
    Pen pen;
    for (std::size_t i = 0; i < arguments.size(); i++) {
        const std::string& option = arguments[i];
        // Help and version win over whatever follows, which is not read, and need no -o; a bad
        // argument before them is still reported first.
        if (option == "--help" || option == "-h") {
            parsed.action = RenderArguments::kHelp;
            return parsed;
        }
        if (option == "--version") {
            parsed.action = RenderArguments::kVersion;
            return parsed;
        }
        if (option == "--no-fixed-angle" || option == "--fixed-angle") {
            pen.fixedAngle = option == "--fixed-angle";
            continue;
        }
        const bool takesValue = option == "--scale" || option == "--background" || option == "--curve"
            || option == "--pen" || option == "--width" || option == "-o";
        if (!takesValue)
            return Bad("unknown option '" + option + "'");
        if (i + 1 == arguments.size())
            return Bad(option + " needs a value");
        // Takes the next argument whatever it looks like, so "--width --help" is a bad width and
        // not a call for help.
        const std::string& value = arguments[++i];

        if (option == "--scale") {
            if (!ReadInt(value, parsed.scale) || parsed.scale < 1 || parsed.scale > 16)
                return Bad("--scale takes a whole number from 1 to 16, not '" + value + "'");
        } else if (option == "--width") {
            if (!ReadInt(value, pen.width) || pen.width < 1 || pen.width > 10)
                return Bad("--width takes a whole number from 1 to 10, not '" + value + "'");
        } else if (option == "--pen") {
            // The word random is tried first, then the names, then the hex form. A failed hex
            // reading leaves the pen's colour alone, and a good one makes the typed text the
            // layer's name.
            if (strcasecmp(value.c_str(), "random") == 0) {
                pen.name = "Random";
                pen.random = true;
            } else if (const NamedColour* named = FindColour(kPenColours, value)) {
                pen.name = named->name;
                pen.colour = named->colour;
                pen.random = false;
            } else if (ReadHexColour(value, pen.colour)) {
                pen.name = value;
                pen.random = false;
            } else {
                return Bad("--pen takes red, green, blue, yellow, orange, violet, random or #RRGGBB, not '"
                    + value + "'");
            }
        } else if (option == "--background") {
            if (const NamedColour* named = FindColour(kBackgroundColours, value)) {
                parsed.background = named->colour;
            } else if (!ReadHexColour(value, parsed.background)) {
                // Whatever is neither a colour name nor a full #RRGGBB is taken for a file:
                // "#12345" is one digit short and becomes a path. Whether it can be read shows
                // only when RunRender loads it.
                if (value.empty())
                    return Bad("--background needs a colour or a picture file");
                parsed.backgroundFile = value;
            }
        } else if (option == "--curve") {
            RenderCurve curve;
            if (!ReadCurve(value, pen, now, curve, parsed.notes))
                return Bad("--curve takes RING,GEAR,HOLE or RING,GEAR,HOLE,THIRD in whole numbers, not '"
                    + value + "'");
            // The recipe holds its own pen values, so later options leave it alone: in "--pen blue
            // --curve A --width 3 --curve B" both are blue, A has width 1 and B width 3.
            parsed.curves.push_back(std::move(curve));
        } else {
            parsed.output = value;
        }
    }
    if (parsed.output.empty())
        return Bad("no output file: give -o FILE");
    // Asks the installed translators now, so that an ending nobody can write is refused before any
    // drawing.
    if (!OutputFormatOf(parsed.output))
        return Bad("the extension of '" + parsed.output + "' names no format that can be written");
    return parsed;
}

const char* RenderUsage()
{
    // The ranges, defaults, colour names and extensions are repeated here by hand; a change to the
    // parser, the colour tables or kExtensions has to be made here too.
    return "Usage: gyrelle-render [--scale N] [--background COLOUR|FILE] [pen options] --curve "
           "RING,GEAR,HOLE[,THIRD]\n"
           "                      [[pen options] --curve ...]... -o FILE\n"
           "Draws gear curves as the program Gyrelle does, without a screen, into FILE.\n"
           "\n"
           "  --curve RING,GEAR,HOLE[,THIRD]  one curve, a layer over the ones before it; with a\n"
           "                                  fourth number, a third gear of that radius\n"
           "  --pen NAME|#RRGGBB|random       red, green, blue, yellow, orange, violet, a colour, or\n"
           "                                  the random pen (default red)\n"
           "  --width W                       pen width, 1 to 10 (default 1)\n"
           "  --no-fixed-angle, --fixed-angle the whole curve, or 500 radians of it (the default)\n"
           "  --background COLOUR|FILE        red, green, blue, cyan, yellow, pink, grey (default),\n"
           "                                  #RRGGBB, or a picture stretched over the whole image\n"
           "  --scale N                       1 to 16 times the canvas's 501 x 502 pixels (default 1)\n"
           "  -o FILE                         the file to write; its extension names the format:\n"
           "                                  .png .jpg .jpeg .webp .tif .tiff .gif .bmp .tga .ppm .svg\n"
           "  --help, --version\n"
           "\n"
           "Pen, width and fixed-angle options hold for every --curve after them. The random pen\n"
           "takes its first colour from the clock, as in the program, and drifts by the step of\n"
           "this second all along the curve. The values are clamped as the program clamps them;\n"
           "each change is told on standard error. Bad arguments end the command with status 2,\n"
           "a failed write with status 1.\n";
}
