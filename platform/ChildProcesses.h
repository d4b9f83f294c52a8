// Children of the program end with it: a forked helper (a library's message box, for one) never outlives it, and
// while one holds the program up, SIGINT and SIGTERM end it.
#pragma once

namespace wd {

// From now on, every child this process forks is killed when the thread that forked it ends, which a killed
// process's threads all do; a child whose parent had already gone before it could arrange this ends at once.
// Installed once, however often called; safe from any thread.
void endChildrenWithTheProcess();

// While it lives, SIGINT and SIGTERM also kill the children the process forks (SDL's message box, whose thread
// waits for it until it is answered), and still reach the handlers that were in place before it, which are back
// when it ends; a child forked after such a signal ends at once. A signal the process ignores stays ignored.
// Main thread, one at a time.
class ChildrenEndOnTermination {
public:
    ChildrenEndOnTermination();
    ~ChildrenEndOnTermination();
    ChildrenEndOnTermination(const ChildrenEndOnTermination&) = delete;
    ChildrenEndOnTermination& operator=(const ChildrenEndOnTermination&) = delete;

    // Whether SIGINT or SIGTERM came while one lived. Any thread.
    static bool terminationCame();
};

} // namespace wd
