// Children of the program end with it: a forked helper (a library's message box, for one) never outlives it.
#pragma once

namespace wd {

// From now on, every child this process forks is killed when the thread that forked it ends, which a killed
// process's threads all do; a child whose parent had already gone before it could arrange this ends at once.
// Installed once, however often called; safe from any thread.
void endChildrenWithTheProcess();

} // namespace wd
