#include "platform/ChildProcesses.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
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

//-----------------------------------------------------------------------------
// Children ended by a termination signal. The signal handler reads and writes only lock-free atomics and calls
// kill, all safe in a handler; the fork handlers pass the child's process id to the parent through a pipe.
//-----------------------------------------------------------------------------

std::atomic<bool> watching{false};
std::atomic<bool> terminated{false};
// The newest child forked while watching; 0 before.
std::atomic<pid_t> newestChild{0};
// From the fork's preparation to its end in the parent; -1 where the pipe could not be made.
int childIdPipe[2] = {-1, -1};

constexpr int endingSignals[] = {SIGINT, SIGTERM};
struct sigaction before[2];
bool replaced[2] = {false, false};

void prepareFork() {
    childIdPipe[0] = childIdPipe[1] = -1;
    if (watching && ::pipe2(childIdPipe, O_CLOEXEC) != 0) childIdPipe[0] = childIdPipe[1] = -1;
}

void tellParent() {
    if (childIdPipe[1] < 0) return;
    // A signal that came before the fork ends the child before it shows anything.
    if (terminated) ::_exit(1);
    const pid_t self = ::getpid();
    if (::write(childIdPipe[1], &self, sizeof self) != sizeof self) {
        // The parent reads nothing and kills no child; the child still ends with its parent's thread.
    }
    ::close(childIdPipe[0]);
    ::close(childIdPipe[1]);
}

void noteChild() {
    if (childIdPipe[0] < 0) return;
    ::close(childIdPipe[1]);
    pid_t child = 0;
    if (::read(childIdPipe[0], &child, sizeof child) == sizeof child) newestChild = child;
    ::close(childIdPipe[0]);
    childIdPipe[0] = childIdPipe[1] = -1;
    // A signal between the fork and this note found no child to kill.
    if (terminated && child > 0) ::kill(child, SIGKILL);
}

void passOn(const struct sigaction& handler, int signal, siginfo_t* info, void* context) {
    if (handler.sa_flags & SA_SIGINFO) {
        if (handler.sa_sigaction) handler.sa_sigaction(signal, info, context);
    } else if (handler.sa_handler != SIG_DFL && handler.sa_handler != SIG_IGN) {
        handler.sa_handler(signal);
    }
}

void onTermination(int signal, siginfo_t* info, void* context) {
    terminated = true;
    // SIGKILL: the child is a copy of this process, with the same handlers, which would keep it showing.
    if (const pid_t child = newestChild; child > 0) ::kill(child, SIGKILL);
    for (int i = 0; i < 2; ++i)
        if (endingSignals[i] == signal) passOn(before[i], signal, info, context);
}

} // namespace

void endChildrenWithTheProcess() {
    static std::once_flag installed;
    std::call_once(installed, [] { ::pthread_atfork(noteForkingProcess, nullptr, endWithParent); });
}

ChildrenEndOnTermination::ChildrenEndOnTermination() {
    static std::once_flag installed;
    std::call_once(installed, [] { ::pthread_atfork(prepareFork, noteChild, tellParent); });
    newestChild = 0;
    watching = true;
    for (int i = 0; i < 2; ++i) {
        replaced[i] = false;
        if (::sigaction(endingSignals[i], nullptr, &before[i]) != 0) continue;
        if (!(before[i].sa_flags & SA_SIGINFO) && before[i].sa_handler == SIG_IGN) continue;
        struct sigaction ours = {};
        ours.sa_sigaction = onTermination;
        ours.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&ours.sa_mask);
        replaced[i] = ::sigaction(endingSignals[i], &ours, nullptr) == 0;
    }
}

ChildrenEndOnTermination::~ChildrenEndOnTermination() {
    for (int i = 0; i < 2; ++i)
        if (replaced[i]) ::sigaction(endingSignals[i], &before[i], nullptr);
    watching = false;
    newestChild = 0;
}

bool ChildrenEndOnTermination::terminationCame() { return terminated; }

} // namespace wd
