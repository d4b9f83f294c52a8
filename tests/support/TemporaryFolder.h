// A fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include "platform/Utf8Path.h"

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace wd::test {

class TemporaryFolder {
public:
    // A new folder of a name of its own in the system's temporary folder; with `inner` (UTF-8, "Иван" say), the
    // folder of that name inside it, so that a test runs in a folder named in any script.
    explicit TemporaryFolder(const std::string& inner = "") {
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100 && outer.empty(); ++attempt) {
            const std::filesystem::path candidate =
                std::filesystem::temp_directory_path() / ("wavedemo-test-" + std::to_string(random() % 100000000));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) outer = candidate;
        }
        // The user's own, as mkdtemp makes it.
        std::error_code ignored;
        if (!outer.empty()) std::filesystem::permissions(outer, std::filesystem::perms::owner_all, ignored);
        folder = outer;
        std::error_code error;
        if (!outer.empty() && !inner.empty() && !std::filesystem::create_directory(outer / pathFromUtf8(inner), error))
            folder.clear();
        else if (!inner.empty())
            folder = outer / pathFromUtf8(inner);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!outer.empty()) std::filesystem::remove_all(outer, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool made() const { return !folder.empty(); }
    const std::filesystem::path& path() const { return folder; }
    // The path of a file in the folder, in UTF-8 as the program's units take it.
    std::string path(const std::string& name) const { return utf8Of(folder / pathFromUtf8(name)); }

private:
    std::filesystem::path outer;
    std::filesystem::path folder;
};

} // namespace wd::test
