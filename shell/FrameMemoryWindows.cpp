// Freed frame memory on Windows: nothing to arrange. glibc's limits have no counterpart the program could raise: the
// C runtime's heap is the system's, whose largest blocks are mapped on their own and given back when freed, and the
// buffers of a frame belong to the OpenGL driver (the graphics card's memory, or the driver's own allocator), not to
// the program's heap.
#include "shell/FrameMemory.h"

namespace wd {

void keepFreedFrameMemory() {}

} // namespace wd
