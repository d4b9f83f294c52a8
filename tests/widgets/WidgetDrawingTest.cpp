// Draws widgets into an offscreen OpenGL context of the program's 1024 x 768 drawing space and reads the pixels.
#include "tests/support/BmpBuilder.h"
#include "tests/support/FakeWindowSystem.h"
#include "tests/widgets/RectPrinting.h"
#include "widgets/Button.h"
#include "widgets/Fonts.h"
#include "widgets/Image.h"
#include "widgets/Label.h"
#include "widgets/ProgressBar.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wd {
namespace {

constexpr int screenWidth = 1024;
constexpr int screenHeight = 768;
const char* const fontPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "rgb(" << p.r << ", " << p.g << ", " << p.b << ")";
}

const Pixel black{0, 0, 0};

class Frame {
public:
    Frame() : bytes(std::size_t(screenWidth) * screenHeight * 3) {
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, screenWidth, screenHeight, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    }
    // (x, y) in the drawing space: y up from the bottom row.
    Pixel at(int x, int y) const {
        const std::uint8_t* p = bytes.data() + (std::size_t(y) * screenWidth + x) * 3;
        return Pixel{p[0], p[1], p[2]};
    }
    // The smallest rectangle of pixels (as whole pixels) for which the predicate holds; width 0 when none.
    template <class Predicate>
    Rect extent(Predicate matches, int* count = nullptr) const {
        int minX = screenWidth, minY = screenHeight, maxX = -1, maxY = -1, n = 0;
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                if (matches(at(x, y))) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                    ++n;
                }
        if (count != nullptr) *count = n;
        if (maxX < 0) return Rect{};
        return Rect{double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)};
    }

private:
    std::vector<std::uint8_t> bytes;
};

bool isNotBlack(const Pixel& p) { return !(p == black); }

class Drawing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        buffer.resize(std::size_t(screenWidth) * screenHeight * 4);
        context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
        ASSERT_NE(context, nullptr) << "no offscreen OpenGL context";
        ASSERT_TRUE(OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, screenWidth, screenHeight));
        glViewport(0, 0, screenWidth, screenHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0, screenWidth, 0, screenHeight);
        glMatrixMode(GL_MODELVIEW);
        ASSERT_TRUE(openFont(font, fontPath, 24, 16.0)) << "cannot open " << fontPath;
    }
    static void TearDownTestSuite() {
        font.font.reset(); // its glyph lists go while their context still exists
        OSMesaDestroyContext(context);
        context = nullptr;
    }
    void SetUp() override {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
    }

    static OSMesaContext context;
    static std::vector<std::uint8_t> buffer;
    static FontCell font;
};
OSMesaContext Drawing::context = nullptr;
std::vector<std::uint8_t> Drawing::buffer;
FontCell Drawing::font;

const Pixel fillBlue{0, 0, 255};
const Pixel borderRed{255, 0, 0};
const Pixel captionGreen{0, 255, 0};

struct ButtonAnchors {
    Anchor horizontal;
    Anchor vertical;
};

void PrintTo(const ButtonAnchors& a, std::ostream* os) {
    *os << "anchors " << int(a.horizontal) << "/" << int(a.vertical);
}

class ButtonDrawing : public Drawing, public ::testing::WithParamInterface<ButtonAnchors> {};

// Length of the run of border pixels crossing the edge at pixel (x, y), walking by (dx, dy).
int borderRun(const Frame& f, int x, int y, int dx, int dy) {
    while (!(f.at(x, y) == borderRed) && x > 0 && y > 0 && x < screenWidth - 1 && y < screenHeight - 1) {
        x += dx;
        y += dy;
    }
    int run = 0;
    while (f.at(x, y) == borderRed) {
        ++run;
        x += dx;
        y += dy;
    }
    return run;
}

TEST_P(ButtonDrawing, FillsItsRectangleOutlinesItThreePixelsWideAndCentresItsCaption) {
    const ButtonAnchors a = GetParam();
    Button button(500.0, 400.0, a.horizontal, a.vertical);
    button.caption.font = &font;
    button.setText(L"Main menu");
    button.margin = 10.0;
    button.setColours(0, 1, 0, 0, 0, 1, 1, 0, 0);
    const Rect r = button.bounds();
    button.draw();

    float lineWidth = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_EQ(lineWidth, 1.0f) << "line width restored";
    const Frame f;

    const int midX = int(r.x + 0.5 * r.width);
    const int midY = int(r.y + 0.5 * r.height);
    // Inside the margin, clear of the outline: the fill.
    EXPECT_EQ(f.at(int(r.x) + 6, midY), fillBlue);
    EXPECT_EQ(f.at(midX, int(r.y + r.height) - 5), fillBlue);
    // The outline straddles each edge: three pixels across.
    EXPECT_EQ(f.at(int(r.x), midY), borderRed);
    EXPECT_EQ(borderRun(f, int(r.x) - 10, midY, 1, 0), 3) << "left edge of " << r;
    EXPECT_EQ(borderRun(f, int(r.x + r.width) + 10, midY, -1, 0), 3) << "right edge of " << r;
    EXPECT_EQ(borderRun(f, midX, int(r.y) - 10, 0, 1), 3) << "bottom edge of " << r;
    EXPECT_EQ(f.at(int(r.x) - 3, midY), black);
    EXPECT_EQ(f.at(midX, int(r.y + r.height) + 3), black);

    int captionPixels = 0;
    const Rect text = f.extent([](const Pixel& p) { return p == captionGreen; }, &captionPixels);
    ASSERT_GT(captionPixels, 100) << "caption not drawn";
    EXPECT_NEAR(text.x + 0.5 * text.width, r.x + 0.5 * r.width, 1.5) << "caption " << text << " in " << r;
    EXPECT_NEAR(text.y + 0.5 * text.height, r.y + 0.5 * r.height, 1.5) << "caption " << text << " in " << r;
}

INSTANTIATE_TEST_SUITE_P(Anchors, ButtonDrawing,
                         ::testing::Values(ButtonAnchors{Anchor::Left, Anchor::Bottom},
                                           ButtonAnchors{Anchor::Centre, Anchor::Centre},
                                           ButtonAnchors{Anchor::Right, Anchor::Top}));

struct Progress {
    double value;
    int filled;
};

class ProgressDrawing : public Drawing, public ::testing::WithParamInterface<Progress> {};

TEST_P(ProgressDrawing, FillsTheShareOfTheBarFromItsLeftEnd) {
    const Progress p = GetParam();
    ProgressBar bar(100.0, 200.0, Anchor::Centre, Anchor::Centre); // anchors are ignored
    bar.width = 512.0;
    bar.height = 10.0;
    bar.colour = Colour{1, 1, 1};
    bar.value = p.value;
    bar.draw();
    int count = 0;
    const Rect lit = Frame().extent(isNotBlack, &count);
    EXPECT_EQ(count, p.filled * 10) << "value " << p.value;
    if (p.filled > 0) {
        EXPECT_EQ(lit.x, 100.0) << lit;
        EXPECT_EQ(lit.width, p.filled) << lit;
        EXPECT_EQ(lit.y, 200.0) << lit;
        EXPECT_EQ(lit.height, 10.0) << lit;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, ProgressDrawing,
                         ::testing::Values(Progress{0.0, 0}, Progress{0.25, 128}, Progress{0.5, 256},
                                           Progress{1.0, 512}));

TEST_F(Drawing, ProgressBarWithoutASizeDrawsNothing) {
    ProgressBar bar(100.0, 200.0, Anchor::Left, Anchor::Bottom);
    bar.colour = Colour{1, 1, 1};
    bar.value = 0.7;
    bar.draw();
    int count = 0;
    Frame().extent(isNotBlack, &count);
    EXPECT_EQ(count, 0);
}

class TemporaryBmp {
public:
    explicit TemporaryBmp(const std::vector<std::uint8_t>& contents)
        : path(std::filesystem::temp_directory_path() / ("wd_picture_" + std::to_string(::getpid()) + ".bmp")) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(contents.data()), std::streamsize(contents.size()));
    }
    ~TemporaryBmp() { std::filesystem::remove(path); }
    std::filesystem::path path;
};

TEST_F(Drawing, PictureIsDrawnOneTexelPerPixelWithItsBottomRowAtTheBottom) {
    test::FakeWindowSystem windows;
    // 3 x 2, so its 9-byte rows only upload right with byte alignment.
    test::BmpLayout l;
    l.width = 3;
    l.height = 2;
    l.pixels = {0,   0,   255, 0, 255, 0,   255, 0, 0,   0, 0, 0,  // bottom: red, green, blue
                255, 255, 255, 0, 255, 255, 255, 0, 255, 0, 0, 0}; // top: white, yellow, magenta
    const TemporaryBmp file(test::buildBmp(l));

    Image image(10.0, 20.0, Anchor::Left, Anchor::Bottom);
    ASSERT_TRUE(image.loadPicture(file.path.wstring()));
    EXPECT_TRUE(windows.boxes.empty());
    EXPECT_NE(image.texture, 0u);
    EXPECT_EQ(image.imageWidth, 3.0);
    EXPECT_EQ(image.imageHeight, 2.0);
    image.draw();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "texturing left enabled";

    const Frame f;
    const Pixel expected[2][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                                  {{255, 255, 255}, {255, 255, 0}, {255, 0, 255}}};
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(f.at(10 + x, 20 + row), expected[row][x]) << "texel " << x << ", row " << row;
    int count = 0;
    const Rect lit = f.extent(isNotBlack, &count);
    EXPECT_EQ(count, 6) << "drawn over " << lit;
}

TEST_F(Drawing, PictureThatCannotBeLoadedReportsOnceAndDrawsNothing) {
    test::FakeWindowSystem windows;
    Image image(512.0, 384.0, Anchor::Centre, Anchor::Centre);
    EXPECT_FALSE(image.loadPicture(L"/nonexistent/physics_9.bmp"));
    ASSERT_EQ(windows.boxes.size(), 1u);
    EXPECT_EQ(windows.boxes[0].text, "Failed to open DIB file /nonexistent/physics_9.bmp.\n");
    EXPECT_EQ(image.texture, 0u);
    image.draw();
    int count = 0;
    Frame().extent(isNotBlack, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(Drawing, PictureBeyondTheLargestTextureOr2048PixelsIsRefusedAsTooLargeWhileOneAtTheLimitLoads) {
    GLint largestTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestTexture);
    ASSERT_GT(largestTexture, 0);
    const int largest = std::min(largestTexture, 2048);
    test::FakeWindowSystem windows;
    {
        // One blue row one pixel wider than the largest texture (or 2048 pixels): a small file, yet too wide.
        test::BmpLayout wide;
        wide.width = largest + 1;
        for (int i = 0; i < (3 * (largest + 1) + 3) / 4 * 4; ++i) wide.pixels.push_back(i % 3 == 0 ? 255 : 0);
        const TemporaryBmp wideFile(test::buildBmp(wide));
        Image refused(0.0, 384.0, Anchor::Left, Anchor::Centre);
        EXPECT_FALSE(refused.loadPicture(wideFile.path.wstring()));
        ASSERT_EQ(windows.boxes.size(), 1u);
        EXPECT_EQ(windows.boxes[0].text, "Image too large.");
        EXPECT_EQ(refused.texture, 0u);
        refused.draw();
        int count = 0;
        const Rect lit = Frame().extent(isNotBlack, &count);
        EXPECT_EQ(count, 0) << "drawn over " << lit;
    }

    // A blue column exactly as tall as the limit.
    test::BmpLayout tall;
    tall.height = largest;
    for (int row = 0; row < largest; ++row) tall.pixels.insert(tall.pixels.end(), {255, 0, 0, 0});
    const TemporaryBmp tallFile(test::buildBmp(tall));
    Image accepted(100.0, 0.0, Anchor::Left, Anchor::Bottom);
    ASSERT_TRUE(accepted.loadPicture(tallFile.path.wstring()));
    EXPECT_EQ(windows.boxes.size(), 1u);
    EXPECT_EQ(accepted.imageHeight, double(largest));
    accepted.draw();
    const Frame f;
    EXPECT_EQ(f.at(100, 0), (Pixel{0, 0, 255}));
    EXPECT_EQ(f.at(100, screenHeight - 1), (Pixel{0, 0, 255}));
}

class TextDrawing : public Drawing, public ::testing::WithParamInterface<const wchar_t*> {};

// The ink matches the measured glyph box placed at the baseline origin, bearings and descenders included.
TEST_P(TextDrawing, GlyphsFillTheirMeasuredBoxFromTheBaselineOrigin) {
    Label label(200.0, 300.0, Anchor::Left, Anchor::Bottom);
    label.font = &font;
    label.colour = Colour{1, 1, 1};
    label.text = GetParam();
    const Rect m = measureText(&font, label.text);
    label.draw();
    int count = 0;
    const Rect lit = Frame().extent(isNotBlack, &count);
    ASSERT_GT(count, 20) << "nothing drawn for a text of " << label.text.size() << " characters";
    EXPECT_NEAR(lit.x, 200.0 + m.x, 1.5) << "ink " << lit << ", glyph box " << m;
    EXPECT_NEAR(lit.y, 300.0 + m.y, 1.5) << "ink " << lit << ", glyph box " << m;
    EXPECT_NEAR(lit.x + lit.width, 200.0 + m.x + m.width, 1.5) << "ink " << lit << ", glyph box " << m;
    EXPECT_NEAR(lit.y + lit.height, 300.0 + m.y + m.height, 1.5) << "ink " << lit << ", glyph box " << m;
}

INSTANTIATE_TEST_SUITE_P(CyrillicGuillemetsMicroAndDescenders, TextDrawing,
                         ::testing::Values(L"Дифракция на щели", L"«Тальбо»", L"µm", L"Jpg"));

// The text drawn white on black with its baseline starting at (200, 300).
Frame textDrawn(FontCell& cell, const std::wstring& text) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glTranslatef(200, 300, 0);
    renderText(&cell, text);
    glLoadIdentity();
    return Frame();
}

int differingPixels(const Frame& a, const Frame& b) {
    int n = 0;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (!(a.at(x, y) == b.at(x, y))) ++n;
    return n;
}

const wchar_t* const glyphsNotYetDrawn = L"Wave «Тальбо» 5µm";

TEST_F(Drawing, FontKeepingGlyphListsDrawsTextMeasuredBeforeItsFirstDrawingAsAFontWithoutListsDoes) {
    // Opened with the context current: each glyph goes into a display list as it is first measured.
    FontCell listed;
    ASSERT_TRUE(openFont(listed, fontPath, 30, 16.0));
    FontCell direct;
    ASSERT_TRUE(openFont(direct, fontPath, 30, 16.0, GlyphLists::Never));
    const Rect m = measureText(&listed, glyphsNotYetDrawn);
    ASSERT_GT(m.width, 100.0) << m;
    const Frame expected = textDrawn(direct, glyphsNotYetDrawn);
    for (const char* drawing : {"first", "second"}) {
        const Frame shown = textDrawn(listed, glyphsNotYetDrawn);
        int ink = 0;
        const Rect lit = shown.extent(isNotBlack, &ink);
        EXPECT_GT(ink, 300) << drawing << " drawing: " << lit;
        EXPECT_EQ(differingPixels(shown, expected), 0)
            << drawing << " drawing: ink " << lit << ", without lists " << expected.extent(isNotBlack);
    }
}

TEST_F(Drawing, FontOpenedAndMeasuredWithoutAContextShowsItsGlyphsOnceOneIsCurrent) {
    ASSERT_TRUE(OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0));
    FontCell cell;
    const bool opened = openFont(cell, fontPath, 30, 16.0);
    const Rect m = measureText(&cell, glyphsNotYetDrawn);
    ASSERT_TRUE(OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, screenWidth, screenHeight));
    ASSERT_TRUE(opened);
    int ink = 0;
    const Rect lit = textDrawn(cell, glyphsNotYetDrawn).extent(isNotBlack, &ink);
    ASSERT_GT(ink, 300) << "nothing drawn of glyphs measured without a context";
    EXPECT_NEAR(lit.x, 200.0 + m.x, 1.5) << "ink " << lit << ", glyph box " << m;
    EXPECT_NEAR(lit.x + lit.width, 200.0 + m.x + m.width, 1.5) << "ink " << lit << ", glyph box " << m;
    EXPECT_NEAR(lit.y + lit.height, 300.0 + m.y + m.height, 1.5) << "ink " << lit << ", glyph box " << m;
}

// Bytes the allocator has handed out and not yet taken back, from its heaps and mapped on their own.
std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Numbers typed or dragged through a range give a new text on nearly every frame. Each new text costs memory only
// while it is kept, and a font keeps a bounded number of them: drawing ever more new texts leaves the memory in use
// where it was. (Read back from the driver in its feedback mode, each text's glyphs once left memory behind in it
// for good, about 11 KB a text here.) Measured where the font keeps as many texts both times: the one just drawn
// after letting the others go, every 512 texts.
TEST_F(Drawing, DrawingThousandsOfNewTextsLeavesTheMemoryInUseAsItWas) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's, whose count of bytes in use this reads";
#endif
    FontCell cell;
    ASSERT_TRUE(openFont(cell, fontPath, 24, 16.0));
    constexpr int keptTexts = 512;
    // Six characters each, as a number box holds, all different.
    auto number = [](int i) {
        const std::wstring digits = std::to_wstring(100000 + i * 37 % 90000);
        return digits.substr(1, 2) + L"." + digits.substr(3);
    };
    std::size_t first = 0;
    constexpr int rounds = 4;
    for (int i = 1; i <= 1 + rounds * keptTexts; ++i) {
        // One frame each: the driver finishes the frame before the next.
        renderText(&cell, number(i));
        glFinish();
        if (i == 1 + keptTexts) first = heapInUse();
    }
    const std::size_t last = heapInUse();
    constexpr std::size_t allowed = 64 * 1024;
    EXPECT_LE(last, first + allowed) << "bytes in use after " << 1 + keptTexts << " new texts: " << first << ", after "
                                     << 1 + rounds * keptTexts << ": " << last << " (" << long(last) - long(first)
                                     << " more; allowed " << allowed << ")";
}

// Where a text is drawn: its baseline origin, its turn and the scale of the view it is drawn in.
struct TextPlacement {
    double x, y, angle, viewScale;
};

void PrintTo(const TextPlacement& p, std::ostream* os) {
    *os << "at (" << p.x << ", " << p.y << ") turned " << p.angle << " in a view scaled " << p.viewScale;
}

class KeptText : public Drawing, public ::testing::WithParamInterface<TextPlacement> {
protected:
    void TearDown() override {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0, screenWidth, 0, screenHeight);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // The frame of one drawing of the text white on black at the placement, by the given drawing.
    template <class Draw>
    Frame drawnAtPlacement(Draw draw) {
        const TextPlacement& p = GetParam();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0, screenWidth / p.viewScale, 0, screenHeight / p.viewScale);
        glMatrixMode(GL_MODELVIEW);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
        glTranslatef(float(p.x), float(p.y), 0);
        glRotatef(float(p.angle), 0, 0, 1);
        draw();
        glLoadIdentity();
        return Frame();
    }
};

// Drawn from its kept triangles, a text shows the very pixels its glyphs give when drawn one by one, on its
// first drawing and on every later one.
TEST_P(KeptText, ShowsThePixelsOfItsGlyphsDrawnOneByOne) {
    FontCell cell;
    ASSERT_TRUE(openFont(cell, fontPath, 30, 16.0));
    const std::wstring text = L"Wave «Тальбо» 5µm, 400 nm";
    const Frame glyphByGlyph = drawnAtPlacement(
        [&] { cell.font->Render(text.c_str(), -1, FTPoint(0, 0, 0), FTPoint(0, 0, 0), FTGL::RENDER_ALL); });
    int ink = 0;
    const Rect lit = glyphByGlyph.extent(isNotBlack, &ink);
    ASSERT_GT(ink, 1000) << "the glyphs drawn one by one: " << lit;
    for (const char* drawing : {"first", "second"}) {
        const Frame kept = drawnAtPlacement([&] { renderText(&cell, text); });
        EXPECT_EQ(differingPixels(kept, glyphByGlyph), 0)
            << drawing << " drawing: ink " << kept.extent(isNotBlack) << ", glyphs one by one " << lit;
    }
}

INSTANTIATE_TEST_SUITE_P(WholeAndFractionalOriginsTurnsAndScales, KeptText,
                         ::testing::Values(TextPlacement{200, 300, 0, 1}, TextPlacement{200.37, 300.81, 0, 1},
                                           TextPlacement{631.5, 17.25, 0, 1}, TextPlacement{500, 100, 90, 1},
                                           TextPlacement{300.3, 200.6, 30, 1}, TextPlacement{170.8, 250.4, 0, 1.171875},
                                           TextPlacement{120, 200, 0, 0.75}, TextPlacement{400, 90, 90, 1.40625}));

// The text drawn white on black by the font's glyphs one by one, its baseline starting where the label of that
// font anchored right and bottom at (x, y) puts it: left of x by the width FTGL measures for the text now.
Frame drawnByGlyphsForRightAnchor(FontCell& cell, const std::wstring& text, double x, double y) {
    const FTBBox box = cell.font->BBox(text.c_str());
    const double width = box.Upper().X() - box.Lower().X();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glTranslatef(float(x - width), float(y), 0);
    cell.font->Render(text.c_str(), -1, FTPoint(0, 0, 0), FTPoint(0, 0, 0), FTGL::RENDER_ALL);
    glLoadIdentity();
    return Frame();
}

Frame labelDrawn(Label& label) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    label.draw();
    return Frame();
}

TEST_F(Drawing, LabelWhoseTextChangesIsMeasuredPlacedAndDrawnByItsNewText) {
    FontCell cell;
    ASSERT_TRUE(openFont(cell, fontPath, 24, 16.0));
    Label label(700.0, 300.0, Anchor::Right, Anchor::Bottom);
    label.font = &cell;
    label.colour = Colour{1, 1, 1};
    for (const std::wstring text : {L"1", L"12345.6 mm", L"1", L"400 nm"}) {
        label.text = text;
        const Frame shown = labelDrawn(label);
        const Frame expected = drawnByGlyphsForRightAnchor(cell, text, 700.0, 300.0);
        int ink = 0;
        const Rect lit = shown.extent(isNotBlack, &ink);
        EXPECT_GT(ink, 20) << "nothing drawn for a text of " << text.size() << " characters";
        EXPECT_EQ(differingPixels(shown, expected), 0)
            << "text of " << text.size() << " characters: ink " << lit << ", expected " << expected.extent(isNotBlack);
    }
}

TEST_F(Drawing, LabelIsMeasuredAndDrawnInTheFontItsCellHoldsNow) {
    FontCell cell;
    ASSERT_TRUE(openFont(cell, fontPath, 24, 16.0));
    Label label(700.0, 300.0, Anchor::Right, Anchor::Bottom);
    label.font = &cell;
    label.colour = Colour{1, 1, 1};
    label.text = L"Wave 5µm";
    const Rect small = labelDrawn(label).extent(isNotBlack);
    ASSERT_TRUE(openFont(cell, fontPath, 40, 16.0));
    const Frame shown = labelDrawn(label);
    const Rect large = shown.extent(isNotBlack);
    EXPECT_GT(large.height, small.height * 1.4) << "24 pixels: " << small << ", 40 pixels: " << large;
    const Frame expected = drawnByGlyphsForRightAnchor(cell, label.text, 700.0, 300.0);
    EXPECT_EQ(differingPixels(shown, expected), 0) << "ink " << large << ", expected " << expected.extent(isNotBlack);
}

TEST_F(Drawing, TurnedLabelReadsUpwardsFromItsOrigin) {
    Label label(500.0, 300.0, Anchor::Left, Anchor::Bottom);
    label.font = &font;
    label.colour = Colour{1, 1, 1};
    label.text = L"Intensity";
    label.angle = 90.0;
    const Rect m = measureText(&font, label.text);
    label.draw();
    const Rect lit = Frame().extent(isNotBlack);
    // Turned a quarter counter-clockwise: the text runs up from y 300, its ascenders point left of x 500.
    EXPECT_NEAR(lit.y, 300.0 + m.x, 1.5) << "ink " << lit << ", unturned glyph box " << m;
    EXPECT_NEAR(lit.y + lit.height, 300.0 + m.x + m.width, 1.5) << lit;
    EXPECT_NEAR(lit.x, 500.0 - (m.y + m.height), 1.5) << lit;
    EXPECT_NEAR(lit.x + lit.width, 500.0 - m.y, 1.5) << "descender right of the baseline: " << lit;
}

} // namespace
} // namespace wd
