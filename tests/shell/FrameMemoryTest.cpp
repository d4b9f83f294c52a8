// What the allocator does with a frame-sized block once the process keeps its freed frame memory.
#include "shell/FrameMemory.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace wd {
namespace {

constexpr std::size_t kFrameBlock = 4u * 1024u * 1024u; // one 1024 x 768 picture of four bytes a pixel is 3 MiB

// Taken from the heap rather than mapped on its own, and kept there once freed: the next frame's block of the same
// size finds its pages in place, without faulting them in again.
TEST(FrameMemory, AFreedFrameSizedBlockStaysInTheHeapForTheNextFrame) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's, and keeps freed memory in its own way";
#endif
    keepFreedFrameMemory();
    const struct mallinfo2 before = mallinfo2();
    void* block = std::malloc(kFrameBlock);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kFrameBlock);
    const struct mallinfo2 taken = mallinfo2();
    std::free(block);
    const struct mallinfo2 freed = mallinfo2();
    EXPECT_EQ(taken.hblkhd, before.hblkhd)
        << "bytes mapped on their own: " << before.hblkhd << " before, " << taken.hblkhd << " with the block";
    EXPECT_GE(freed.arena, before.arena + kFrameBlock) << "heap bytes: " << before.arena << " before, " << taken.arena
                                                       << " with the block, " << freed.arena << " once it was freed";
}

} // namespace
} // namespace wd
