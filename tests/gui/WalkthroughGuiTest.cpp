// A lecture through every screen of each edition, as a lecturer gives it: the menu, the single slit with a
// slider moved and a number typed, the Talbot effect in the near and the far field, both carpets (the Talbot
// carpet prepared beforehand), the authors, and Close. Each screen is checked from a screenshot for what the
// audience should see there, in the edition's language.
//
// With WAVEDEMO_SCREENSHOT_DIR set, the checked screenshots are also written there, one per screen, for the
// pictures of the README (scripts/screenshots).
#include "tests/gui/CarpetGuiSupport.h"
#include "tests/gui/ScreenProbes.h"
#include "tests/gui/ScreenText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace wd::gui {
namespace {

using namespace std::chrono_literals;

// What differs between the editions: the texts the audience reads and the places that move with them.
struct Edition {
    const char* name;
    const char* program;
    std::wstring singleSlitCaption;
    std::wstring closeCaption;
    std::wstring fresnelRegime, fraunhoferRegime;
    std::wstring toFraunhoferZone, toFresnelZone;
    std::wstring talbotCarpetSubtitle;
    std::wstring diffractionCarpetTitle;
    Area diffractionCarpetTitleArea;
    std::wstring authorsHeading;
    // The sliders stand after their captions and range labels, so their parts move with the language.
    int wavelengthRightArrow[2];
    int distanceBox[2];
    friend void PrintTo(const Edition& e, std::ostream* os) { *os << e.program; }
};

const Edition english{"English",
                      "wavedemo_en",
                      L"Single slit diffraction",
                      L"Close",
                      L"Fresnel diffraction",
                      L"Fraunhofer diffraction",
                      L"Transition to the zone of Fraunhofer diffraction",
                      L"Transition to the zone of Fresnel diffraction",
                      L"Talbot \"carpet\"",
                      L"2D intensity distribution",
                      {330, 705, 700, 752},
                      L"Authors",
                      {298, 450},
                      {290, 650}};
const Edition russian{"Russian",
                      "wavedemo_ru",
                      L"Дифракция на щели",
                      L"Выход",
                      L"Дифракция Френеля",
                      L"Дифракция Фраунгофера",
                      L"Переход к области дифракции Фраунгофера",
                      L"Переход к области дифракции Френеля",
                      L"«ковер» Тальбо",
                      L"Двумерное распределение интенсивности при дифракции на щели",
                      {20, 705, 1004, 752},
                      L"Авторы",
                      {293, 450},
                      {296, 648}};

// Areas that hold a text in both editions (the English ones of the screens' own tests where they suffice).
const Area singleSlitButtonCaption{370, 356, 654, 398}, closeButtonCaption{440, 82, 584, 118};
const Area distanceValueRow{200, 630, 460, 672}, regimeRow{10, 146, 520, 186};
const Area talbotCarpetSubtitle{370, 695, 654, 740}, talbotDistanceValue{620, 2, 820, 40};
const Area authorsHeading{30, 262, 175, 306};

Reading readIn(const Screenshot& shot, const std::wstring& text, const Area& a, Ink ink = Ink::Light) {
    return readText(shot, text, a.x0, a.y0, a.x1, a.y1, ink);
}
void expectRead(const Screenshot& shot, const std::wstring& text, const Area& a, Ink ink, const char* what) {
    const Reading r = readIn(shot, text, a, ink);
    EXPECT_TRUE(r.shown) << what << ": \"" << narrow(text) << "\" not read, " << describe(r, text);
}

// A title in the large font (30), read as the program draws it.
bool titleShown(const Screenshot& shot, const std::wstring& text, const Area& a) {
    return findText(shot, text, a.x0, a.y0, a.x1, a.y1, Ink::Light, 30).score >= shownScore;
}
void expectTitle(const Screenshot& shot, const std::wstring& text, const Area& a, const char* what) {
    const TextMatch m = findText(shot, text, a.x0, a.y0, a.x1, a.y1, Ink::Light, 30);
    EXPECT_GE(m.score, shownScore) << what << ": \"" << narrow(text) << "\" scores " << m.score << " at (" << m.x
                                   << ", " << m.y << ")";
}

// The screen's screenshot beside the run's folder, and where the README's pictures are made.
void keep(const ProgramRun& run, const Screenshot& shot, const std::string& screen) {
    shot.savePng(run.folder().parent_path() / (screen + ".png"));
    if (const char* dir = std::getenv("WAVEDEMO_SCREENSHOT_DIR")) {
        EXPECT_TRUE(shot.savePng(std::filesystem::path(dir) / (screen + ".png"))) << "writing " << screen << ".png";
    }
}

class Walkthrough : public ::testing::TestWithParam<Edition> {};

TEST_P(Walkthrough, ALecturerVisitsEveryScreenInTurnAndClosesTheProgram) {
    const Edition& edition = GetParam();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(countOf(fullTalbotCarpet()), 600u) << "the companion tool made the carpet";
    XServer x;
    // The Talbot carpet was computed before the lecture, as the README advises.
    ProgramRun run(x, {.program = edition.program, .replace = {{"talbot_carpet.dat", fullTalbotCarpet()}}});
    ASSERT_TRUE(run.waitForMenu()) << run.programOutput();

    {
        SCOPED_TRACE("the menu");
        const Screenshot shot = run.waitForScreen(
            [&](const Screenshot& s) { return readIn(s, edition.closeCaption, closeButtonCaption, Ink::Dark).shown; });
        keep(run, shot, "menu");
        for (const menu::ButtonProbe& button : menu::buttonProbes())
            EXPECT_TRUE(menu::buttonDrawn(shot, button)) << button.name << " is not drawn";
        expectRead(shot, edition.singleSlitCaption, singleSlitButtonCaption, Ink::Dark, "the first button");
        expectRead(shot, edition.closeCaption, closeButtonCaption, Ink::Dark, "the last button");
    }

    {
        SCOPED_TRACE("the single slit");
        using namespace singleSlit;
        ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::SingleSlit)));
        Screenshot shot = run.waitForScreen(
            [&](const Screenshot& s) { return bandShown(s) && readIn(s, L"4.54", zoneNumber).shown; });
        ASSERT_TRUE(bandShown(shot)) << "no band after entering";
        expectRead(shot, L"4.54", zoneNumber, Ink::Light, "the zones of the starting slit");
        expectRead(shot, edition.fresnelRegime, regimeRow, Ink::Light, "the starting regime");

        // One click on the wavelength's right arrow: 3 nm more, and the band recomputed in that light.
        const Screenshot::Pixel light553{156, 255, 0};
        run.click(edition.wavelengthRightArrow[0], edition.wavelengthRightArrow[1]);
        shot = run.waitForScreen([&](const Screenshot& s) {
            return near(brightest(s), light553) && readIn(s, L"553", wavelengthValue).shown;
        });
        expectRead(shot, L"553", wavelengthValue, Ink::Light, "the wavelength after the click");
        EXPECT_TRUE(near(brightest(shot), light553)) << "the band in the light of 553 nm: expected "
                                                     << describe(light553) << ", got " << describe(brightest(shot));

        // 50 m typed into the distance: the slit spans less than a tenth of a zone, Fraunhofer diffraction.
        typeInto(run, edition.distanceBox[0], edition.distanceBox[1], {"5", "0"});
        shot = run.waitForScreen(
            [&](const Screenshot& s) { return bandShown(s) && readIn(s, L"0.09", zoneNumber).shown; });
        expectRead(shot, L"50.0", distanceValueRow, Ink::Light, "the distance typed");
        expectRead(shot, L"0.09", zoneNumber, Ink::Light, "the zones at 50 m");
        expectRead(shot, edition.fraunhoferRegime, regimeRow, Ink::Light, "the regime at 50 m");
        EXPECT_TRUE(bandShown(shot)) << "the band at 50 m";

        // The intensity curve over the band and the edges of the slit's shadow: the light spreads far beyond it.
        clickOn(run, intensityDistributionBox);
        clickOn(run, slitBox);
        shot = run.waitForScreen(
            [](const Screenshot& s) { return curvePixels(s) > 100 && edgeAt(s, 736) && edgeAt(s, 800); });
        EXPECT_GT(curvePixels(shot), 100) << "the curve over the band";
        EXPECT_TRUE(edgeAt(shot, 736) && edgeAt(shot, 800)) << "the slit's edges at x 736 and 800";
        keep(run, shot, "single-slit");
        ASSERT_TRUE(backToMenu(run));
    }

    {
        SCOPED_TRACE("the Talbot effect");
        using namespace talbot;
        ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::TalbotEffect)));
        auto caption = [](const Screenshot& s, const std::wstring& text) {
            return findText(s, text, button.x0, button.y0, button.x1, button.y1, Ink::Dark).score;
        };
        // Near field: at one Talbot distance the grating's eight slits above the pattern that repeats them.
        Screenshot shot =
            run.waitForScreen([&](const Screenshot& s) { return gratingLines(s).size() == 8 && rowShown(s); });
        keep(run, shot, "talbot-near-field");
        EXPECT_EQ(gratingLines(shot).size(), 8u) << "the grating's slits at x " << listed(gratingLines(shot));
        expectRead(shot, L"1.00", multiple, Ink::Light, "one Talbot distance");
        expectRead(shot, L"8", slitCount, Ink::Light, "the slit count");
        EXPECT_GE(caption(shot, edition.toFraunhoferZone), shownScore)
            << "the button leading to the far field: \"" << narrow(edition.toFraunhoferZone) << "\"";

        // Far field: one hundred Talbot distances, the grating seen as one central line.
        clickOn(run, gratingDiffractionButton);
        shot = run.waitForScreen([&](const Screenshot& s) {
            return gratingLines(s).size() == 1 && rowShown(s) && caption(s, edition.toFresnelZone) >= shownScore;
        });
        keep(run, shot, "talbot-far-field");
        const std::vector<int> lines = gratingLines(shot);
        ASSERT_EQ(lines.size(), 1u) << "one central line, lines at x " << listed(lines);
        EXPECT_NEAR(lines[0], 768, 1);
        expectRead(shot, L"2327.3", distance, Ink::Light, "the distance of one hundred Talbot distances");
        EXPECT_GE(caption(shot, edition.toFresnelZone), shownScore)
            << "the button leading back to the near field: \"" << narrow(edition.toFresnelZone) << "\"";
        ASSERT_TRUE(backToMenu(run));
    }

    {
        SCOPED_TRACE("the Talbot carpet");
        ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::TalbotCarpet)));
        const Screenshot shot = run.waitForScreen([&](const Screenshot& s) {
            return titleShown(s, edition.talbotCarpetSubtitle, talbotCarpetSubtitle) &&
                   runsAlong(s, 80, 0, 799, test::whiteText) == 17;
        });
        keep(run, shot, "talbot-carpet");
        // The prepared carpet whole at once: every one of its 600 pixel rows lit, the grating's 16 slits under it.
        int darkRows = 0;
        for (int y = 80; y < 680; ++y) darkRows += countWhere(shot, 0, y, 799, y, lit) < 50 ? 1 : 0;
        EXPECT_EQ(darkRows, 0) << "pixel rows of the carpet without light";
        EXPECT_EQ(runsAlong(shot, 80, 0, 799, test::whiteText), 17) << "the screen and 17 bars around 16 slits";
        expectTitle(shot, edition.talbotCarpetSubtitle, talbotCarpetSubtitle, "the subtitle");
        expectRead(shot, L"5.82", talbotDistanceValue, Ink::Light, "the Talbot distance");
        ASSERT_TRUE(backToMenu(run));
    }

    {
        SCOPED_TRACE("the diffraction carpet");
        const StagedMarks marks = marksOf(readBytes(run.folder() / "diffraction_carpet.dat"));
        ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::DiffractionCarpet)));
        const Area& title = edition.diffractionCarpetTitleArea;
        const Screenshot shot = run.waitForScreen(
            [&](const Screenshot& s) { return titleShown(s, edition.diffractionCarpetTitle, title); });
        keep(run, shot, "diffraction-carpet");
        EXPECT_GT(countWhere(shot, 100, 90, 899, 679, lit), 600 * 800 / 8) << "the carpet";
        // Where the slit spans 3, 2 and 1 Fresnel zones, by the carpet's own rows.
        for (int m = 1; m <= 3; ++m) {
            ASSERT_GE(marks.zoneRow[m - 1], 0) << "the carpet reaches " << m << " zones";
            const int y = 80 + marks.zoneRow[m - 1];
            EXPECT_GT(countWhere(shot, 100, y - 2, 899, y - 2, zoneLine), 300)
                << "the line of " << m << " zones at " << y;
        }
        expectTitle(shot, edition.diffractionCarpetTitle, title, "the title");
        ASSERT_TRUE(backToMenu(run));
    }

    {
        SCOPED_TRACE("the authors");
        clickOn(run, menuButton(ScreenMode::Authors));
        const Screenshot shot = run.waitForScreen([&](const Screenshot& s) {
            return menu::showsAuthors(s) && readIn(s, edition.authorsHeading, authorsHeading, Ink::Dark).shown;
        });
        keep(run, shot, "authors");
        ASSERT_TRUE(menu::showsAuthors(shot)) << "the authors screen after a click on Authors";
        expectRead(shot, edition.authorsHeading, authorsHeading, Ink::Dark, "the heading");
        EXPECT_GT(shot.countDifferent(200, 144, 400, 424, menu::background), 20000) << "the left picture";
        EXPECT_GT(shot.countDifferent(600, 144, 800, 424, menu::background), 20000) << "the right picture";
        clickOn(run, menuOnButton);
        ASSERT_TRUE(showsMenu(run.waitForScreen(showsMenu, 10s))) << "the menu again";
    }

    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(10s), std::optional<int>(0)) << run.programOutput();
    std::printf("%s walkthrough: %.1f s\n", edition.name,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

INSTANTIATE_TEST_SUITE_P(Editions, Walkthrough, ::testing::Values(english, russian),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wd::gui
