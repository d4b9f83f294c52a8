// Every point where the GUI tests click, by what lies there, and where they look for the menu's buttons; also
// included by tests/gui/ScreenProbes.h.
#pragma once

#include "scene/ControlNames.h"
#include "scene/ScreenTable.h"
#include "tests/gui/GuiHarness.h"

#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

namespace wd::gui {

// A point of the drawing space (origin lower left).
struct Point {
    int x, y;
};

inline void clickOn(ProgramRun& run, Point at) { run.click(at.x, at.y); }

// Where the tests click a menu button in that place: 18 below its top edge, on the middle line of a centred button
// and 100 inside the anchored edge of one of a pair.
constexpr Point buttonTarget(MenuPlace place) {
    const MenuAnchor at = menuAnchor(place, 1024, 768);
    const double inward = at.horizontal == Anchor::Right ? -100 : at.horizontal == Anchor::Left ? 100 : 0;
    return {static_cast<int>(at.x + inward), static_cast<int>(at.y - 18)};
}

// The menu's button that opens the screen, as the screen table places it.
inline Point menuButton(ScreenMode screen) {
    const ScreenLine* line = screenLine(screen);
    if (!line || !line->button) throw std::invalid_argument("the menu opens no such screen");
    return buttonTarget(line->button->place);
}
// "Close" on the menu, and the shared "Main menu" button of the other screens.
inline constexpr Point closeButton = buttonTarget(kClosePlace);
inline constexpr Point menuOnButton{1000, 18};
// The single-slit screen: the wavelength bar's right arrow, the wavelength's value box, the two check boxes.
inline constexpr Point singleSlitWavelengthRightArrow{298, 450};
inline constexpr Point singleSlitWavelengthBox{180, 500};
inline constexpr Point intensityDistributionBox{410, 110};
inline constexpr Point slitBox{410, 60};
// The Talbot effect screen: the grating-diffraction button and the middle of the distance bar.
inline constexpr Point gratingDiffractionButton{200, 40};
inline constexpr Point talbotDistanceBarMiddle{188, 600};

namespace menu {

// Just inside the top edge of a menu button, clear of its caption and its outline.
struct ButtonProbe {
    std::string name;
    int x, y;
};
// 6 below the top edge: on the middle line of a centred button, 6 inside the anchored edge of one of a pair.
inline ButtonProbe buttonProbe(const wchar_t* name, MenuPlace place) {
    const MenuAnchor at = menuAnchor(place, 1024, 768);
    const int inward = at.horizontal == Anchor::Right ? -6 : at.horizontal == Anchor::Left ? 6 : 0;
    return {std::string(name, name + std::wcslen(name)), static_cast<int>(at.x) + inward, static_cast<int>(at.y) - 6};
}
// The button of every screen the menu opens, in the order of the screen table, then "Close".
inline std::vector<ButtonProbe> buttonProbes() {
    std::vector<ButtonProbe> probes;
    for (const ScreenLine& line : screenTable())
        if (line.button) probes.push_back(buttonProbe(line.button->controlName, line.button->place));
    probes.push_back(buttonProbe(controlName::Exit, kClosePlace));
    return probes;
}

} // namespace menu

} // namespace wd::gui
