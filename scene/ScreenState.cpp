#include "scene/ScreenState.h"

namespace wd {

void RowSlot::put(std::unique_ptr<IntensityRow> next) {
    std::unique_ptr<IntensityRow> replaced;
    std::lock_guard<std::mutex> guard(lock);
    replaced = std::move(row);
    row = std::move(next);
}

void RowSlot::clear() {
    std::unique_ptr<IntensityRow> forgotten;
    std::lock_guard<std::mutex> guard(lock);
    forgotten = std::move(row);
}

std::unique_ptr<IntensityRow> RowSlot::copy() const {
    std::lock_guard<std::mutex> guard(lock);
    return row ? std::make_unique<IntensityRow>(*row) : nullptr;
}

CarpetStore::CarpetStore(std::string fileName, CarpetKind kind)
    : fileName(std::move(fileName)), kind(kind), rows(std::make_unique<CarpetTable>()) {}

void CarpetStore::load() {
    std::lock_guard<std::mutex> guard(lock);
    loadCarpet(fileName, kind, rowCount, *rows);
}

bool CarpetStore::append(std::unique_ptr<IntensityRow> row) {
    bool save = false;
    bool more = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (rowCount < rows->size()) {
            (*rows)[rowCount] = std::move(row);
            ++rowCount;
            save = true;
        }
        more = rowCount < rows->size();
    }
    if (!save) return more;
    // Only this thread appends, so the rows and count read by the save cannot change under it. A file
    // that holds more of the carpet (wavecarpet preparing it, or another instance of the program) is left
    // as it is, and its further rows join the carpet here.
    CarpetSave saved = saveCarpet(fileName, rowCount, *rows, SaveRules{.kind = kind});
    std::lock_guard<std::mutex> guard(lock);
    for (auto& adopted : saved.adopted)
        if (rowCount < rows->size()) (*rows)[rowCount++] = std::move(adopted);
    return rowCount < rows->size();
}

std::uint32_t CarpetStore::count() const {
    std::lock_guard<std::mutex> guard(lock);
    return rowCount;
}

} // namespace wd
