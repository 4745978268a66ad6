// The line that names the images start-up could not read: its wording for
// one and for several, one line whatever the names and the folder hold, and
// what is written for the working folder, also for one removed under it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/textures/bmp_fixture.h"
#include "textures/unread_images.h"

namespace {

struct LineCase {
    const char* what;
    std::vector<std::string> names;
    std::string folder;
    std::string line;
};

const LineCase kLineCases[] = {
    {"none", {}, "/home/u/src", ""},
    {"one",
     {"earth_256.bmp"},
     "/home/u/src",
     "pyrelux: cannot read earth_256.bmp as an image in /home/u/src; the scene is drawn without it\n"},
    {"two, in the order given",
     {"smoke128.bmp", "font.bmp"},
     "/home/u/src",
     "pyrelux: cannot read smoke128.bmp, font.bmp as images in /home/u/src; the scene is drawn without them\n"},
    {"all four",
     {"font.bmp", "smoke128.bmp", "earth_256.bmp", "moon_merc_256.bmp"},
     "/",
     "pyrelux: cannot read font.bmp, smoke128.bmp, earth_256.bmp, moon_merc_256.bmp as images in /; "
     "the scene is drawn without them\n"},
    {"a folder with spaces, kept as it is",
     {"font.bmp"},
     "/home/u/my demo",
     "pyrelux: cannot read font.bmp as an image in /home/u/my demo; the scene is drawn without it\n"},
    {"control characters in the folder and a name, each shown as ?",
     {"font\n.bmp"},
     "/tmp/a\nb\tc\x1b[31m\x7f",
     "pyrelux: cannot read font?.bmp as an image in /tmp/a?b?c?[31m?; the scene is drawn without it\n"},
    {"bytes of UTF-8, kept",
     {"font.bmp"},
     "/home/u/\xc3\xa9t\xc3\xa9",
     "pyrelux: cannot read font.bmp as an image in /home/u/\xc3\xa9t\xc3\xa9; the scene is drawn without it\n"},
};

TEST(UnreadImagesLine, NamesTheFilesAndTheFolderInOneLine) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unreadImagesLine(c.names, c.folder), c.line);
    }
}

// What reportUnreadImages wrote to a scratch file.
std::string reported(const std::vector<std::string>& names) {
    FILE* out = std::tmpfile();
    if (out == nullptr) return "(no scratch file)";
    reportUnreadImages(names, out);
    std::rewind(out);
    std::string text;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) text += static_cast<char>(c);
    std::fclose(out);
    return text;
}

// Runs in a folder of its own and goes back afterwards.
class WorkingFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.path.empty());
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    }
    void TearDown() override { EXPECT_EQ(chdir(previous), 0); }
    bmpfix::ScratchFolder scratch;
    char previous[PATH_MAX] = {};
};

TEST_F(WorkingFolder, ReportNamesTheWorkingFolderByItsAbsolutePath) {
    // Entered by a relative name: the line must still give the absolute one.
    ASSERT_EQ(mkdir(scratch.file("run here").c_str(), 0700), 0);
    ASSERT_EQ(chdir(scratch.path.c_str()), 0);
    ASSERT_EQ(chdir("run here"), 0);
    const std::string absolute = std::filesystem::canonical(scratch.file("run here")).string();
    EXPECT_EQ(reported({"moon_merc_256.bmp"}),
              "pyrelux: cannot read moon_merc_256.bmp as an image in " + absolute +
                  "; the scene is drawn without it\n");
    EXPECT_EQ(reported({}), "") << "something written with every image read";
}

TEST_F(WorkingFolder, ReportNamesARemovedWorkingFolderByItsRole) {
    const std::string gone = scratch.file("gone");
    ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    EXPECT_EQ(reported({"font.bmp", "earth_256.bmp"}),
              "pyrelux: cannot read font.bmp, earth_256.bmp as images in the working folder; "
              "the scene is drawn without them\n");
}

}  // namespace
