// Children of the program on Windows: SDL shows its message boxes in the process itself and the program starts no
// other, so no child can outlive it and there is nothing to arrange; nor does a GUI program get SIGINT or SIGTERM
// while a box holds it up (Windows asks a program to close through its window).
#include "platform/ChildProcesses.h"

namespace wd {

void endChildrenWithTheProcess() {}

ChildrenEndOnTermination::ChildrenEndOnTermination() = default;
ChildrenEndOnTermination::~ChildrenEndOnTermination() = default;

bool ChildrenEndOnTermination::terminationCame() { return false; }

} // namespace wd
