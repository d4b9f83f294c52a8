// PNG pictures of the tool: what libpng decodes from them is the picture given, and a file that
// cannot be written says why.
#include "tools/wavecarpet/PngImage.h"

#include "tests/support/PngPixels.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
    ASSERT_EQ(writePng(file, image), "");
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

struct Refusal {
    const char* name;
    std::string file; // "" : a file in a fresh folder
    RgbImage image;
    std::string says;
    friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
};

class PngImageRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PngImageRefusal, SaysWhyAndLeavesNoPicture) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(folder.made());
    const Refusal& r = GetParam();
    const std::string file = r.file.empty() ? folder.path("picture.png") : r.file;
    EXPECT_EQ(writePng(file, r.image), r.says);
    EXPECT_TRUE(fs::is_empty(folder.path())) << "a file was left in the folder";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PngImageRefusal,
    ::testing::Values(Refusal{"MissingFolder", "/nonexistent-dir/out.png", patterned(2, 2),
                              "No such file or directory"},
                      Refusal{"FullDisk", "/dev/full", patterned(64, 64), "No space left on device"},
                      Refusal{"IntoAFolder", "/", patterned(2, 2), "Is a directory"},
                      Refusal{"TooFewPixels", "", RgbImage{3, 2, {1, 2, 3}}, "inconsistent picture"},
                      Refusal{"NoLines", "", RgbImage{3, 0, {}}, "inconsistent picture"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wd
