// A library with thread-local storage of its own, loaded with dlopen: each thread's block of it is
// dynamic TLS, allocated with malloc when the thread first touches it.
namespace {
thread_local char block[40];
}

extern "C" char* blockOfThisThread() { return block; }
