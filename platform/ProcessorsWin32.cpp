// The processors the process may use on Windows: its affinity mask (what "start /affinity" or a job object sets), or,
// for a process that spans several processor groups (more than 64 processors), every active processor of those.
#include "platform/Processors.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>
#include <vector>

namespace wd {

unsigned usableProcessorCount() {
    const HANDLE process = GetCurrentProcess();
    USHORT groupCount = 0;
    if (!GetProcessGroupAffinity(process, &groupCount, nullptr) && GetLastError() == ERROR_INSUFFICIENT_BUFFER &&
        groupCount > 1) {
        std::vector<USHORT> groups(groupCount);
        if (GetProcessGroupAffinity(process, &groupCount, groups.data())) {
            unsigned total = 0;
            for (USHORT group : groups) total += GetActiveProcessorCount(group);
            return std::max(total, 1u);
        }
    }
    DWORD_PTR allowed = 0;
    DWORD_PTR machine = 0;
    if (GetProcessAffinityMask(process, &allowed, &machine) && allowed != 0)
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(allowed)));
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace wd
