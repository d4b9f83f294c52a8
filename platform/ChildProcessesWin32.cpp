// Children of the program on Windows: SDL shows its message boxes in the process itself and the program starts no
// other, so no child can outlive it and there is nothing to arrange.
#include "platform/ChildProcesses.h"

namespace wd {

void endChildrenWithTheProcess() {}

} // namespace wd
