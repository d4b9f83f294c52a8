// The leak check of the AddressSanitizer build survives a thread whose dynamic TLS block starts 16 bytes
// into a page, where the runtime of GCC 12 would otherwise read the allocator's chunk header as the
// block's bounds (cmake/Sanitizers.cmake says why the options turn that interception off).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace wd {
namespace {

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kSuspectedOffset = 16; // where the runtime looks for a glibc 2.19 header
constexpr int kMostThreads = 1000;              // successive blocks step through the offsets of a page

using BlockFunction = char* (*)();

// A thread that touches the library's block and, when it starts at the suspected offset, stays until
// released, so that the leak check meets it.
class BlockThread {
public:
    explicit BlockThread(BlockFunction block)
        : thread([this, block] {
              const auto at = reinterpret_cast<std::uintptr_t>(block());
              std::unique_lock lock(mutex);
              offset = at % kPage;
              reported = true;
              changed.notify_all();
              if (offset == kSuspectedOffset) changed.wait(lock, [this] { return released; });
          }) {}
    ~BlockThread() {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
        thread.join();
    }
    std::uintptr_t blockOffset() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return reported; });
        return offset;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool reported = false;
    bool released = false;
    std::uintptr_t offset = 0;
    std::thread thread; // last: it starts once the members above exist
};

TEST(LeakCheck, SurvivesAThreadWhoseDynamicTlsBlockStartsSixteenBytesIntoAPage) {
    void* library = ::dlopen(WAVEDEMO_TLS_LIBRARY, RTLD_NOW);
    ASSERT_NE(library, nullptr) << ::dlerror();
    const auto block = reinterpret_cast<BlockFunction>(::dlsym(library, "blockOfThisThread"));
    ASSERT_NE(block, nullptr) << ::dlerror();

    for (int i = 0; i < kMostThreads; ++i) {
        BlockThread thread(block);
        if (thread.blockOffset() != kSuspectedOffset) continue;
        // With the interception on, the tracer scans a range made of the chunk header and the process
        // ends here with the sanitizer's exit status.
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the leak check reported a leak";
        return;
    }
    GTEST_SKIP() << "no dynamic TLS block of " << kMostThreads << " threads started " << kSuspectedOffset
                 << " bytes into a page";
}

} // namespace
} // namespace wd
