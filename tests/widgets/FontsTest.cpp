// Measuring text and opening fonts, which needs no rendering context, so these run without one.
#include "widgets/Fonts.h"

#include "tests/support/FakeWindowSystem.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TextFixture.h"
#include "tests/widgets/RectPrinting.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "tests/support/ChildProcess.h"

#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace wd {
namespace {

const char* const fontPath = test::testFontPath;

class FontsTest : public test::TextFixture {};

TEST_F(FontsTest, EmptyStringMeasuresAsAnEmptyBox) {
    const Rect m = measureText(font, L"");
    EXPECT_EQ(m.width, 0.0) << m;
    EXPECT_EQ(m.height, 0.0) << m;
}

TEST_F(FontsTest, BoxStartsAtTheGlyphsLowerCornerNotAtTheOrigin) {
    const Rect capital = measureText(font, L"H");
    EXPECT_GT(capital.x, 0.0) << "H has a left bearing: " << capital;
    EXPECT_NEAR(capital.y, 0.0, 0.5) << "H sits on the baseline: " << capital;
    // Cap height of a 24-pixel sans face is roughly 17 pixels.
    EXPECT_NEAR(capital.height, 17.0, 2.0) << capital;

    const Rect descender = measureText(font, L"Hg");
    EXPECT_LT(descender.y, -3.0) << "g descends below the baseline: " << descender;
    EXPECT_NEAR(descender.y + descender.height, capital.y + capital.height, 0.5);
    EXPECT_GT(descender.width, capital.width);
}

TEST_F(FontsTest, MeasuresCyrillicGuillemetsAndMicroThroughTheUnicodeMap) {
    for (const std::wstring text : {L"Привет", L"«»", L"µm"}) {
        const Rect m = measureText(font, text);
        EXPECT_GT(m.width, 5.0) << "no glyph box for a text of " << text.size() << " characters: " << m;
        EXPECT_GT(m.height, 5.0) << m;
    }
}

TEST_F(FontsTest, MeasureLeavesTheCallersStringUntouched) {
    // Not const: a measure that took the string by reference could change it, trailing space and all.
    std::wstring text = L"Wave «µm» ";
    const Rect first = measureText(font, text);
    EXPECT_EQ(text, L"Wave «µm» ");
    const Rect again = measureText(font, text);
    EXPECT_EQ(again.width, first.width) << "the same string measures the same: " << first << " then " << again;
}

TEST(Fonts, UnreadableFontFileEndsTheProgramAfterItsMessage) {
    test::FakeWindowSystem windows;
    FontCell cell;
    try {
        createFont(cell, "/nonexistent/arial_bold.ttf", 40, 16.0);
        FAIL() << "createFont returned for a missing font file";
    } catch (const test::Terminated& end) {
        EXPECT_EQ(end.status, 1);
    }
    ASSERT_EQ(windows.boxes.size(), 1u);
    EXPECT_EQ(windows.boxes[0].title, "Error");
    EXPECT_EQ(windows.boxes[0].text, "Can't set font FaceSize");
    EXPECT_EQ(windows.boxes[0].icon, MessageIcon::None);
    EXPECT_NE(cell.font, nullptr) << "the font is kept in its cell even when it fails";
}

#ifndef _WIN32
// POSIX only: FIFOs and a child under a time limit; the Windows form's refusals are the regular-file open's
// (tests/platform/RegularFileWin32Test.cpp).
// What may stand under a font's name that is no font file to read ends the start with the font's message at once. A
// FIFO there held the program for ever, waiting for a writer, so each start runs in a child under a time limit.
struct NoFontFile {
    const char* what;
    std::function<void(const std::filesystem::path& font, const std::filesystem::path& folder)> make;
};

TEST(Fonts, WhatIsNoReadableFontFileEndsTheStartWithTheFontsMessageAtOnce) {
    const NoFontFile cases[] = {
        {"a FIFO", [](const std::filesystem::path& font, const auto&) { ::mkfifo(font.c_str(), 0644); }},
        {"a link to a FIFO",
         [](const std::filesystem::path& font, const std::filesystem::path& folder) {
             ::mkfifo((folder / "fifo").c_str(), 0644);
             std::filesystem::create_symlink(folder / "fifo", font);
         }},
        {"a folder", [](const std::filesystem::path& font, const auto&) { std::filesystem::create_directory(font); }},
        {"an empty file", [](const std::filesystem::path& font, const auto&) { std::ofstream{font}; }},
    };
    for (const NoFontFile& c : cases) {
        SCOPED_TRACE(c.what);
        test::TemporaryFolder folder;
        ASSERT_TRUE(folder.made());
        const std::filesystem::path font = folder.path() / "arial_bold.ttf";
        c.make(font, folder.path());
        const auto start = std::chrono::steady_clock::now();
        const int outcome = test::runInChild(
            [&] {
                test::FakeWindowSystem windows;
                FontCell cell;
                try {
                    createFont(cell, font.string(), 40, 16.0);
                    return 1;
                } catch (const test::Terminated& end) {
                    if (end.status != 1) return 2;
                }
                if (windows.boxes.size() != 1 || windows.boxes[0].title != "Error" ||
                    windows.boxes[0].text != "Can't set font FaceSize")
                    return 3;
                return cell.font ? 0 : 4;
            },
            std::chrono::seconds(5));
        EXPECT_EQ(outcome, 0) << "1: the font was made, 2: another status, 3: not the font's box, 4: no font in the "
                                 "cell, 137: the start waited";
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
}
#endif

// The font draws from the bytes the cell keeps, so a font file emptied or replaced under a running program changes
// nothing on screen: glyphs first needed afterwards come out as those of a font read before.
TEST(Fonts, AFontKeepsItsGlyphsWhenItsFileIsEmptiedWhileTheProgramRuns) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(folder.made());
    const std::filesystem::path copy = folder.path() / "arial.ttf";
    std::filesystem::copy_file(fontPath, copy);
    FontCell reference, cell;
    ASSERT_TRUE(openFont(reference, fontPath, 24, 16.0, GlyphLists::Never));
    ASSERT_TRUE(openFont(cell, copy.string(), 24, 16.0, GlyphLists::Never));
    std::filesystem::resize_file(copy, 0);
    const std::wstring text = L"\u0416\u0451\u043B\u0442\u044B\u0439 \u00AB\u00B5\u00BB Quartz";
    const Rect expected = measureText(&reference, text);
    const Rect measured = measureText(&cell, text);
    EXPECT_GT(expected.width, 150.0) << expected;
    EXPECT_EQ(measured.width, expected.width) << measured << " against " << expected;
    EXPECT_EQ(measured.height, expected.height) << measured << " against " << expected;

    // Opened again, the cell lets its fonts go before the bytes they read; the new ones read the new bytes.
    std::filesystem::copy_file(fontPath, copy, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(openFont(cell, copy.string(), 12, 16.0, GlyphLists::Never));
    EXPECT_NEAR(measureText(&cell, L"H").height, 8.6, 1.5) << "a size-12 face has 12-pixel glyphs";
}

TEST(Fonts, ReadableFontIsCreatedWithoutAnyMessage) {
    test::FakeWindowSystem windows;
    FontCell cell;
    createFont(cell, fontPath, 12, 16.0);
    EXPECT_TRUE(windows.boxes.empty());
    ASSERT_NE(cell.font, nullptr);
    EXPECT_NEAR(measureText(&cell, L"H").height, 8.6, 1.5) << "a size-12 face has 12-pixel glyphs";
}

} // namespace
} // namespace wd
