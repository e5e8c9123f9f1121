#include "RandomPen.h"

#include <cstdlib>

namespace gear {

namespace {

using SeedTable = std::array<std::array<int, 3>, RandomPen::kSeeds>;

std::array<int, 3> LibraryDraws(unsigned seed)
{
    std::srand(seed);
    std::array<int, 3> draws;
    for (int& draw : draws)
        draw = std::rand();
    return draws;
}

const SeedTable& Table()
{
    static const SeedTable table = [] {
        SeedTable built;
        for (unsigned seed = 0; seed < RandomPen::kSeeds; ++seed)
            built[seed] = LibraryDraws(seed);
        return built;
    }();
    return table;
}

std::uint8_t Drifted(std::uint8_t channel, int draw)
{
    return static_cast<std::uint8_t>(std::abs(channel - 15 + draw % 30) % 256);
}

}  // namespace

unsigned RandomPen::SeedOf(std::time_t t)
{
    return static_cast<unsigned>(t % kSeeds);
}

std::array<int, 3> RandomPen::Draws(unsigned seed)
{
    return seed < kSeeds ? Table()[seed] : LibraryDraws(seed);
}

RandomPen::Channels RandomPen::FirstColour(unsigned seed)
{
    const std::array<int, 3> draws = Draws(seed);
    Channels colour;
    colour.red = static_cast<std::uint8_t>(draws[0] % 256);
    colour.blue = static_cast<std::uint8_t>(draws[1] % 256);
    colour.green = static_cast<std::uint8_t>(draws[2] % 256);
    return colour;
}

RandomPen::Channels RandomPen::Drift(Channels colour, unsigned seed)
{
    const std::array<int, 3> draws = Draws(seed);
    colour.red = Drifted(colour.red, draws[0]);
    colour.blue = Drifted(colour.blue, draws[1]);
    colour.green = Drifted(colour.green, draws[2]);
    return colour;
}

}  // namespace gear
