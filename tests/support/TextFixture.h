// A 24-pixel font opened once for the tests that measure text and lay controls out by it, without a context; and
// every pair of anchors with the share of a box each puts left of and below the anchor point.
#pragma once

#include "tests/support/AnchorNames.h"
#include "tests/support/TestFonts.h"
#include "widgets/Control.h"
#include "widgets/FontCell.h"
#include "widgets/Fonts.h"

#include <gtest/gtest.h>

#include <ostream>

namespace wd::test {

class TextFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static FontCell cell;
        if (cell.font == nullptr) {
            ASSERT_TRUE(openFont(cell, testFontPath, 24, 16.0)) << "cannot open " << testFontPath;
        }
        font = &cell;
    }
    inline static FontCell* font = nullptr;
};

struct LabelAnchors {
    Anchor horizontal;
    Anchor vertical;
    double widthShare;  // share of the measured width left of the anchor point
    double heightShare; // share of the measured height below the anchor point

    friend void PrintTo(const LabelAnchors& a, std::ostream* os) { *os << a.horizontal << ", " << a.vertical; }
};

// Every horizontal anchor with every vertical one, with the share of the box left of and below the anchor point.
inline const LabelAnchors allNineAnchorPairs[] = {
    {Anchor::Left, Anchor::Bottom, 0.0, 0.0},   {Anchor::Left, Anchor::Centre, 0.0, 0.5},
    {Anchor::Left, Anchor::Top, 0.0, 1.0},      {Anchor::Centre, Anchor::Bottom, 0.5, 0.0},
    {Anchor::Centre, Anchor::Centre, 0.5, 0.5}, {Anchor::Centre, Anchor::Top, 0.5, 1.0},
    {Anchor::Right, Anchor::Bottom, 1.0, 0.0},  {Anchor::Right, Anchor::Centre, 1.0, 0.5},
    {Anchor::Right, Anchor::Top, 1.0, 1.0}};

} // namespace wd::test
