// PNG pictures of the tool: what libpng decodes from them is the picture given; only a missing or empty file or a
// PNG picture is replaced, in one step, and anything else is refused without blocking; a failed write leaves the
// old file as it was.
#include "tools/wavecarpet/PngImage.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/PngPixels.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace wd {
namespace {

namespace fs = std::filesystem;

// A picture of the given size whose pixels vary with both coordinates (so each line differs from
// the one above, as carpet rows do) and run through every byte value.
RgbImage patterned(std::uint32_t width, std::uint32_t height) {
    RgbImage image{width, height, {}};
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            image.pixels.push_back(static_cast<std::uint8_t>(x * 7 + y));
            image.pixels.push_back(static_cast<std::uint8_t>(x * y));
            image.pixels.push_back(static_cast<std::uint8_t>(255 - (x + 3 * y) % 256));
        }
    return image;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Whether the file decodes to exactly the picture; otherwise what differs.
::testing::AssertionResult holdsPicture(const fs::path& file, const RgbImage& image) {
    const test::PngPixels decoded = test::readPng(file.string());
    if (!decoded.problem.empty())
        return ::testing::AssertionFailure() << file << " does not decode: " << decoded.problem;
    if (decoded.width != image.width || decoded.height != image.height)
        return ::testing::AssertionFailure() << file << " is " << decoded.width << " x " << decoded.height
                                             << ", expected " << image.width << " x " << image.height;
    if (decoded.rgb != image.pixels) return ::testing::AssertionFailure() << file << " holds other pixels";
    return ::testing::AssertionSuccess();
}

struct Size {
    const char* name;
    std::uint32_t width, height;
    friend void PrintTo(const Size& s, std::ostream* os) { *os << s.name; }
};

class PngImageSize : public ::testing::TestWithParam<Size> {};

TEST_P(PngImageSize, DecodesBackToThePixelsWritten) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(folder.made());
    const RgbImage image = patterned(GetParam().width, GetParam().height);
    const std::string file = folder.path("picture.png");
    const PngSave saved = savePng(file, image);
    ASSERT_TRUE(saved.written()) << saved.why;
    const test::PngPixels decoded = test::readPng(file);
    ASSERT_EQ(decoded.problem, "");
    EXPECT_EQ(decoded.width, image.width);
    EXPECT_EQ(decoded.height, image.height);
    ASSERT_EQ(decoded.rgb.size(), image.pixels.size());
    const auto [written, read] = std::mismatch(image.pixels.begin(), image.pixels.end(), decoded.rgb.begin());
    EXPECT_TRUE(written == image.pixels.end()) << "first differing byte " << (written - image.pixels.begin())
                                               << ": written " << int(*written) << ", read " << int(*read);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngImageSize,
                         ::testing::Values(Size{"OnePixel", 1, 1}, Size{"ThreeByTwo", 3, 2},
                                           Size{"OneTallColumn", 1, 300}, Size{"CarpetSized", 800, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a save in a child said, so that a save that blocks fails the case instead of hanging it.
struct ChildSave {
    int status = -1; // the outcome's number, or 128 + SIGKILL when the save did not end within the limit
    std::string why;
};

ChildSave saveInChild(
    const std::string& file, const RgbImage& image, const fs::path& notes,
    const std::function<void()>& before = [] {}) {
    const fs::path whyFile = notes / "why.txt";
    ChildSave result;
    result.status = test::runInChild(
        [&] {
            before();
            const PngSave saved = savePng(file, image);
            std::ofstream(whyFile) << saved.why;
            return static_cast<int>(saved.outcome);
        },
        std::chrono::seconds(20));
    result.why = bytesOf(whyFile);
    return result;
}

// What stands at the name when the picture is saved: what the save does and what is there afterwards.
struct Occupant {
    const char* name;
    // Makes it in the folder; returns the name to save under.
    std::function<std::string(const fs::path& folder)> make;
    PngOutcome outcome;
    std::string why;
    const char* picture; // Written: the file that holds the new picture afterwards, relative to the folder
    friend void PrintTo(const Occupant& o, std::ostream* os) { *os << o.name; }
};

const RgbImage kOlder = patterned(5, 4);
const RgbImage kNewer = patterned(7, 3);
const std::string kBmpBytes = "BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00(not a whole picture)";

std::string olderPicture(const fs::path& file) {
    EXPECT_TRUE(savePng(file.string(), kOlder).written());
    return file.string();
}

class PngImageOccupant : public ::testing::TestWithParam<Occupant> {};

TEST_P(PngImageOccupant, IsReplacedOnlyWhenMissingEmptyOrAPngPictureAndNeverBlocks) {
    test::TemporaryFolder folder, notes;
    ASSERT_TRUE(folder.made() && notes.made());
    const Occupant& o = GetParam();
    const std::string name = o.make(folder.path());
    std::set<std::string> names = namesIn(folder.path());
    // What a refusal must leave as it was: the bytes of every regular file, and each link where it pointed.
    std::map<std::string, std::string> before;
    for (const std::string& n : names)
        if (fs::is_regular_file(folder.path() / n)) before[n] = bytesOf(folder.path() / n);

    const bool link = fs::is_symlink(name);
    const ChildSave saved = saveInChild(name, kNewer, notes.path());
    ASSERT_NE(saved.status, 128 + SIGKILL) << "the save of " << name << " blocked";
    EXPECT_EQ(saved.status, static_cast<int>(o.outcome))
        << "outcome (0 written, 1 refused, 2 failed); why: " << saved.why;
    EXPECT_EQ(saved.why, o.why);
    if (o.outcome == PngOutcome::Written) {
        EXPECT_TRUE(holdsPicture(folder.path() / o.picture, kNewer));
        names.insert(fs::path(name).filename().string());
    } else {
        for (const auto& [n, bytes] : before) EXPECT_TRUE(bytesOf(folder.path() / n) == bytes) << n << " changed";
    }
    EXPECT_EQ(fs::is_symlink(name), link) << "a link stays a link, and nothing else becomes one";
    EXPECT_EQ(namesIn(folder.path()), names) << "a temporary was left, or a file made or removed";
}

INSTANTIATE_TEST_SUITE_P(
    Names, PngImageOccupant,
    ::testing::Values(Occupant{"Nothing", [](const fs::path& f) { return (f / "out.png").string(); },
                               PngOutcome::Written, "", "out.png"},
                      Occupant{"AnEmptyFile",
                               [](const fs::path& f) {
                                   write(f / "out.png", "");
                                   return (f / "out.png").string();
                               },
                               PngOutcome::Written, "", "out.png"},
                      Occupant{"AnOlderPicture", [](const fs::path& f) { return olderPicture(f / "out.png"); },
                               PngOutcome::Written, "", "out.png"},
                      Occupant{"ALinkToAnOlderPicture",
                               [](const fs::path& f) {
                                   fs::create_directory(f / "pictures");
                                   olderPicture(f / "pictures" / "carpet.png");
                                   fs::create_symlink("pictures/carpet.png", f / "out.png");
                                   return (f / "out.png").string();
                               },
                               PngOutcome::Written, "", "pictures/carpet.png"},
                      Occupant{"ABmpPicture",
                               [](const fs::path& f) {
                                   write(f / "physics_1.bmp", kBmpBytes);
                                   return (f / "physics_1.bmp").string();
                               },
                               PngOutcome::Refused, "neither empty nor a PNG picture", nullptr},
                      Occupant{"LectureNotes",
                               [](const fs::path& f) {
                                   write(f / "notes.png", "My lecture plan\n");
                                   return (f / "notes.png").string();
                               },
                               PngOutcome::Refused, "neither empty nor a PNG picture", nullptr},
                      Occupant{"TheFirstBytesOfAPngSignature",
                               [](const fs::path& f) {
                                   write(f / "out.png", "\x89PNG");
                                   return (f / "out.png").string();
                               },
                               PngOutcome::Refused, "neither empty nor a PNG picture", nullptr},
                      Occupant{"ALinkToLectureNotes",
                               [](const fs::path& f) {
                                   write(f / "plan.txt", "My lecture plan\n");
                                   fs::create_symlink(f / "plan.txt", f / "out.png");
                                   return (f / "out.png").string();
                               },
                               PngOutcome::Refused, "neither empty nor a PNG picture", nullptr},
                      Occupant{"AFolder",
                               [](const fs::path& f) {
                                   fs::create_directory(f / "out.png");
                                   return (f / "out.png").string();
                               },
                               PngOutcome::Refused, "a directory, not a regular file", nullptr},
                      Occupant{"AFifo",
                               [](const fs::path& f) {
                                   ::mkfifo((f / "out.png").c_str(), 0666);
                                   return (f / "out.png").string();
                               },
                               PngOutcome::Refused, "a FIFO, not a regular file", nullptr},
                      Occupant{"ALinkToAFifo",
                               [](const fs::path& f) {
                                   ::mkfifo((f / "pipe").c_str(), 0666);
                                   fs::create_symlink("pipe", f / "out.png");
                                   return (f / "out.png").string();
                               },
                               PngOutcome::Refused, "a FIFO, not a regular file", nullptr},
                      Occupant{"AnEndlessDevice", [](const fs::path&) { return std::string("/dev/zero"); },
                               PngOutcome::Refused, "a character device, not a regular file", nullptr},
                      Occupant{"ALinkToNothing",
                               [](const fs::path& f) {
                                   fs::create_symlink(f / "none.png", f / "out.png");
                                   return (f / "out.png").string();
                               },
                               PngOutcome::Refused, "a symbolic link to a missing file", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngImageTest, AReplacedPictureKeepsItsPermissions) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(folder.made());
    const fs::path file = olderPicture(folder.path() / "out.png");
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(file, mode);
    ASSERT_TRUE(savePng(file.string(), kNewer).written());
    EXPECT_TRUE(holdsPicture(file, kNewer));
    EXPECT_EQ(fs::status(file).permissions(), mode) << "expected rw-r-----";
}

// A new picture has the mode a new file of the user's gets, 0666 less the process's mask: under the mask 002 of a
// group that shares a folder, the group may write it too.
TEST(PngImageTest, ANewPictureGetsTheModeThatTheProcesssMaskLeavesOfReadAndWriteForAll) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(folder.made());
    const fs::path file = folder.path() / "new.png";
    const mode_t mask = ::umask(002);
    const bool written = savePng(file.string(), kNewer).written();
    ::umask(mask);
    ASSERT_TRUE(written);
    const fs::perms groupShared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::group_write | fs::perms::others_read;
    EXPECT_EQ(fs::status(file).permissions(), groupShared) << "expected rw-rw-r--";
}

// A write that fails part-way (here a file-size limit, as a full disk would) leaves the old picture whole and no
// temporary beside it: the picture is written beside the file and renamed over it only once complete.
TEST(PngImageTest, AWriteThatFailsLeavesTheOldPictureAsItWas) {
    test::TemporaryFolder folder, notes;
    ASSERT_TRUE(folder.made() && notes.made());
    const fs::path file = olderPicture(folder.path() / "out.png");
    const std::string old = bytesOf(file);
    const RgbImage large = patterned(400, 300); // some hundred kilobytes even compressed
    const ChildSave saved = saveInChild(file.string(), large, notes.path(), [&] {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG instead of ending the child
        const rlimit limit{old.size() + 4096, old.size() + 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(saved.status, static_cast<int>(PngOutcome::Failed)) << saved.why;
    EXPECT_EQ(saved.why, "File too large");
    EXPECT_TRUE(bytesOf(file) == old) << "the old picture changed: " << fs::file_size(file) << " bytes now";
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"out.png"}) << "a temporary was left";
}

struct Failure {
    const char* name;
    std::string file; // "" : a file in a fresh folder
    RgbImage image;
    std::string says;
    friend void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }
};

class PngImageFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(PngImageFailure, SaysWhyAndLeavesNoPicture) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(folder.made());
    const Failure& f = GetParam();
    const std::string file = f.file.empty() ? folder.path("picture.png") : f.file;
    const PngSave saved = savePng(file, f.image);
    EXPECT_EQ(saved.outcome, PngOutcome::Failed);
    EXPECT_EQ(saved.why, f.says);
    EXPECT_TRUE(fs::is_empty(folder.path())) << "a file was left in the folder";
}

INSTANTIATE_TEST_SUITE_P(Cases, PngImageFailure,
                         ::testing::Values(Failure{"MissingFolder", "/nonexistent-dir/out.png", patterned(2, 2),
                                                   "No such file or directory"},
                                           Failure{"TooFewPixels", "", RgbImage{3, 2, {1, 2, 3}},
                                                   "inconsistent picture"},
                                           Failure{"NoLines", "", RgbImage{3, 0, {}}, "inconsistent picture"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wd
