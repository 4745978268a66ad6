// Two minutes of random commands (every key but ESC, arrow keys held for a
// moment) and pointer moves: the program stays alive, keeps presenting
// frames, holds its resident size, and still exits with status 0 on ESC.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "demo_fixture.h"

namespace e2e {
namespace {

constexpr double kSoakSeconds = 120.0;
// Seconds after the window appeared. The software renderer builds and keeps
// code for each new combination of drawing states that the commands reach,
// and the allocator's heap steps up and down by a few MB: over the first
// forty seconds the resident size climbs by up to 8 % without any leak, and
// then holds within a few percent.
constexpr double kFirstSampleAt = 40.0;
constexpr double kCheckEvery = 10.0;
constexpr double kRssTolerance = 0.10;
constexpr int kNewFramePixels = 50;
constexpr int kChannelNoise = 8;
constexpr unsigned kDefaultSeed = 1;
// Every command key of both stages, letters in both cases, and the digits
// that do nothing; ESC is kept for the end.
const std::string kCommandKeys = " -=_+(){}[],.?/cCfFlLpPrRsStTuUvVwW1234567890<>nNoO";
const unsigned long* const kArrowKeys[] = {&kKeyLeft, &kKeyRight, &kKeyUp, &kKeyDown};

// Under AddressSanitizer freed blocks stay resident in its quarantine (256 MB
// by default), which swings the program's resident size by a fifth within
// seconds and hides what the program itself holds; a small quarantine keeps
// the swings to a few percent. Builds without it ignore the variable.
constexpr const char* kSmallQuarantine = "quarantine_size_mb=16";

void limitSanitizerQuarantine() {
    const char* old = std::getenv("ASAN_OPTIONS");
    std::string options = old && *old ? std::string(old) + ":" : std::string();
    setenv("ASAN_OPTIONS", (options + kSmallQuarantine).c_str(), 1);
}

unsigned soakSeed() {
    const char* text = std::getenv("E2E_SOAK_SEED");
    return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : kDefaultSeed;
}

class Soak : public DemoTest {
protected:
    // One random action: mostly a command key, sometimes an arrow key held
    // for a moment, sometimes a pointer move anywhere on the screen.
    void randomAction() {
        int kind = std::uniform_int_distribution<int>(0, 9)(random_);
        if (kind < 7) {
            char key = kCommandKeys[std::uniform_int_distribution<size_t>(0, kCommandKeys.size() - 1)(random_)];
            EXPECT_TRUE(tap(key)) << "could not send '" << key << "'";
        } else if (kind == 7) {
            unsigned long arrow = *kArrowKeys[std::uniform_int_distribution<int>(0, 3)(random_)];
            client_.setKey(window_, arrow, true);
            pause(std::uniform_real_distribution<double>(0.05, 0.3)(random_));
            client_.setKey(window_, arrow, false);
        } else {
            client_.movePointer(std::uniform_int_distribution<int>(0, kScreenWidth - 1)(random_),
                                std::uniform_int_distribution<int>(0, kScreenHeight - 1)(random_));
        }
        pause(std::uniform_real_distribution<double>(0.02, 0.12)(random_));
    }

    // The full-screen state, so that both memory samples see the same
    // window size (the buffers are sized by it).
    bool backToFullScreen() {
        auto w = client_.window(window_);
        if (w && w->width == kScreenWidth && w->height == kScreenHeight) return true;
        tap('f');
        return waitForWindowSize(kScreenWidth, kScreenHeight, 5.0);
    }

    std::mt19937 random_{soakSeed()};
};

TEST_F(Soak, TwoMinutesOfRandomKeysAndPointerMoves) {
    note("seed", soakSeed());
    limitSanitizerQuarantine();
    ASSERT_TRUE(launch());
    waitUntilSinceWindow(1.0);
    long firstRss = -1;
    long peakRss = 0;
    double nextCheck = kCheckEvery;
    Image previous = shot("start");
    while (sinceWindow() < kSoakSeconds + 1.0) {
        randomAction();
        if (sinceWindow() < nextCheck) continue;
        ASSERT_TRUE(demo_.alive()) << "program ended during the soak at " << sinceWindow() << " s";
        ASSERT_TRUE(client_.window(window_).has_value()) << "window gone at " << sinceWindow() << " s";
        Image next = shot("at_" + std::to_string(static_cast<int>(nextCheck)));
        EXPECT_GE(countDifferent(previous, next, kChannelNoise), kNewFramePixels)
            << "screen unchanged over ten seconds at " << nextCheck << " s";
        previous = next;
        if (firstRss < 0 && nextCheck >= kFirstSampleAt) {
            ASSERT_TRUE(backToFullScreen());
            firstRss = demo_.residentKb();
            note("rss_kb_first_sample", firstRss);
        }
        long rss = demo_.residentKb();
        note("rss_kb_at_" + std::to_string(static_cast<int>(nextCheck)) + "s_any_size", rss);
        peakRss = std::max(peakRss, rss);
        nextCheck += kCheckEvery;
    }
    for (const unsigned long* arrow : kArrowKeys) client_.setKey(window_, *arrow, false);

    ASSERT_TRUE(backToFullScreen());
    ASSERT_TRUE(tap('r'));
    pause(2.0);
    ASSERT_TRUE(demo_.alive());
    EXPECT_TRUE(framesKeepChanging("after_soak", 3.0)) << "no new frames after the soak";
    long lastRss = demo_.residentKb();
    note("rss_kb_at_end", lastRss);
    note("rss_kb_peak", peakRss);
    ASSERT_GT(firstRss, 0);
    EXPECT_LE(lastRss, firstRss * (1.0 + kRssTolerance)) << "resident size grew during the soak";
    EXPECT_GE(lastRss, firstRss * (1.0 - kRssTolerance)) << "resident size shrank oddly during the soak";

    auto exit = escapeAndTimeExit(6.0);
    ASSERT_TRUE(exit.has_value()) << "still running 6 s after ESC";
    EXPECT_EQ(exitCodeOf(exit->second), 0);
}

}  // namespace
}  // namespace e2e
