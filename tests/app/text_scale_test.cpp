// The text scale chosen from --scale, GDK_SCALE and the X resources'
// Xft.dpi: their order, the dpi mapping and the values passed over.
#include <string>

#include <gtest/gtest.h>

#include "app/text_scale.h"

namespace {

struct ScaleCase {
    int option;           // --scale; 0: not given
    const char* gdk;      // GDK_SCALE; nullptr: unset
    const char* resources;  // the server's resource string; nullptr: none
    int scale;
};

const ScaleCase kCases[] = {
    // Nothing set.
    {0, nullptr, nullptr, 1},
    {0, nullptr, "", 1},
    // Xft.dpi / 96, rounded half up, within 1 to 4.
    {0, nullptr, "Xft.dpi:\t96\n", 1},
    {0, nullptr, "Xft.dpi:\t120\n", 1},
    {0, nullptr, "Xft.dpi:\t143\n", 1},
    {0, nullptr, "Xft.dpi:\t144\n", 2},
    {0, nullptr, "Xft.dpi:\t192\n", 2},
    {0, nullptr, "Xft.dpi:\t239\n", 2},
    {0, nullptr, "Xft.dpi:\t240\n", 3},
    {0, nullptr, "Xft.dpi:\t288\n", 3},
    {0, nullptr, "Xft.dpi:\t384\n", 4},
    {0, nullptr, "Xft.dpi:\t960\n", 4},
    {0, nullptr, "Xft.dpi:\t40\n", 1},
    {0, nullptr, "Xft.dpi: 192.0\n", 2},
    {0, nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2},
    {0, nullptr, "Xft*dpi:\t192\n", 2},
    // Garbled or absent Xft.dpi: passed over.
    {0, nullptr, "Xft.dpi:\tlarge\n", 1},
    {0, nullptr, "Xft.dpi:\t192x\n", 1},
    {0, nullptr, "Xft.dpi:\t-192\n", 1},
    {0, nullptr, "Xft.dpi:\t0\n", 1},
    {0, nullptr, "Xft.dpi:\t\n", 1},
    {0, nullptr, "Xft.dpi:\tnan\n", 1},
    {0, nullptr, "Xft.dpi:\tinf\n", 1},
    {0, nullptr, "Xft.dpix:\t192\nXcursor.size:\t48\n", 1},
    {0, nullptr, "not a resource line", 1},
    // GDK_SCALE before Xft.dpi.
    {0, "2", nullptr, 2},
    {0, "1", "Xft.dpi:\t192\n", 1},
    {0, "3", "Xft.dpi:\t192\n", 3},
    {0, "8", nullptr, 8},
    // A GDK_SCALE that is no whole number from 1 to 8 is passed over.
    {0, "0", "Xft.dpi:\t192\n", 2},
    {0, "9", "Xft.dpi:\t288\n", 3},
    {0, "2x", "Xft.dpi:\t288\n", 3},
    {0, "1.5", nullptr, 1},
    {0, "", "Xft.dpi:\t192\n", 2},
    {0, "-2", nullptr, 1},
    {0, " 2", nullptr, 1},
    // --scale before both.
    {1, "2", "Xft.dpi:\t192\n", 1},
    {3, nullptr, nullptr, 3},
    {5, "2", "Xft.dpi:\t384\n", 5},
    {8, nullptr, "Xft.dpi:\t96\n", 8},
};

TEST(TextScale, FirstSetAndValidOfOptionGdkScaleAndXftDpi) {
    for (const ScaleCase& c : kCases) {
        EXPECT_EQ(chooseTextScale(c.option, c.gdk, c.resources), c.scale)
            << "--scale " << c.option << ", GDK_SCALE " << (c.gdk ? c.gdk : "unset") << ", resources "
            << (c.resources ? c.resources : "none");
    }
}

}  // namespace
