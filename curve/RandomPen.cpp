/*
 * Turns a seed into pen colours and colour drifts by way of two tables filled once from the C
 * library's generator. The drift maps are built from the table of draws, so asking for a map first
 * builds both. Each table is a function static: its first use pays for the building, and later
 * calls only read it.
 */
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
        // The sum can fall below zero, hence the abs: channel 5 with draw 31 gives |5 - 15 + 1| =
        // 9. At the top it wraps: channel 250 with draw 29 gives 264, which becomes 8.
        return static_cast<std::uint8_t>(std::abs(channel - 15 + draw % 30) % 256);
    }

    // Each seed's drift as three lookups, one map a channel, in the order red, blue, green.
    using DriftMaps = std::array<std::array<std::array<std::uint8_t, 256>, 3>, RandomPen::kSeeds>;

    const DriftMaps& Maps()
    {
        static const DriftMaps maps = [] {
            DriftMaps built;
            for (unsigned seed = 0; seed < RandomPen::kSeeds; ++seed) {
                for (int channel = 0; channel < 3; ++channel) {
                    for (int value = 0; value < 256; ++value)
                        built[seed][channel][value] = Drifted(std::uint8_t(value), Table()[seed][channel]);
                }
            }
            return built;
        }();
        return maps;
    }

} // namespace

unsigned RandomPen::SeedOf(std::time_t t)
{
    // A time of -1 leaves the remainder -1, which as unsigned lies far above kSeeds, so Draws and
    // Drifter then turn to the library.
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

RandomPen::Drifter::Drifter(unsigned seed)
{
    if (seed < kSeeds) {
        fMaps = Maps()[seed];
        return;
    }
    const std::array<int, 3> draws = Draws(seed);
    for (int channel = 0; channel < 3; ++channel) {
        for (int value = 0; value < 256; ++value)
            fMaps[channel][value] = Drifted(std::uint8_t(value), draws[channel]);
    }
}

} // namespace gear
