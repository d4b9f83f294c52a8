// The processors this process may run on, as the system's scheduler allows it (what taskset or a container sets).
#pragma once

namespace wd {

// How many processors the calling thread may run on, at least 1: as many threads as a computation should start.
// A new thread inherits this from the thread that starts it; at the program's start it is the process's own. On
// Windows, where new threads take the process's processors, it is the process's: of its processor group, or of all
// its groups where it spans several. Where the system cannot tell, the machine's processor count.
unsigned usableProcessorCount();

} // namespace wd
