// The pixels of the current OpenGL frame, read back once, with the extent of the pixels a test looks for.
#pragma once

#include "widgets/Control.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

namespace wd::test {

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "rgb(" << p.r << ", " << p.g << ", " << p.b << ")";
}

// Whole pixels from (x0, y0) to (x1, y1), both inclusive.
struct PixelRegion {
    int x0, y0, x1, y1;
};

class PixelFrame {
public:
    PixelFrame(int width = 1024, int height = 768)
        : width(width), height(height), bytes(std::size_t(width) * height * 3) {
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    }
    // (x, y) in the drawing space: y up from the bottom row.
    Pixel at(int x, int y) const {
        const std::uint8_t* p = bytes.data() + (std::size_t(y) * width + x) * 3;
        return Pixel{p[0], p[1], p[2]};
    }
    PixelRegion all() const { return PixelRegion{0, 0, width - 1, height - 1}; }

    // The smallest rectangle of whole pixels in the region for which the predicate holds; width 0 when none.
    template <class Predicate>
    Rect extent(Predicate matches, PixelRegion region, int* count = nullptr) const {
        return extentOf([&](int x, int y) { return matches(at(x, y)); }, region, count);
    }
    template <class Predicate>
    Rect extent(Predicate matches, int* count = nullptr) const {
        return extent(matches, all(), count);
    }

    // The smallest rectangle of whole pixels holding every pixel in which the two frames differ.
    Rect differences(const PixelFrame& other, int* count = nullptr) const {
        return extentOf([&](int x, int y) { return !(at(x, y) == other.at(x, y)); }, all(), count);
    }

    const int width;
    const int height;

private:
    template <class Condition>
    Rect extentOf(Condition holds, PixelRegion region, int* count) const {
        region.x0 = std::max(region.x0, 0);
        region.y0 = std::max(region.y0, 0);
        region.x1 = std::min(region.x1, width - 1);
        region.y1 = std::min(region.y1, height - 1);
        int minX = width, minY = height, maxX = -1, maxY = -1, n = 0;
        for (int y = region.y0; y <= region.y1; ++y)
            for (int x = region.x0; x <= region.x1; ++x)
                if (holds(x, y)) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                    ++n;
                }
        if (count != nullptr) *count = n;
        if (maxX < 0) return Rect{};
        return Rect{double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)};
    }
    std::vector<std::uint8_t> bytes;
};

// Whether the frame holds exactly the pixels of the expected one; otherwise how many differ and where.
inline ::testing::AssertionResult samePixels(const PixelFrame& frame, const PixelFrame& expected) {
    int differing = 0;
    const Rect where = frame.differences(expected, &differing);
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, from (" << where.x << ", " << where.y
                                         << ") over " << where.width << " x " << where.height;
}

} // namespace wd::test
