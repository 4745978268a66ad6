// What the round-trip counter preloaded into a program
// (libpyrelux_x_round_trips.so) has counted so far: the X replies the
// program waited for inside its display callback and outside it, read from
// the counter's file at any moment.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace e2e {

struct XRoundTrips {
    uint64_t insideDisplay = 0;
    uint64_t outsideDisplay = 0;
};

// The counts in the file the counter was told of (PYRELUX_X_ROUND_TRIPS);
// nothing while the file does not hold them.
std::optional<XRoundTrips> readXRoundTrips(const std::string& countFile);

// The NAME=VALUE settings that preload the counter into a program and have
// it count into countFile (which it makes afresh).
std::string xRoundTripPreload();
std::string xRoundTripFileSetting(const std::string& countFile);

}  // namespace e2e
