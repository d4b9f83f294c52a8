#include "platform/ChildProcesses.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <mutex>

namespace wd {

namespace {

// The forking process, noted in the forking thread just before the fork; the child runs as a copy of that
// thread, so it reads the value noted for its own fork.
thread_local pid_t forkingProcess = 0;

void noteForkingProcess() { forkingProcess = ::getpid(); }

// The signal comes when the forking thread ends. The parent may already have ended before the request took
// effect; then the child is an orphan and ends itself.
void endWithParent() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != forkingProcess) ::_exit(1);
}

} // namespace

void endChildrenWithTheProcess() {
    static std::once_flag installed;
    std::call_once(installed, [] { ::pthread_atfork(noteForkingProcess, nullptr, endWithParent); });
}

} // namespace wd
