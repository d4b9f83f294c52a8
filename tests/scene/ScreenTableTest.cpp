/*
 * Checks the table of screens and the geometry of the menu that leads to them. Menu places, each a
 * row and a column, are turned into anchored points and compared with worked positions, and pairs
 * of places are tested for clashing. The table itself is walked once to show that lookup by mode
 * returns the very line walked, and that modes outside the table find nothing.
 */
#include "scene/ScreenTable.h"

#include "tests/support/ScreenModeNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace wd {
namespace {

using enum ScreenMode;

std::string placeName(MenuPlace place) {
    // Indexed by the enum's value, so the names must stand in the order of MenuColumn, with one
    // for each column. Row 2 with LeftOfMiddle gives "Row2LeftOfMiddle"; the result also names the
    // test case, where GoogleTest accepts no spaces or punctuation.
    const char* const columns[] = {"Middle", "LeftOfMiddle", "RightOfMiddle", "LeftSide", "RightSide"};
    return "Row" + std::to_string(place.row) + columns[static_cast<int>(place.column)];
}

struct AnchorCase {
    MenuPlace place;
    MenuAnchor expected;
};

void PrintTo(const AnchorCase& c, std::ostream* os) { *os << placeName(c.place); }

class ScreenTableMenuAnchor : public ::testing::TestWithParam<AnchorCase> {};

// The places of the menu's buttons on the 1024 x 768 design space: the rows from H - 370 down by 70, the pair 20
// apart about the middle line, the sides under the letterhead's pictures.
TEST_P(ScreenTableMenuAnchor, PutsAButtonAtItsRowAndColumnWithItsAnchors) {
    const AnchorCase& c = GetParam();
    const MenuAnchor at = menuAnchor(c.place, 1024, 768);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
    EXPECT_EQ(at.horizontal, c.expected.horizontal);
    EXPECT_EQ(at.vertical, c.expected.vertical);
}

constexpr Anchor L = Anchor::Left, C = Anchor::Centre, R = Anchor::Right, T = Anchor::Top;

// Row 2 lies at 768 - 370 - 2 * 70 = 258, and its pair at 512 - 10 and 512 + 10. kClosePlace is
// expected at 118, where a fifth row, number 4, would be.
INSTANTIATE_TEST_SUITE_P(Places, ScreenTableMenuAnchor,
                         ::testing::Values(AnchorCase{{0, MenuColumn::Middle}, {512, 398, C, T}},
                                           AnchorCase{{1, MenuColumn::Middle}, {512, 328, C, T}},
                                           AnchorCase{{2, MenuColumn::LeftOfMiddle}, {502, 258, R, T}},
                                           AnchorCase{{2, MenuColumn::RightOfMiddle}, {522, 258, L, T}},
                                           AnchorCase{{3, MenuColumn::Middle}, {512, 188, C, T}},
                                           AnchorCase{kClosePlace, {512, 118, C, T}},
                                           AnchorCase{{0, MenuColumn::LeftSide}, {150, 398, C, T}},
                                           AnchorCase{{3, MenuColumn::RightSide}, {874, 188, C, T}}),
                         [](const auto& info) { return placeName(info.param.place); });

TEST(ScreenTableMenuPlaces, ClashOnTheSamePlaceAndForTheMiddleBesideAPairOnlyEitherWayRound) {
    using M = MenuColumn;
    struct Case {
        MenuPlace a, b;
        bool clash;
    };
    for (const Case& c :
         {Case{{1, M::Middle}, {1, M::Middle}, true}, Case{{2, M::Middle}, {2, M::LeftOfMiddle}, true},
          Case{{2, M::RightOfMiddle}, {2, M::Middle}, true}, Case{{2, M::LeftOfMiddle}, {2, M::RightOfMiddle}, false},
          Case{{0, M::LeftSide}, {0, M::Middle}, false}, Case{{0, M::LeftSide}, {0, M::LeftSide}, true},
          Case{{0, M::LeftSide}, {0, M::RightSide}, false}, Case{{1, M::Middle}, {2, M::Middle}, false}}) {
        // Asked both ways round, so the list above needs each pair in one order.
        EXPECT_EQ(menuPlacesClash(c.a, c.b), c.clash) << placeName(c.a) << " and " << placeName(c.b);
        EXPECT_EQ(menuPlacesClash(c.b, c.a), c.clash) << placeName(c.b) << " and " << placeName(c.a);
    }
}

TEST(ScreenTableLines, GiveEachModeItsOwnLineAndNoneOutsideTheTable) {
    std::set<std::string> names;
    for (const ScreenLine& line : screenTable()) {
        // Compares addresses: if two lines shared a mode, the lookup could return just one of them
        // and the other would fail here.
        EXPECT_EQ(screenLine(line.mode), &line) << line.name;
        EXPECT_NE(line.make, nullptr) << line.name;
        EXPECT_TRUE(names.insert(line.name).second) << "a second line named " << line.name;
    }
    EXPECT_EQ(screenTable().size(), kScreenCount);
    EXPECT_EQ(screenTable().front().mode, Menu);
    // The first value past the table, one below it and one far beyond it.
    for (ScreenMode outside : {Count, static_cast<ScreenMode>(-1), static_cast<ScreenMode>(100)})
        EXPECT_EQ(screenLine(outside), nullptr) << outside;
}

} // namespace
} // namespace wd
