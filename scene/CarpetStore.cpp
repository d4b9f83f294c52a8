#include "scene/CarpetStore.h"

#include "platform/WindowSystem.h"

#include <algorithm>

namespace wd {

CarpetStore::CarpetStore(std::string fileName, CarpetKind kind, std::function<Clock::time_point()> now)
    : fileName(std::move(fileName)), kind(kind), now(std::move(now)), rows(std::make_unique<CarpetTable>()) {}

CarpetStore::~CarpetStore() {
    {
        std::lock_guard<std::mutex> guard(saveLock);
        ending = true;
    }
    saveChanged.notify_all();
    if (saver.joinable()) saver.join();
}

void CarpetStore::load() {
    std::lock_guard<std::mutex> guard(lock);
    loadCarpet(fileName, kind, rowCount, *rows);
    // The file holds these rows already.
    std::lock_guard<std::mutex> saving(saveLock);
    rowsAsked = rowCount;
    rowsTried = rowCount;
    lastAsked = now();
}

bool CarpetStore::append(std::unique_ptr<IntensityRow> row, std::uint32_t index) {
    bool appended = false;
    bool more = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        // A row the table holds already (taken over from the file meanwhile) or beyond the rows present is not
        // filed, so the rows stay contiguous, each in its own place.
        if (index == rowCount && rowCount < rows->size()) {
            (*rows)[rowCount] = std::move(row);
            ++rowCount;
            appended = true;
        }
        more = rowCount < rows->size();
    }
    if (appended) {
        const Clock::time_point at = now();
        if (!more || at - lastAsked >= kSaveInterval) {
            lastAsked = at;
            saveSoon();
        }
    }
    return more;
}

void CarpetStore::saveSoon() {
    const std::uint32_t present = count();
    {
        std::lock_guard<std::mutex> guard(saveLock);
        if (present <= rowsAsked || ending) return;
        rowsAsked = present;
        if (!saver.joinable()) saver = std::thread([this] { saveAsked(); });
    }
    saveChanged.notify_all();
}

void CarpetStore::waitForSaves() {
    std::unique_lock<std::mutex> guard(saveLock);
    saveChanged.wait(guard, [&] { return rowsTried >= rowsAsked; });
}

void CarpetStore::saveAsked() {
    std::unique_lock<std::mutex> guard(saveLock);
    for (;;) {
        saveChanged.wait(guard, [&] { return ending || rowsAsked > rowsTried; });
        if (rowsAsked <= rowsTried) return; // ending, with every save asked for made
        const std::uint32_t saving = rowsAsked;
        guard.unlock();
        // The one place the carpet is written. The rows below the count were filed before it was asked for and never
        // change, so they are read without the table's lock.
        CarpetSave saved = saveCarpet(fileName, saving, *rows, SaveRules{.kind = kind});
        const auto held = static_cast<std::uint32_t>(saving + saved.adopted.size());
        adopt(saving, saved.adopted);
        guard.lock();
        // A file that held more rows holds them still: no save is needed for them.
        rowsTried = held;
        rowsAsked = std::max(rowsAsked, held);
        saveChanged.notify_all();
    }
}

void CarpetStore::adopt(std::uint32_t saving, std::vector<std::unique_ptr<IntensityRow>>& adopted) {
    // A file that holds more of the carpet (wavecarpet preparing it, or another instance of the program) is left as
    // it is, and its further rows join the carpet here: the file's row saving + i goes to its place unless the worker
    // has filed that row since the save began.
    bool taken = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (std::uint32_t i = 0; i < adopted.size(); ++i)
            if (saving + i == rowCount && rowCount < rows->size()) {
                (*rows)[rowCount++] = std::move(adopted[i]);
                taken = true;
            }
    }
    if (taken) wakeInstalledMainLoop();
}

std::uint32_t CarpetStore::count() const {
    std::lock_guard<std::mutex> guard(lock);
    return rowCount;
}

} // namespace wd
