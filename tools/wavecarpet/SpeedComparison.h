// Measures the fast kernel against the literal 11-node Simpson sum on a few samples of a row.
#pragma once

#include "optics/CalculationJob.h"

namespace wd {

struct SpeedComparison {
    double fastNsPerPair = 0.0;
    double literalNsPerPair = 0.0;
    double speedUp() const { return fastNsPerPair > 0 ? literalNsPerPair / fastNsPerPair : 0.0; }
};

// One core, `samples` samples spread over the computed half of the row.
SpeedComparison compareSpeed(const CalculationJob& job, unsigned samples);

} // namespace wd
