#include "scene/CarpetStore.h"

#include "platform/WindowSystem.h"

#include <algorithm>
#include <cstdio>

namespace wd {

void CarpetStore::waitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& held,
                            Clock::time_point at) {
    changed.wait_until(held, at);
}

CarpetStore::CarpetStore(std::string fileName, CarpetKind kind, std::function<Clock::time_point()> now, Wait wait)
    : fileName(std::move(fileName)),
      kind(kind),
      now(std::move(now)),
      wait(std::move(wait)),
      rows(std::make_unique<CarpetTable>()) {}

CarpetStore::~CarpetStore() {
    {
        std::lock_guard<std::mutex> guard(saveLock);
        ending = true;
    }
    saveChanged.notify_all();
    if (saver.joinable()) saver.join();
}

CarpetLoad CarpetStore::load() {
    std::lock_guard<std::mutex> guard(lock);
    const CarpetLoad loaded = loadCarpet(fileName, kind, rowCount, *rows);
    // The file holds these rows already.
    std::lock_guard<std::mutex> saving(saveLock);
    rowsAsked = rowCount;
    rowsTried = rowCount;
    rowsSaved = rowCount;
    lastAsked = now();
    return loaded;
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
        if (closed || ending) return;
        if (present > rowsAsked)
            rowsAsked = present;
        else if (retrying)
            retryAt = std::min(retryAt, now()); // the save that did not pass is made again now
        else
            return;
        wakeSaver();
    }
    saveChanged.notify_all();
}

void CarpetStore::close() {
    const std::uint32_t present = count();
    {
        std::lock_guard<std::mutex> guard(saveLock);
        if (closed || ending) return;
        closed = true;
        closedAt = now();
        if (present > rowsAsked)
            rowsAsked = present;
        else if (retrying)
            retryAt = closedAt;
        else
            return; // the file holds every row, or holds what it will
        wakeSaver();
    }
    saveChanged.notify_all();
}

void CarpetStore::wakeSaver() {
    if (!saver.joinable()) saver = std::thread([this] { saveAsked(); });
}

void CarpetStore::waitForSaves() {
    std::unique_lock<std::mutex> guard(saveLock);
    // Once closed, a last save that is to be made again is waited for too; before, only one that is due.
    saveChanged.wait(guard, [&] { return rowsTried >= rowsAsked && !(retrying && (closed || now() >= retryAt)); });
    CarpetSave last;
    last.status = unsavedStatus;
    last.error = unsavedError;
    last.detail = unsavedDetail;
    // A file that refuses the save as it stands (write-protected, not a carpet ...) is left as it is, silently.
    if (!closed || reported || last.saved() || retryOf(last) == SaveRetry::Never) return;
    reported = true;
    const std::uint32_t unsaved = rowsTried - std::min(rowsSaved, rowsTried);
    guard.unlock();
    std::fprintf(stderr, "wavedemo: %u rows of the carpet could not be saved in %s: %s\n", unsaved, fileName.c_str(),
                 carpetSaveText(last).c_str());
}

bool CarpetStore::saveDue() const { return rowsAsked > rowsTried || (retrying && now() >= retryAt); }

void CarpetStore::planRetry(const CarpetSave& outcome, Clock::time_point at) {
    unsavedStatus = outcome.status;
    unsavedError = outcome.error;
    unsavedDetail = outcome.detail;
    const SaveRetry retry = retryOf(outcome);
    if (closed) {
        // The last save waits a few seconds at most for another saver's lock, and is not made again otherwise.
        const Clock::time_point giveUp = closedAt + kLastSaveWait;
        retrying = retry == SaveRetry::Soon && at < giveUp;
        retryAt = std::min(at + kLastSaveRetry, giveUp);
    } else {
        retrying = retry != SaveRetry::Never;
        retryAt = at + kRetryInterval;
    }
}

void CarpetStore::saveAsked() {
    std::unique_lock<std::mutex> guard(saveLock);
    for (;;) {
        while (!saveDue()) {
            if (ending) return; // every save asked for made; a retry not yet due is dropped
            if (retrying)
                wait(saveChanged, guard, retryAt);
            else
                saveChanged.wait(guard);
        }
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
        if (saved.saved()) {
            rowsSaved = held;
            retrying = false;
            unsavedStatus = SaveStatus::Saved;
        } else {
            planRetry(saved, now());
        }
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
