/*
 * Sets two glibc allocator limits for the process; setting either also stops glibc from adjusting
 * them itself.
 */
#include "shell/FrameMemory.h"

#include <malloc.h>

namespace wd {

namespace {

constexpr int kMib = 1024 * 1024;
constexpr int kLargestHeapBlock = 16 * kMib;
constexpr int kFreeHeapTopKept = 64 * kMib;

} // namespace

void keepFreedFrameMemory() {
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kFreeHeapTopKept);
}

} // namespace wd
