// The round-trip counter preloaded into a program counts what the program
// waited for, and puts each wait on the right side of its display callback:
// a probe waits for known numbers of replies inside and outside it, and the
// counts are compared with a run of the probe that waits for none.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>

#include "child_command.h"
#include "demo_fixture.h"
#include "x_round_trip_count.h"
#include "xvfb_server.h"

namespace e2e {
namespace {

constexpr double kProbeLimit = 30.0;

struct ProbeCase {
    const char* name;
    int syncsInside;
    int syncsOutside;
};

const ProbeCase kProbeCases[] = {
    {"InsideOnly", 3, 0},
    {"OutsideOnly", 0, 5},
    {"Both", 4, 7},
};

void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

class XRoundTripCounter : public ::testing::TestWithParam<ProbeCase> {
protected:
    void SetUp() override { ASSERT_TRUE(server_.start()) << "Xvfb did not start"; }

    // The counts of one probe run waiting for the given XSync replies.
    std::optional<XRoundTrips> probeCounts(int inside, int outside, const std::string& label) {
        const std::string dir = testOutputDir() + "/runs";
        std::error_code ignored;
        std::filesystem::create_directories(dir, ignored);
        const std::string file = dir + "/" + testName() + "." + label + ".round_trips";
        Command probe;
        probe.argv = {X_ROUND_TRIP_PROBE, std::to_string(inside), std::to_string(outside)};
        probe.env = {"DISPLAY=" + server_.displayName(), "LIBGL_ALWAYS_SOFTWARE=1", xRoundTripPreload(),
                     xRoundTripFileSetting(file)};
        const auto status = runCommand(probe, kProbeLimit);
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
            ADD_FAILURE() << "the probe (" << inside << " inside, " << outside << " outside) did not exit with 0";
            return std::nullopt;
        }
        return readXRoundTrips(file);
    }

    XvfbServer server_;
};

TEST_P(XRoundTripCounter, CountsEachReplyWaitedForOnItsSideOfTheDisplayCallback) {
    const ProbeCase& c = GetParam();
    const auto none = probeCounts(0, 0, "none");
    const auto some = probeCounts(c.syncsInside, c.syncsOutside, "some");
    ASSERT_TRUE(none.has_value() && some.has_value()) << "the counter's file holds no counts";
    // The probe's start (connection, extensions, window, context) waits for
    // the same replies in both runs.
    EXPECT_EQ(some->insideDisplay - none->insideDisplay, static_cast<uint64_t>(c.syncsInside))
        << "replies counted inside the display callback, beyond those of a probe that waits for none ("
        << none->insideDisplay << ")";
    EXPECT_EQ(some->outsideDisplay - none->outsideDisplay, static_cast<uint64_t>(c.syncsOutside))
        << "replies counted outside the display callback, beyond those of a probe that waits for none ("
        << none->outsideDisplay << ")";
}

INSTANTIATE_TEST_SUITE_P(Probe, XRoundTripCounter, ::testing::ValuesIn(kProbeCases),
                         [](const ::testing::TestParamInfo<ProbeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
