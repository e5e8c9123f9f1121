#pragma once

#include <array>
#include <cstdint>
#include <ctime>

namespace gear {

// The colour arithmetic of the random pen. The drawing thread reseeds the C
// library's generator with the clock second mod 37 before the first colour and
// again before every point, and then draws three numbers; so only the first
// three numbers of the sequences of seeds 0 to 36 are ever used. Reseeding costs
// far more than the rest of a point, so those numbers are taken once from the
// library itself, with srand and rand, into a table: every result here is
// identical to calling srand(seed) and then rand() three times.
//
// The table is built on first use, which reseeds the C library's generator; the
// program draws from that generator only right after reseeding it, so nothing
// observes this.
class RandomPen
{
public:
    struct Channels
    {
        std::uint8_t red;
        std::uint8_t green;
        std::uint8_t blue;
    };

    static constexpr unsigned kSeeds = 37;

    // The seed of clock second t, as srand receives t mod 37.
    static unsigned SeedOf(std::time_t t);

    // The first three rand() values after srand(seed). Seeds from 0 to 36 come
    // from the table; any other (a failed clock) is asked of the library.
    static std::array<int, 3> Draws(unsigned seed);

    // The first colour of a random-pen drawing: red, then blue, then green, each
    // a draw mod 256.
    static Channels FirstColour(unsigned seed);

    // One point's drift after reseeding with one seed: for red, then blue, then
    // green, with the next draw r, the channel c becomes |c - 15 + r mod 30| mod
    // 256. Made once for the many points that share a seed, it is then three
    // lookups a point.
    class Drifter
    {
    public:
        explicit Drifter(unsigned seed);

        Channels operator()(Channels colour) const
        {
            return {fMaps[0][colour.red], fMaps[2][colour.green], fMaps[1][colour.blue]};
        }

    private:
        // What each channel value becomes, for red, blue and green.
        std::array<std::array<std::uint8_t, 256>, 3> fMaps;
    };
};

} // namespace gear
