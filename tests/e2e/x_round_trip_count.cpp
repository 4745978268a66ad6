// Reads the round-trip counter's file: two 64-bit counts, inside the
// display callback first.
#include "x_round_trip_count.h"

#include <fstream>

namespace e2e {

std::optional<XRoundTrips> readXRoundTrips(const std::string& countFile) {
    std::ifstream in(countFile, std::ios::binary);
    uint64_t counts[2] = {};
    if (!in.read(reinterpret_cast<char*>(counts), sizeof counts)) return std::nullopt;
    XRoundTrips trips;
    trips.insideDisplay = counts[0];
    trips.outsideDisplay = counts[1];
    return trips;
}

std::string xRoundTripPreload() { return std::string("LD_PRELOAD=") + PYRELUX_X_ROUND_TRIP_COUNTER; }

std::string xRoundTripFileSetting(const std::string& countFile) { return "PYRELUX_X_ROUND_TRIPS=" + countFile; }

}  // namespace e2e
