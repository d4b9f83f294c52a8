/*
 * Writes intensity rows to a stream and reads them back, matches rows bit for bit against three
 * known carpets, and judges altered rows by the acceptance rule of the Talbot and the diffraction
 * carpet. The rows come from the helpers in test, so a case changes only the fields it is about.
 * Reading is told the carpet kind by its caller, because the stored bytes do not say what a row
 * shows. Recognition needs a row together with its index, while acceptance looks at the row alone.
 * The tests share only constants and can run in any order.
 */
#include "optics/CarpetRecord.h"

#include "tests/support/CarpetRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

namespace wd {
namespace {

// NaN compares false with every number, so a check that only refuses values below or above its
// limits would let it through. The cases using it keep the acceptance rule from being written that
// way.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using test::craftedRow;
using test::ownTalbotRow;
using test::recordOf;

// The row record: one row as its bytes, written and read back.
TEST(RowRecord, StreamRoundTripKeepsEveryFieldAndShortStreamsGiveNoRow) {
    std::stringstream stream;
    ASSERT_TRUE(writeIntensityRow(craftedRow(3), stream));
    // Starts as a fault so that the Valid expected below must have been set by the reader.
    // Starting at Valid would hide a reader that never touches the pointer.
    RowFault fault = RowFault::SampleCount;
    const auto row = readIntensityRow(stream, CarpetKind::Diffraction, &fault);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(fault, RowFault::Valid);
    EXPECT_EQ(recordOf(*row), recordOf(craftedRow(3)));
    EXPECT_TRUE(row->grating.points.empty()) << "loaded rows carry only the grating's description";

    // The refusal has to come back as a null pointer. The fault pointer is left out here, so
    // reading must work without one.
    std::stringstream partial(std::string(8256, '\0'));
    EXPECT_EQ(readIntensityRow(partial, CarpetKind::Diffraction), nullptr);
}

TEST(RowRecord, WhatARowShowsIsNoPartOfItsRecordSoAShadowIsWrittenAsTheSameBytesAndReadBackAsADiffractionRow) {
    IntensityRow shadow = craftedRow(3);
    shadow.kind = RowKind::GeometricShadow;
    // Kept from before the write, to show that the shadow kind does not leak into this stored
    // byte.
    const std::uint8_t flag = shadow.samplingFlag;
    EXPECT_EQ(recordOf(shadow), recordOf(craftedRow(3)));
    std::stringstream stream;
    ASSERT_TRUE(writeIntensityRow(shadow, stream));
    const auto row = readIntensityRow(stream, CarpetKind::Diffraction);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, RowKind::Diffraction);
    EXPECT_EQ(row->samplingFlag, flag) << "the record's own byte";
}

TEST(RowRecord, ARowOfAll1024SamplesIsAcceptedWithItsLastSample) {
    IntensityRow full = craftedRow(2);
    full.sampleCount = 1024;
    // Sample k is (k + 1)/1024: the first is 1/1024, the last 1024/1024 = 1.0, the upper end of
    // the accepted range. Dividing by a power of two is exact, so the last sample can be compared
    // with EXPECT_EQ.
    for (std::uint32_t k = 0; k < 1024; ++k) full.samples[k] = (k + 1) / 1024.0;
    std::stringstream stream;
    ASSERT_TRUE(writeIntensityRow(full, stream));
    RowFault fault = RowFault::SampleCount;
    const auto row = readIntensityRow(stream, CarpetKind::Diffraction, &fault);
    ASSERT_NE(row, nullptr) << "refused: " << rowFaultText(fault);
    EXPECT_EQ(fault, RowFault::Valid) << rowFaultText(fault);
    EXPECT_EQ(row->sampleCount, 1024u);
    EXPECT_EQ(row->samples[1023], 1.0);
}

using test::earlierScaleDiffractionRow;
using test::earlierScaleTalbotRow;

struct EarlierRow {
    std::uint32_t index;
    double distance;
};
// Distances are written as hexadecimal literals because recognition compares bits, and a rounded
// decimal could miss by one step. They grow evenly by about 1.94e-7 m a row: row 300 lies near
// 5.82e-5 m, row 599 near 1.162e-4 m.
constexpr EarlierRow kEarlierRows[] = {{0, 0x0p+0},
                                       {1, 0x1.a07b4f44b0974p-23},
                                       {137, 0x1.bdc3fad78501dp-16},
                                       {300, 0x1.e81080e47ef13p-15},
                                       {599, 0x1.e740433cdc98ep-14}};

TEST(CarpetRecord, TheProgramsOwnTalbotRowIsTheSetUpShownAndTheEarlierScalesRowIsRecognisedApart) {
    for (const EarlierRow& e : kEarlierRows) {
        SCOPED_TRACE("row " + std::to_string(e.index));
        const IntensityRow own = ownTalbotRow(e.index);
        // The two recognisers must exclude each other: a row that passes one has to fail the other
        // at the same index.
        EXPECT_TRUE(isOwnTalbotRow(e.index, own));
        EXPECT_FALSE(isEarlierScaleTalbotRow(e.index, own));
        // A tolerance is enough here, since this only ties the period to the figure shown. The
        // bit-exact comparison is the recogniser's work.
        EXPECT_NEAR(own.grating.period, 1.2649e-3, 1e-7) << "the period shown";

        const IntensityRow earlier = earlierScaleTalbotRow(e.index, e.distance);
        EXPECT_TRUE(isEarlierScaleTalbotRow(e.index, earlier)) << "as stored before";
        // Without a distance argument the helper works out the place itself, and it must land on
        // the very double in the table.
        EXPECT_EQ(earlierScaleTalbotRow(e.index).distance, e.distance) << "the tests' earlier rows at their places";
        EXPECT_FALSE(isOwnTalbotRow(e.index, earlier)) << "no longer the program's own row";
        // The index is part of the question: the same row fails one place further on because its
        // distance belongs to e.index.
        EXPECT_FALSE(isEarlierScaleTalbotRow(e.index + 1, earlier)) << "nor the next row of that carpet";
        // Being recognised as an earlier row and being acceptable are separate questions. A row of
        // the old scale is still a valid row.
        EXPECT_EQ(checkIntensityRow(earlier, CarpetKind::Talbot), RowFault::Valid) << "still a carpet row";
    }
    // Either rule compares every describing field bit for bit.
    IntensityRow off = earlierScaleTalbotRow(137, kEarlierRows[2].distance);
    // nextafter moves the value to the neighbouring double, the smallest change there is, so even
    // a very tight tolerance in the recogniser would be caught.
    off.distance = std::nextafter(off.distance, 1.0);
    EXPECT_FALSE(isEarlierScaleTalbotRow(137, off));
    IntensityRow own = ownTalbotRow(137);
    own.grating.slitWidth = std::nextafter(own.grating.slitWidth, 1.0);
    EXPECT_FALSE(isOwnTalbotRow(137, own));
}

// The diffraction carpet that wavecarpet wrote at the earlier scale: a slit of 10 µm from 10 µm to 200 µm, row n at
// 1e-5 (1 + 19 n/600) m, in the bits of its files.
TEST(CarpetRecord, TheEarlierScalesDiffractionRowIsRecognisedAtItsPlaceBitForBit) {
    // Worked from the formula above: row 300 is at 1e-5 · (1 + 9.5) = 1.05e-4 m. Row 599 is at
    // about 1.997e-4 m, one step short of 200 µm, which n = 600 would reach.
    constexpr std::pair<std::uint32_t, double> kEarlierDistances[] = {{0, 0x1.4f8b588e368f1p-17},
                                                                      {1, 0x1.5a2b7deb76948p-17},
                                                                      {300, 0x1.b866e43aa79bcp-14},
                                                                      {599, 0x1.a2c42c5bf0328p-13}};
    for (const auto& [index, distance] : kEarlierDistances) {
        SCOPED_TRACE("row " + std::to_string(index));
        IntensityRow earlier = earlierScaleDiffractionRow(index);
        EXPECT_EQ(earlier.distance, distance);
        EXPECT_TRUE(isEarlierScaleDiffractionRow(index, earlier));
        EXPECT_FALSE(isEarlierScaleDiffractionRow(index + 1, earlier)) << "nor the next row of that carpet";
        EXPECT_EQ(checkIntensityRow(earlier, CarpetKind::Diffraction), RowFault::Valid) << "still a carpet row";
        // The diffraction carpet accepts a row whose grating period is zero, as the cases below
        // show, yet recognition must still fail. This change comes last because the checks above
        // need the row untouched.
        earlier.grating.period = 0;
        EXPECT_FALSE(isEarlierScaleDiffractionRow(index, earlier)) << "every describing field is compared";
    }
    IntensityRow shown = earlierScaleDiffractionRow(0);
    shown.distance = 1.0;
    // The assignment runs from right to left, so both slit widths get the same product and stay
    // equal: 10 µm becomes about 3.16 mm.
    shown.slitWidth = shown.grating.slitWidth = 316.2277526855469 * shown.slitWidth;
    EXPECT_FALSE(isEarlierScaleDiffractionRow(0, shown)) << "the carpet at the lengths shown";
}

// One line of the acceptance rule: a change to an acceptable row, and what each carpet makes of it.
struct Acceptance {
    // Also becomes the end of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    // Alters the row in place. It is given a fresh crafted row, so no change carries over to the
    // next case.
    std::function<void(IntensityRow&)> change;
    RowFault talbot;
    RowFault diffraction;
    // GoogleTest finds this by argument-dependent lookup and prints the name; otherwise it would
    // dump the struct's bytes.
    friend void PrintTo(const Acceptance& a, std::ostream* os) { *os << a.name; }
};

class CarpetRecordAcceptance : public ::testing::TestWithParam<Acceptance> {};

// Both carpets judge the same altered row, so a field that only one of them uses shows up as a
// fault on one side and Valid on the other.
TEST_P(CarpetRecordAcceptance, JudgesOnlyTheFieldsEachCarpetUses) {
    IntensityRow row = craftedRow(2);
    GetParam().change(row);
    const RowFault talbot = checkIntensityRow(row, CarpetKind::Talbot);
    const RowFault diffraction = checkIntensityRow(row, CarpetKind::Diffraction);
    EXPECT_EQ(talbot, GetParam().talbot) << "Talbot carpet: expected '" << rowFaultText(GetParam().talbot) << "', got '"
                                         << rowFaultText(talbot) << "'";
    EXPECT_EQ(diffraction, GetParam().diffraction)
        << "diffraction carpet: expected '" << rowFaultText(GetParam().diffraction) << "', got '"
        << rowFaultText(diffraction) << "'";
}

using F = RowFault;
// The two faults of a case are in the order Talbot, diffraction. Limits are pinned from both
// sides: a sample of 1.0 passes and the next double fails, and likewise 1e3 m of distance for the
// diffraction carpet and 10 m of screen for both. Only the Talbot carpet minds the row's slitCount
// and the grating's period; only the diffraction carpet minds the distance and the two slit
// widths. A new case should break one field, since a check returns a single fault.
INSTANTIATE_TEST_SUITE_P(
    Fields, CarpetRecordAcceptance,
    ::testing::Values(
        // Merely unusual: accepted wherever nothing uses the field, or the value is in range.
        Acceptance{"AsWritten", [](IntensityRow&) {}, F::Valid, F::Valid},
        Acceptance{"ZeroedGratingFields", [](IntensityRow& r) { r.grating = describeSlitGrating(0, 0, 0, 0); },
                   F::GratingPeriod, F::Valid},
        Acceptance{"NonFiniteUnusedSamples",
                   [](IntensityRow& r) {
                       // This is the first slot past the used samples, so the crafted row must use
                       // fewer than 1024 for the index to stay inside the array.
                       r.samples[r.sampleCount] = kNaN;
                       r.samples[1023] = -kInf;
                   },
                   F::Valid, F::Valid},
        Acceptance{"AllSamplesUsed", [](IntensityRow& r) { r.sampleCount = 1024; }, F::Valid, F::Valid},
        Acceptance{"SamplesAtTheEndsOfTheirRange",
                   [](IntensityRow& r) {
                       r.samples[0] = 0.0;
                       // Negative zero equals zero in comparisons, so it counts as in range
                       // although its sign bit is set.
                       r.samples[1] = -0.0;
                       r.samples[2] = 1.0;
                   },
                   F::Valid, F::Valid},
        Acceptance{"VioletEdgeOfColouredLight", [](IntensityRow& r) { r.wavelength = 350e-9; }, F::Valid, F::Valid},
        Acceptance{"RedEdgeOfColouredLight", [](IntensityRow& r) { r.wavelength = 780e-9; }, F::Valid, F::Valid},
        Acceptance{"SlitPlane", [](IntensityRow& r) { r.distance = 0; }, F::Valid, F::Valid},
        // The lengths shown: the diffraction carpet's farthest row, a kilometre, the far field's screen of 4 m.
        Acceptance{"TwentyMetres", [](IntensityRow& r) { r.distance = 20; }, F::Valid, F::Valid},
        Acceptance{"AKilometre", [](IntensityRow& r) { r.distance = 1e3; }, F::Valid, F::Valid},
        Acceptance{"TenMetresOfScreen", [](IntensityRow& r) { r.screenWidth = 10; }, F::Valid, F::Valid},
        Acceptance{"SamplingFlagAndPointsPerSlitAnything",
                   [](IntensityRow& r) {
                       // The grating's slitCount is free for both carpets, unlike the row's own
                       // slitCount, where the same value is a fault for the Talbot carpet.
                       r.samplingFlag = 0xFF;
                       r.grating.pointsPerSlit = 0xFFFFFFFF;
                       r.grating.slitCount = 0xFFFFFFFF;
                   },
                   F::Valid, F::Valid},
        // Harmful or meaningless where the field is used.
        Acceptance{"NoSamples", [](IntensityRow& r) { r.sampleCount = 0; }, F::SampleCount, F::SampleCount},
        Acceptance{"MoreSamplesThanARowHolds", [](IntensityRow& r) { r.sampleCount = 1025; }, F::SampleCount,
                   F::SampleCount},
        Acceptance{"HugeSample", [](IntensityRow& r) { r.samples[7] = 1e308; }, F::SampleValue, F::SampleValue},
        Acceptance{"HugeNegativeSample", [](IntensityRow& r) { r.samples[7] = -1e308; }, F::SampleValue,
                   F::SampleValue},
        Acceptance{"SampleJustAboveOne", [](IntensityRow& r) { r.samples[7] = std::nextafter(1.0, 2.0); },
                   F::SampleValue, F::SampleValue},
        Acceptance{"NaNInTheLastUsedSample", [](IntensityRow& r) { r.samples[r.sampleCount - 1] = kNaN; },
                   F::SampleValue, F::SampleValue},
        Acceptance{"HugeWavelength", [](IntensityRow& r) { r.wavelength = 1e300; }, F::Wavelength, F::Wavelength},
        Acceptance{"InvisibleWavelength", [](IntensityRow& r) { r.wavelength = 349e-9; }, F::Wavelength, F::Wavelength},
        Acceptance{"NaNWavelength", [](IntensityRow& r) { r.wavelength = kNaN; }, F::Wavelength, F::Wavelength},
        Acceptance{"NegativeDistance", [](IntensityRow& r) { r.distance = -1; }, F::Valid, F::Distance},
        Acceptance{"InfiniteDistance", [](IntensityRow& r) { r.distance = kInf; }, F::Valid, F::Distance},
        Acceptance{"NoScreen", [](IntensityRow& r) { r.screenWidth = 0; }, F::ScreenWidth, F::ScreenWidth},
        Acceptance{"NegativeScreen", [](IntensityRow& r) { r.screenWidth = -1e-4; }, F::ScreenWidth, F::ScreenWidth},
        Acceptance{"BeyondAKilometre", [](IntensityRow& r) { r.distance = std::nextafter(1e3, 2e3); }, F::Valid,
                   F::Distance},
        Acceptance{"ScreenBeyondTenMetres", [](IntensityRow& r) { r.screenWidth = std::nextafter(10.0, 20.0); },
                   F::ScreenWidth, F::ScreenWidth},
        Acceptance{"AllSlitsInAnInteger", [](IntensityRow& r) { r.slitCount = 0xFFFFFFFF; }, F::SlitCount, F::Valid},
        Acceptance{"NoSlits", [](IntensityRow& r) { r.slitCount = 0; }, F::SlitCount, F::Valid},
        Acceptance{"NoSlitWidth", [](IntensityRow& r) { r.slitWidth = 0; }, F::Valid, F::SlitWidth},
        Acceptance{"NaNGratingPeriod", [](IntensityRow& r) { r.grating.period = kNaN; }, F::GratingPeriod, F::Valid},
        Acceptance{"NegativeGratingSlitWidth", [](IntensityRow& r) { r.grating.slitWidth = -1e-6; }, F::Valid,
                   F::GratingSlitWidth}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wd
