// The screen table: one line per screen with all that the scene, the menu, the tests and the benchmarks need of it.
#pragma once

#include "scene/ScreenMode.h"
#include "widgets/Control.h"
#include "widgets/TextTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace wd {

class BlackScreen;
class Screen;

// Where a button stands on the menu. The buttons stand in rows between the title and the year: the top of row 0 lies
// 370 below the top of the design space, each next row 70 lower. In a row a button stands in the middle, or as one of
// a pair beside the middle line with a gap of 20 between them, or under one of the letterhead's pictures at either
// side.
enum class MenuColumn : std::uint8_t { Middle, LeftOfMiddle, RightOfMiddle, LeftSide, RightSide };
struct MenuPlace {
    int row;
    MenuColumn column;
    bool operator==(const MenuPlace&) const = default;
};

inline constexpr int kMenuRows = 5;
inline constexpr double kFirstMenuRowBelowTop = 370.0;
inline constexpr double kMenuRowStep = 70.0;
inline constexpr double kMenuPairGap = 20.0;
// The centre lines of the letterhead's pictures, from either edge.
inline constexpr double kMenuSideInset = 150.0;

// "Close" ("Exit"), which is the menu's own and opens no screen: the last row, in the middle.
inline constexpr MenuPlace kClosePlace{kMenuRows - 1, MenuColumn::Middle};

// Whether a button in the one place would cover a button in the other: the same row and the same column, or the
// middle beside a pair. A side lies clear of the middle and of the pairs for buttons narrower than 230 (the menu's
// layout test measures the buttons drawn).
constexpr bool menuPlacesClash(MenuPlace a, MenuPlace b) {
    if (a.row != b.row) return false;
    if (a.column == b.column) return true;
    auto half = [](MenuColumn c) { return c == MenuColumn::LeftOfMiddle || c == MenuColumn::RightOfMiddle; };
    return (a.column == MenuColumn::Middle && half(b.column)) || (half(a.column) && b.column == MenuColumn::Middle);
}

// The point a button in that place is anchored at, with its anchors, in a design space of width W and height H.
struct MenuAnchor {
    double x, y;
    Anchor horizontal, vertical;
};
constexpr MenuAnchor menuAnchor(MenuPlace place, double W, double H) {
    const double top = H - kFirstMenuRowBelowTop - kMenuRowStep * place.row;
    switch (place.column) {
    case MenuColumn::LeftOfMiddle:
        return {W / 2 - kMenuPairGap / 2, top, Anchor::Right, Anchor::Top};
    case MenuColumn::RightOfMiddle:
        return {W / 2 + kMenuPairGap / 2, top, Anchor::Left, Anchor::Top};
    case MenuColumn::LeftSide:
        return {kMenuSideInset, top, Anchor::Centre, Anchor::Top};
    case MenuColumn::RightSide:
        return {W - kMenuSideInset, top, Anchor::Centre, Anchor::Top};
    case MenuColumn::Middle:
        break;
    }
    return {W / 2, top, Anchor::Centre, Anchor::Top};
}

// The menu's button that opens a screen: the name it reports under, its caption and its place.
struct MenuButton {
    const wchar_t* controlName;
    TextId caption;
    MenuPlace place;
};

// Makes the screen of a line for the scene, which the screen keeps a reference to.
using ScreenFactory = std::unique_ptr<Screen> (*)(BlackScreen&);

struct ScreenLine {
    ScreenMode mode;
    // The mode's name, as tests and benchmarks print it.
    const char* name;
    ScreenFactory make;
    // The menu's button that opens the screen; none for the menu itself.
    std::optional<MenuButton> button;
};

// The lines in the order of the modes, from the menu to the last before ScreenMode::Count; the same for the life of
// the process. A mode without its line, a line out of order, a button off the menu's rows or on another's place and
// two buttons of one name do not compile.
std::span<const ScreenLine> screenTable();
// The line of the mode, or none for a value outside the table.
const ScreenLine* screenLine(ScreenMode mode);

} // namespace wd
