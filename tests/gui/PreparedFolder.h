// A copy of the run folder that a GUI test prepares (files replaced, modes changed) before the program
// starts in it.
#pragma once

#include "tests/gui/GuiHarness.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace wd::gui {

class PreparedFolder {
public:
    PreparedFolder() {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "wavedemo-gui-carpets-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        base = pattern;
        fs::permissions(base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        fs::copy(runFolder(), run(), fs::copy_options::recursive);
        fs::remove(run() / "main.log");
    }
    ~PreparedFolder() {
        std::error_code ignored;
        if (!base.empty()) std::filesystem::remove_all(base, ignored);
    }
    PreparedFolder(const PreparedFolder&) = delete;
    PreparedFolder& operator=(const PreparedFolder&) = delete;

    bool made() const { return !base.empty(); }
    std::filesystem::path run() const { return base / "run"; }

private:
    std::filesystem::path base;
};

} // namespace wd::gui
