// What the tests of the file replacement share: a replacement run step by step as a saver runs it, with what each
// step gave, and the files it leaves.
#pragma once

#include "platform/FileReplacement.h"
#include "platform/Utf8Path.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>

namespace wd {

inline void PrintTo(Staging staging, std::ostream* os) { *os << (staging == Staging::Unnamed ? "Unnamed" : "Named"); }
inline void PrintTo(TargetState state, std::ostream* os) {
    static const char* const names[] = {"Missing", "Replaceable", "NotRegular", "WriteProtected", "Failed"};
    *os << names[static_cast<int>(state)];
}
inline void PrintTo(LockState state, std::ostream* os) {
    static const char* const names[] = {"Held", "Busy", "Unlocked", "Failed"};
    *os << names[static_cast<int>(state)];
}

namespace test {

namespace fs = std::filesystem;

inline void put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

inline std::string get(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::set<std::string> entriesOf(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(utf8Of(e.path().filename()));
    return names;
}

// How one replacement went, step by step; a step not taken stays at its default.
struct Replacing {
    TargetState found = TargetState::Failed; // at the start, then again under the lock
    LockState lock = LockState::Failed;
    LockProblem problem = LockProblem::None;
    int lockError = 0;
    std::optional<Replaced> replaced; // none when the replacement ended before its last step
    int error = 0;
};

// Replaces the file with the text as a saver does: finds it, locks, opens what it holds for judging, replaces.
inline Replacing replaceWith(const std::string& name, const std::string& text, ReplacementOptions options = {}) {
    Replacing how;
    FileReplacement replacement(name, std::move(options));
    how.found = replacement.target().state;
    if (how.found != TargetState::Missing && how.found != TargetState::Replaceable) return how;
    const ReplacementLock lock = replacement.lock();
    how.lock = lock.state;
    how.problem = lock.problem;
    how.lockError = lock.error;
    if (lock.state == LockState::Busy || lock.state == LockState::Failed) return how;
    how.found = replacement.target().state;
    if (how.found != TargetState::Missing && how.found != TargetState::Replaceable) return how;
    if (how.found == TargetState::Replaceable) {
        RegularFile judged = replacement.openTarget();
        if (!judged.opened()) return how;
    }
    const ReplacementResult result =
        replacement.replace([&](RegularFile& staged) { return staged.writeAll(text.data(), text.size()); });
    how.replaced = result.outcome;
    how.error = result.error;
    return how;
}

// One line of a replacement's steps for failure messages.
inline std::string described(const Replacing& how) {
    static const char* const locks[] = {"Held", "Busy", "Unlocked", "Failed"};
    static const char* const problems[] = {"None", "Refused", "Unopenable", "NotRegular", "HeldByAnotherUser"};
    static const char* const replaced[] = {"Done", "Changed", "Failed"};
    return std::string("lock ") + locks[static_cast<int>(how.lock)] + " (" + problems[static_cast<int>(how.problem)] +
           (how.lockError ? std::string(", ") + std::strerror(how.lockError) : "") + "), replaced " +
           (how.replaced ? replaced[static_cast<int>(*how.replaced)] : "not tried") +
           (how.error ? std::string(", ") + std::strerror(how.error) : "");
}

} // namespace test
} // namespace wd
