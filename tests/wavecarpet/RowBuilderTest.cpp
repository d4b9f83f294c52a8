// The threads that build the tool's rows give each row bit for bit as the program's worker computes it.
#include "tools/wavecarpet/RowBuilder.h"

#include "optics/CarpetRecord.h"
#include "optics/RowComputation.h"
#include "tools/wavecarpet/CarpetPlan.h"

#include <gtest/gtest.h>

#include <utility>

namespace wd {
namespace {

class SilentObserver final : public SampleObserver {
public:
    bool sampleDone(double) override { return true; }
};

TEST(RowBuilder, ThreadedRowsAreBitForBitTheWorkersRows) {
    SilentObserver observer;
    const RowBuilder builder(3);
    for (auto [kind, index] : {std::pair{CarpetKind::Talbot, 7u}, std::pair{CarpetKind::Talbot, 0u},
                               std::pair{CarpetKind::Diffraction, 450u}}) {
        const CalculationJob job = carpetRowJob(kind, index);
        IntensityRow worker, built;
        ASSERT_TRUE(computeRow(job, worker, observer));
        builder.build(job, built);
        RowRecord a, b;
        encodeIntensityRow(worker, a);
        encodeIntensityRow(built, b);
        EXPECT_TRUE(a == b) << "row " << index << " differs from the worker's";
    }
}

} // namespace
} // namespace wd
