/*
 * Runs an edition's program with a folder it can write to and hands back its exit status. The
 * launch first checks that the program is installed, then brings the user's folder up to date and
 * runs the installed program there. If that folder cannot be used, a temporary one is filled for
 * this run and removed afterwards. Both ways share one LaunchReport: a warning lets the start go
 * on, while a failure text comes with status 1.
 */
#include "tools/launcher/Launcher.h"

#include "platform/Launching.h"
#include "platform/Utf8Path.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace wd {

namespace {

namespace fs = std::filesystem;

std::string shown(const fs::path& path) { return utf8Of(path); }

// Copies the file in one step, keeping its time so that a later installation of a newer file is recognised: into a
// temporary beside the copy, then renamed over it.
bool seed(const fs::path& from, const fs::path& to) {
    std::error_code error;
    const fs::path temporary = to.parent_path() / pathFromUtf8("." + utf8Of(to.filename()) + ".new");
    // A leftover from an interrupted run would make copy_file fail, since it does not overwrite by
    // default.
    fs::remove(temporary, error);
    if (fs::copy_file(from, temporary, error)) {
        const fs::file_time_type time = fs::last_write_time(from, error);
        // Set before the rename, so the final name never carries the time of copying. With that
        // time, a file copied in June would seem newer than an update dated May and miss it.
        if (!error) fs::last_write_time(temporary, time, error);
        if (!error) fs::rename(temporary, to, error);
        if (!error) return true;
    }
    fs::remove(temporary, error);
    return false;
}

// Whether a file can be made in the folder.
bool writable(const fs::path& folder) {
    std::error_code error;
    const fs::path probe = folder / ".wavedemo-write-test";
    {
        // Opening is the whole test. The inner block closes the stream first, because Windows
        // normally refuses to delete an open file.
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out) return false;
    }
    fs::remove(probe, error);
    return true;
}

} // namespace

// False sends the caller to a private copy; a file that merely could not be refreshed still gives
// true.
bool fillUserFolder(const LaunchPlaces& places, LaunchReport& report) {
    if (places.userFolder.empty()) {
        report.warnings.push_back("the system names no folder for the user's local data");
        return false;
    }
    const fs::path folder = pathFromUtf8(places.userFolder);
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error) || !writable(folder)) {
        report.warnings.push_back("cannot write to " + shown(folder));
        return false;
    }
    const fs::path installed = pathFromUtf8(places.installed);
    for (const std::string& name : kEditionFiles) {
        const fs::path from = installed / name;
        const fs::path to = folder / name;
        if (!fs::is_regular_file(from, error)) continue; // the edition says itself which file it misses
        // Asked before exists, which follows links: one whose target is gone would look missing
        // and be replaced.
        if (isLink(utf8Of(to))) continue;                // a link the user made, to a file of their own
        if (fs::exists(to, error)) {
            // Copied only when missing, so a newer installed file does not replace it.
            if (name == kUsersCarpet) continue;
            if (!fs::is_regular_file(to, error)) {
                report.warnings.push_back(shown(to) + " is not a regular file; left as it is");
                continue;
            }
            const fs::file_time_type mine = fs::last_write_time(to, error);
            // Equal times count as current, and seed keeps the time, so an unchanged installation
            // is not copied again.
            if (error || fs::last_write_time(from, error) <= mine) continue;
        }
        if (seed(from, to)) continue;
        // A stale copy still runs; a missing one would stop the edition at its start.
        if (fs::exists(to, error)) {
            report.warnings.push_back("could not refresh " + shown(to) + "; using the older copy");
        } else {
            report.warnings.push_back("could not copy " + name + " into " + shown(folder));
            return false;
        }
    }
    return true;
}

// Returns the folder's UTF-8 path, which the caller must remove, or an empty string with the
// failure set.
std::string makePrivateCopy(const LaunchPlaces& places, LaunchReport& report) {
    std::error_code error;
    std::random_device seedOf;
    std::mt19937_64 random(seedOf());
    fs::path copy;
    for (int attempt = 0; attempt < 100 && copy.empty(); ++attempt) {
        const fs::path candidate =
            pathFromUtf8(places.temporaries) / ("wavedemo." + std::to_string(random() % 1000000000));
        // True only for a newly made folder, so a name already taken leads to another number.
        if (fs::create_directory(candidate, error)) copy = candidate;
    }
    if (copy.empty()) {
        report.failure = "cannot make a temporary folder to run in";
        return {};
    }
    const fs::path installed = pathFromUtf8(places.installed);
    for (const std::string& name : kEditionFiles) {
        if (!fs::is_regular_file(installed / name, error)) continue;
        if (!fs::copy_file(installed / name, copy / name, error)) {
            report.failure = "cannot copy " + shown(installed / name) + " into " + shown(copy);
            fs::remove_all(copy, error);
            return {};
        }
    }
    report.warnings.push_back("running in a temporary copy of " + shown(installed) +
                              "; the Talbot carpet is kept only until the program ends");
    return utf8Of(copy);
}

int launch(const std::string& edition, const LaunchPlaces& places, LaunchReport& report) {
    const fs::path program = pathFromUtf8(places.installed) / ("wavedemo_" + edition + ".exe");
    std::error_code error;
    if (!fs::is_regular_file(program, error)) {
        report.failure = "the " + edition + " edition is not installed: " + shown(program) + " is missing";
        return 1;
    }
    std::string why;
    if (fillUserFolder(places, report)) {
        const std::optional<int> status = runAndWait(utf8Of(program), {}, places.userFolder, why);
        if (!status) report.failure = "cannot start " + shown(program) + ": " + why;
        return status.value_or(1);
    }
    // The installed folder stays as the installer made it: the edition runs in a private copy, which goes when it
    // ends.
    const std::string copy = makePrivateCopy(places, report);
    if (copy.empty()) return 1;
    const std::optional<int> status = runAndWait(utf8Of(program), {}, copy, why);
    if (!status) report.failure = "cannot start " + shown(program) + ": " + why;
    // Must follow runAndWait, as the edition works in this folder; a failed removal does not
    // change the status.
    fs::remove_all(pathFromUtf8(copy), error);
    return status.value_or(1);
}

} // namespace wd
