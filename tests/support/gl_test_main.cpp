// Test entry for programs with GL tests: death tests re-run the program so
// that a child gets a window of its own instead of sharing the parent's
// X connection.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
