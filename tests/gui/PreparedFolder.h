// A copy of the run folder that a GUI test prepares (files replaced, modes changed) before the program
// starts in it.
#pragma once

#include "tests/gui/GuiHarness.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>

namespace wd::gui {

class PreparedFolder {
public:
    PreparedFolder() {
        namespace fs = std::filesystem;
        if (!base.made()) return;
        // Readable by the ordinary user some tests run the program as.
        fs::permissions(base.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        fs::copy(runFolder(), run(), fs::copy_options::recursive);
        fs::remove(run() / "main.log");
    }

    bool made() const { return base.made(); }
    std::filesystem::path run() const { return base.path() / pathFromUtf8(workFolderName()); }

private:
    test::TemporaryFolder base;
};

} // namespace wd::gui
