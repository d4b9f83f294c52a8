// What wavecarpet info says of the set-up of a file's rows.
#include "tools/wavecarpet/RowSetUp.h"

#include "optics/CalculationJob.h"
#include "tools/wavecarpet/CarpetPlan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace wd {
namespace {

struct LengthCase {
    double metres;
    const char* text;
};

TEST(RowSetUp, NamesALengthInTheUnitThatSuitsItWithFourDigits) {
    // The unit has to suit the rounded value: 0.99999 m is 999.99 mm, which four digits turn into
    // 1000, so the text expected is 1 m. Trailing zeros go too, as in 550 nm for 5.4999999e-7 m.
    for (const LengthCase& c : {LengthCase{0.0, "0 m"}, LengthCase{11.6363, "11.64 m"}, LengthCase{1.0, "1 m"},
                                LengthCase{0.99999, "1 m"}, LengthCase{1.2649110e-3, "1.265 mm"},
                                LengthCase{3.16227745e-4, "316.2 µm"}, LengthCase{5.4999999e-7, "550 nm"},
                                LengthCase{4e-6, "4 µm"}, LengthCase{3200.0, "3200 m"}, LengthCase{2e-10, "0.2 nm"}})
        EXPECT_EQ(lengthText(c.metres), c.text) << c.metres << " m";
}

// The table filled with the plan's rows first to last.
std::unique_ptr<CarpetTable> planned(CarpetKind kind, std::uint32_t first, std::uint32_t last) {
    auto table = std::make_unique<CarpetTable>();
    // The last index is left out and the first row lands in slot 0: a call with 10 and 13 fills
    // slots 0 to 2 with the plan's rows 10, 11 and 12.
    for (std::uint32_t i = first; i < last; ++i) {
        const CalculationJob job = carpetRowJob(kind, i);
        auto row = std::make_unique<IntensityRow>();
        describeRow(job, *row);
        row->wavelength = job.wavelength;
        (*table)[i - first] = std::move(row);
    }
    return table;
}

TEST(RowSetUp, DescribesTheTalbotCarpetAsShown) {
    const auto table = planned(CarpetKind::Talbot, 0, kCarpetRows);
    EXPECT_EQ(describeRowSetUp(*table, kCarpetRows),
              "set-up: 16 slits 316.2 µm wide at a period of 1.265 mm, wavelength 550 nm, distances 0 m to 11.62 m");
    // The same full table with a count of 1 names one distance in the singular, and with 0 gives
    // no text: the count, not the filled slots, decides which rows are described.
    EXPECT_EQ(describeRowSetUp(*table, 1),
              "set-up: 16 slits 316.2 µm wide at a period of 1.265 mm, wavelength 550 nm, distance 0 m");
    EXPECT_EQ(describeRowSetUp(*table, 0), "");
}

TEST(RowSetUp, DescribesTheDiffractionCarpetsSlitWithoutAPeriod) {
    const auto table = planned(CarpetKind::Diffraction, 0, kCarpetRows);
    EXPECT_EQ(describeRowSetUp(*table, kCarpetRows),
              "set-up: 1 slit 3.162 mm wide, wavelength 550 nm, distances 1 m to 19.97 m");
}

TEST(RowSetUp, GivesTheRangeOfEachQuantityInWhichTheRowsDiffer) {
    auto table = planned(CarpetKind::Talbot, 10, 13);
    (*table)[1]->wavelength = 4e-7;
    (*table)[2]->grating.period = 2.53e-3;
    (*table)[2]->grating.slitCount = 8;
    (*table)[0]->grating.slitWidth = 1e-3;
    // Ranges run from smallest to largest, not from first row to last: the 8 slits stand in the
    // last slot and the 400 nm in the middle one, yet both are named first. The distances are
    // untouched, those of the plan's rows 10 and 12.
    EXPECT_EQ(describeRowSetUp(*table, 3), "set-up: 8 to 16 slits 316.2 µm to 1 mm wide at a period of 1.265 mm to "
                                           "2.53 mm, wavelength 400 nm to 550 nm, distances 193.9 mm to 232.7 mm");
}

} // namespace
} // namespace wd
