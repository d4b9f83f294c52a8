// Numbers typed into the sliders' boxes of the single-slit and Talbot screens as a lecturer types them, in
// both editions: a click selects the box's text, typing replaces it, and a click right after typing acts
// on the number just typed.
#include "tests/gui/GuiHarness.h"
#include "tests/gui/ScreenProbes.h"
#include "tests/gui/ScreenText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace wd::gui {
namespace {

struct Edition {
    const char* program;
    std::wstring toFraunhofer, toFresnel;
    // The sliders stand after their captions, so their parts move with the language.
    int wavelengthRightArrow[2];
    friend void PrintTo(const Edition& e, std::ostream* os) { *os << e.program; }
};

const Edition english{"wavedemo_en",
                      L"Transition to the zone of Fraunhofer diffraction",
                      L"Transition to the zone of Fresnel diffraction",
                      {298, 450}};
const Edition russian{
    "wavedemo_ru", L"Переход к области дифракции Фраунгофера", L"Переход к области дифракции Френеля", {293, 450}};

// The grey (0.8) frames around the number boxes of the slider standing on y (its upper row, 40 higher),
// left to right; a frame's vertical edges are at least minimumHeight pixels tall.
std::vector<Area> boxFrames(const Screenshot& shot, int sliderY, int minimumHeight = 20) {
    const int y0 = sliderY + 20, y1 = sliderY + 85;
    auto grey = [&](int x, int y) { return near(shot.at(x, y), {204, 204, 204}, 6); };
    // The first column of each run of edge columns.
    std::vector<int> edges;
    bool inRun = false;
    for (int x = 0; x < 1024; ++x) {
        int n = 0;
        for (int y = y0; y <= y1; ++y) n += grey(x, y) ? 1 : 0;
        const bool edge = n >= minimumHeight;
        if (edge && !inRun) edges.push_back(x);
        inRun = edge;
    }
    std::vector<Area> frames;
    for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
        Area a{edges[i], y1, edges[i + 1], y0};
        for (int y = y0; y <= y1; ++y)
            if (grey(edges[i], y)) {
                a.y0 = std::min(a.y0, y);
                a.y1 = std::max(a.y1, y);
            }
        frames.push_back(a);
    }
    return frames;
}

std::string listed(const std::vector<Area>& frames) {
    std::ostringstream s;
    for (const Area& a : frames) s << "(" << a.x0 << ", " << a.y0 << ")-(" << a.x1 << ", " << a.y1 << ") ";
    return frames.empty() ? "none" : s.str();
}

// The blue highlight behind a selected number fills much of its frame.
bool highlighted(const Screenshot& shot, const Area& frame) {
    int blue = 0;
    for (int y = frame.y0 + 1; y < frame.y1; ++y)
        for (int x = frame.x0 + 1; x < frame.x1; ++x) {
            const Screenshot::Pixel p = shot.at(x, y);
            blue += p.b > 150 && p.r < 100 ? 1 : 0;
        }
    return blue > (frame.x1 - frame.x0) * (frame.y1 - frame.y0) / 4;
}

// Where a box's number and its unit after it are read.
Area valueArea(const Area& frame) { return {frame.x0 - 2, frame.y0 - 4, frame.x0 + 170, frame.y1 + 4}; }
int middleX(const Area& a) { return (a.x0 + a.x1) / 2; }
int middleY(const Area& a) { return (a.y0 + a.y1) / 2; }

class TypingInEachEdition : public ::testing::TestWithParam<Edition> {
protected:
    void SetUp() override { ASSERT_TRUE(run.waitForMenu()) << run.programOutput(); }

    void enterSingleSlit() {
        clickOn(run, menuButton(ScreenMode::SingleSlit));
        shot = run.waitForScreen(singleSlit::bandShown);
        ASSERT_TRUE(singleSlit::bandShown(shot)) << "no band after entering the single-slit screen";
    }
    void enterTalbot() {
        clickOn(run, menuButton(ScreenMode::TalbotEffect));
        shot = run.waitForScreen(talbotNearField);
        ASSERT_TRUE(talbotNearField(shot)) << "no grating image after entering the Talbot screen";
    }
    static bool talbotNearField(const Screenshot& s) { return talbot::gratingLines(s).size() == 8 && rowShown(s); }
    static bool talbotFarField(const Screenshot& s) { return talbot::gratingLines(s).size() == 1; }
    // The Talbot screen's check box, its square (450, 150, 20 x 20) crossed by its diagonals.
    static bool crossed(const Screenshot& s) {
        int white = 0;
        for (int d = 3; d <= 17; ++d) {
            bool lit = false;
            for (int e = -1; e <= 1; ++e) lit = lit || near(s.at(450 + d, 150 + d + e), {255, 255, 255}, 60);
            white += lit ? 1 : 0;
        }
        return white >= 12;
    }

    // The only frame, or the index-th, of the slider on y, as the screen shows it now.
    Area frameOf(int sliderY, std::size_t index = 0, std::size_t expected = 1) {
        shot = run.screenshot();
        const std::vector<Area> frames = boxFrames(shot, sliderY);
        EXPECT_EQ(frames.size(), expected) << "frames of the slider at " << sliderY << ": " << listed(frames);
        return frames.size() > index ? frames[index] : Area{0, 0, 0, 0};
    }
    // Waits for the text in the area and checks it there.
    void expectShown(const std::wstring& text, const Area& a, const char* what) {
        shot = run.waitForScreen(showsText(text, a.x0, a.y0, a.x1, a.y1));
        const Reading r = readText(shot, text, a.x0, a.y0, a.x1, a.y1);
        EXPECT_TRUE(r.shown) << what << ": " << narrow(text) << " not read, " << describe(r, text);
    }

    XServer x;
    ProgramRun run{x, {.program = GetParam().program}};
    Screenshot shot;
};

TEST_P(TypingInEachEdition, ClickTypeAndEnterGiveTheTypedNumberInEveryBoxOfBothScreens) {
    struct Typed {
        const char* what;
        int sliderY;
        std::size_t box, boxes;
        std::vector<std::string> keys;
        std::wstring shown;
    };
    enterSingleSlit();
    for (const Typed& t :
         {Typed{"distance", 600, 0, 1, {"2", "0"}, L"20.0"}, Typed{"wavelength", 450, 0, 1, {"6", "0", "0"}, L"600"},
          Typed{"slit width", 300, 0, 1, {"1", "0"}, L"10.0"}}) {
        SCOPED_TRACE(t.what);
        const Area frame = frameOf(t.sliderY, t.box, t.boxes);
        typeInto(run, middleX(frame), middleY(frame), t.keys);
        expectShown(t.shown, valueArea(frame), t.what);
    }

    clickOn(run, menuOnButton);
    ASSERT_TRUE(showsMenu(run.waitForScreen(showsMenu)));
    enterTalbot();
    // A period of 2 mm shown and 600 nm make z_T 13.3 m shown; 2 z_T are 26.7 m.
    for (const Typed& t :
         {Typed{"wavelength", 450, 0, 1, {"6", "0", "0"}, L"600"}, Typed{"grating period", 300, 0, 1, {"2"}, L"2.00"},
          Typed{"distance", 600, 1, 2, {"2", "0"}, L"20.0"}, Typed{"multiple", 600, 0, 2, {"2"}, L"2.00"}}) {
        SCOPED_TRACE(t.what);
        const Area frame = frameOf(t.sliderY, t.box, t.boxes);
        typeInto(run, middleX(frame), middleY(frame), t.keys);
        expectShown(t.shown, valueArea(frame), t.what);
    }
    expectShown(L"26.7", valueArea(frameOf(600, 1, 2)), "the distance of two Talbot distances");
}

TEST_P(TypingInEachEdition, TakesACommaOrAPointTypedFastAsTheDecimalPoint) {
    enterSingleSlit();
    const Area frame = frameOf(600);
    run.click(middleX(frame), middleY(frame));
    run.keysAtOnce({"5", "comma", "5", "Return"});
    expectShown(L"5.5", valueArea(frame), "5,5 typed");
    run.click(middleX(frame), middleY(frame));
    run.keysAtOnce({"7", "period", "2", "Return"});
    expectShown(L"7.2", valueArea(frame), "7.2 typed");
}

TEST_P(TypingInEachEdition, AnArrowClickedRightAfterTypingStepsFromTheTypedNumber) {
    enterSingleSlit();
    const Area frame = frameOf(450);
    run.click(middleX(frame), middleY(frame));
    run.keys({"5", "0", "0"});
    run.click(GetParam().wavelengthRightArrow[0], GetParam().wavelengthRightArrow[1]);
    expectShown(L"503", valueArea(frame), "500 typed, then the right arrow");
}

TEST_P(TypingInEachEdition, TheFarFieldAnswersClicksRightAfterTypingAsItShowedThem) {
    enterTalbot();
    auto captionShown = [&](const std::wstring& caption) {
        return [=](const Screenshot& s) { return findText(s, caption, 18, 18, 800, 64, Ink::Dark).score >= 0.9; };
    };
    clickOn(run, gratingDiffractionButton);
    shot = run.waitForScreen(talbotFarField);
    ASSERT_TRUE(talbotFarField(shot)) << "the far field after the button";
    const Area distance = frameOf(600, 1, 2);
    expectShown(L"2327.3", valueArea(distance), "a hundred Talbot distances");

    // Into the distance box and out again, on no control: nothing was typed, so nothing changes.
    run.click(middleX(distance), middleY(distance));
    run.click(300, 110);
    run.click(middleX(distance), middleY(distance));
    run.keys({"Return"});
    // "Intensity distribution": its square crossed shows that the clicks before it were taken.
    run.click(460, 160);
    shot = run.waitForScreen(crossed);
    ASSERT_TRUE(crossed(shot)) << "the check box after the clicks";
    EXPECT_TRUE(talbotFarField(shot)) << "still the far field: " << talbot::gratingLines(shot).size() << " lines";
    expectShown(L"2327.3", valueArea(distance), "the far-field distance kept");

    // 10 typed, then the button that named the Fresnel zone: the commit brings the near field at 10 m, and
    // the button changes nothing more.
    run.click(middleX(distance), middleY(distance));
    run.keys({"1", "0"});
    clickOn(run, gratingDiffractionButton);
    shot = run.waitForScreen([&](const Screenshot& s) {
        return talbot::gratingLines(s).size() == 8 && captionShown(GetParam().toFraunhofer)(s);
    });
    EXPECT_EQ(talbot::gratingLines(shot).size(), 8u) << "the near field";
    EXPECT_TRUE(captionShown(GetParam().toFraunhofer)(shot)) << "the button offers the Fraunhofer zone";
    expectShown(L"10.0", valueArea(frameOf(600, 1, 2)), "the typed distance");

    // 30 typed, then a click into the multiple box: it shows the multiple of 30 m, which Enter keeps.
    const Area multiple = frameOf(600, 0, 2);
    const Area distanceNow = frameOf(600, 1, 2);
    run.click(middleX(distanceNow), middleY(distanceNow));
    run.keys({"3", "0"});
    run.click(middleX(multiple), middleY(multiple));
    run.keys({"Return"});
    expectShown(L"1.29", valueArea(multiple), "the multiple of 30 m");
    expectShown(L"30.0", valueArea(frameOf(600, 1, 2)), "the distance typed");
}

// A short number typed, then a click on what the screen shows just right of its box (the unit, the z_T symbol):
// the click takes the number, whose longer text then reaches where the click was, and the box stays closed, so
// the number typed next changes nothing. A click on the check box afterwards shows that the keys have been taken.
TEST_P(TypingInEachEdition, AClickJustRightOfAShortNumberTakesItAndOpensNoBox) {
    struct Beside {
        const char* what;
        int sliderY;
        std::size_t box, boxes;
        std::string typed;
        std::wstring shown;
        std::vector<std::string> then; // typed after the click: a number the box would take if it were open
    };
    const auto clickBeside = [&](const Beside& b, const std::function<void()>& checkBoxClicked,
                                 const std::function<bool(const Screenshot&)>& checkBoxShown) {
        SCOPED_TRACE(b.what);
        const Area frame = frameOf(b.sliderY, b.box, b.boxes);
        run.click(middleX(frame), middleY(frame));
        run.keys({b.typed});
        // The frame drawn around the short number alone.
        shot = run.waitForScreen([&](const Screenshot& s) {
            const std::vector<Area> f = boxFrames(s, b.sliderY);
            return f.size() == b.boxes && f[b.box].x1 < frame.x1 - 15;
        });
        const std::vector<Area> narrow = boxFrames(shot, b.sliderY);
        ASSERT_EQ(narrow.size(), b.boxes) << listed(narrow);
        // What stands right of the box begins 10 pixels after the number, 5 after the frame.
        run.click(narrow[b.box].x1 + 12, middleY(narrow[b.box]));
        std::vector<std::string> keys = b.then;
        keys.push_back("Return");
        run.keys(keys);
        checkBoxClicked();
        shot = run.waitForScreen(checkBoxShown);
        ASSERT_TRUE(checkBoxShown(shot)) << "the check box after the keys";
        const std::vector<Area> after = boxFrames(shot, b.sliderY);
        ASSERT_EQ(after.size(), b.boxes) << listed(after);
        EXPECT_FALSE(highlighted(shot, after[b.box])) << "the box opened again, selected";
        expectShown(b.shown, valueArea(frame), "the number taken by the click, the keys after it ignored");
    };

    enterSingleSlit();
    clickBeside(
        {"6 typed into the wavelength box, then a click on nm", 450, 0, 1, "6", L"400", {"6", "5", "0"}},
        [&] { run.click(intensityDistributionBox.x, intensityDistributionBox.y); },
        [](const Screenshot& s) { return singleSlit::curvePixels(s) > 100; });

    clickOn(run, menuOnButton);
    ASSERT_TRUE(showsMenu(run.waitForScreen(showsMenu)));
    enterTalbot();
    clickBeside(
        {"1 typed into the multiple box, then a click on z_T", 600, 0, 2, "1", L"1.00", {"5"}},
        [&] { run.click(460, 160); }, crossed);
}

// Escape takes a typo back: the box shows its number again, and nothing is left to take when the next click
// lands elsewhere.
TEST_P(TypingInEachEdition, EscapeTakesATypoBackAndTheNextClickElsewhereTakesNothing) {
    enterSingleSlit();
    const Area frame = frameOf(450);
    expectShown(L"550", valueArea(frame), "the starting wavelength");
    run.click(middleX(frame), middleY(frame));
    run.keys({"6"});
    shot = run.waitForScreen([&](const Screenshot& s) {
        const std::vector<Area> f = boxFrames(s, 450);
        return f.size() == 1 && f[0].x1 < frame.x1 - 15;
    });
    run.keys({"Escape"});
    run.click(intensityDistributionBox.x, intensityDistributionBox.y);
    shot = run.waitForScreen([](const Screenshot& s) { return singleSlit::curvePixels(s) > 100; });
    ASSERT_GT(singleSlit::curvePixels(shot), 100) << "the curve after the click on the check box";
    const std::vector<Area> after = boxFrames(shot, 450);
    ASSERT_EQ(after.size(), 1u) << listed(after);
    EXPECT_FALSE(highlighted(shot, after[0]));
    expectShown(L"550", valueArea(frame), "the wavelength before the typo");
}

TEST_P(TypingInEachEdition, CheckBoxAndNumberBoxAnswerOverAllTheyDraw) {
    enterSingleSlit();
    // The last pixels of the "Intensity distribution" caption.
    int right = 0;
    for (int x = 430; x < 1000; ++x)
        for (int y = 100; y <= 125; ++y)
            if (near(shot.at(x, y), {255, 255, 255}, 60)) right = x;
    ASSERT_GT(right, 440) << "the check box's caption";
    run.click(right - 3, 110);
    shot = run.waitForScreen([](const Screenshot& s) { return singleSlit::curvePixels(s) > 100; });
    EXPECT_GT(singleSlit::curvePixels(shot), 100) << "the curve after a click on the caption's end at x " << right - 3;

    // The wavelength box's margin inside its frame, left of the text.
    const Area frame = frameOf(450);
    typeInto(run, frame.x0 + 2, middleY(frame), {"6", "0", "0"});
    expectShown(L"600", valueArea(frame), "600 typed after a click in the margin");

    // Emptied, the box draws a small square; a click on it keeps the box in editing.
    run.click(middleX(frame), middleY(frame));
    shot = run.waitForScreen([&](const Screenshot& s) { return highlighted(s, frame); });
    EXPECT_TRUE(highlighted(shot, frame)) << "the selected number on its highlight";
    run.keys({"BackSpace"});
    shot = run.waitForScreen(
        [](const Screenshot& s) { return boxFrames(s, 450, 8).size() == 1 && boxFrames(s, 450).empty(); });
    const std::vector<Area> squares = boxFrames(shot, 450, 8);
    ASSERT_EQ(squares.size(), 1u) << "the emptied box's square: " << listed(squares);
    // Its lower-left corner, away from where the number would stand again if the click ended the editing.
    run.click(squares[0].x0 + 2, squares[0].y0 + 2);
    run.keys({"6", "5", "0", "Return"});
    expectShown(L"650", valueArea(frame), "650 typed after a click on the emptied box's square");
}

INSTANTIATE_TEST_SUITE_P(Both, TypingInEachEdition, ::testing::Values(english, russian),
                         [](const auto& info) { return std::string(info.param.program); });

// On a French keyboard the full stop is Shift and the semicolon key: the box takes the character typed.
TEST(TypingOnAFrenchKeyboard, TakesTheFullStopItsKeysType) {
    XServer x;
    ASSERT_EQ(std::system(("setxkbmap -display " + x.name() + " fr").c_str()), 0) << "no French layout";
    ProgramRun run(x);
    ASSERT_TRUE(run.waitForMenu()) << run.programOutput();
    run.click(512, 380);
    Screenshot shot = run.waitForScreen(singleSlit::bandShown);
    const std::vector<Area> frames = boxFrames(shot, 600);
    ASSERT_EQ(frames.size(), 1u) << listed(frames);
    typeInto(run, middleX(frames[0]), middleY(frames[0]), {"5", "period", "5"});
    const Area a = valueArea(frames[0]);
    shot = run.waitForScreen(showsText(L"5.5", a.x0, a.y0, a.x1, a.y1));
    const Reading r = readText(shot, L"5.5", a.x0, a.y0, a.x1, a.y1);
    EXPECT_TRUE(r.shown) << "5.5 typed: " << describe(r, L"5.5");
}

} // namespace
} // namespace wd::gui
