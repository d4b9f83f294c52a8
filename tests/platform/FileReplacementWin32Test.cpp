// The Windows form of the file replacement, in a folder named in Cyrillic (a user's folder under C:\Users\Иван):
// its lock on the lock file only, other programs' readers, kills during a save, its sweep, what it refuses and what
// it keeps of the replaced file.
#include "platform/FileReplacement.h"
#include "platform/Utf8.h"
#include "platform/Utf8Path.h"
#include "tests/support/Replacing.h"
#include "tests/support/SelfAsChild.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace wd {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::described;
using test::replaceWith;
using test::Replacing;

constexpr const char* kCarpet = "talbot_carpet.dat";
constexpr const char* kLock = ".talbot_carpet.dat.wavedemo-lock";
// The byte a living writer keeps locked in its temporary (the form's kLivingWriter).
constexpr DWORD kLivingWriterHigh = 0x40000000;

std::wstring wide(const std::string& path) { return fromUtf8(path); }

bool lockByte(HANDLE handle, DWORD high) {
    OVERLAPPED at{};
    at.OffsetHigh = high;
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

// Waits until the file exists: the child's word that it has come as far.
bool waitForFile(const std::string& path, std::chrono::milliseconds limit = 30s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (GetFileAttributesW(wide(path).c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Each case in a folder of its own; a child process of a case works in its parent's.
class FileReplacementOnWindows : public ::testing::Test {
public:
    void SetUp() override {
        if (!test::childRole().empty()) {
            base = pathFromUtf8(test::childFolder());
            return;
        }
        folder.emplace("Иван Петров");
        ASSERT_TRUE(folder->made());
        base = folder->path();
    }
    std::string path(const std::string& name) const { return utf8Of(base / pathFromUtf8(name)); }
    std::string here() const { return utf8Of(base); }
    void put(const std::string& name, const std::string& text) const { test::put(pathFromUtf8(path(name)), text); }
    std::string get(const std::string& name) const { return test::get(pathFromUtf8(path(name))); }
    std::set<std::string> entries() const { return test::entriesOf(base); }
    std::set<std::string> temporaries() const {
        std::set<std::string> found;
        for (const std::string& name : entries())
            if (name.find(kStagingMarker) != std::string::npos) found.insert(name);
        return found;
    }

protected:
    std::optional<test::TemporaryFolder> folder;
    fs::path base;
};

// The lock file is made once, hidden, and stays: a file deleted while another program holds it open would refuse
// every later open until that program lets go.
TEST_F(FileReplacementOnWindows, ReplacesTheFileWholeAndKeepsOnlyItsHiddenLockFileBesideIt) {
    for (const char* text : {"the first carpet", "the second, longer carpet", "third"}) {
        const Replacing how = replaceWith(path(kCarpet), text);
        ASSERT_TRUE(how.lock == LockState::Held && how.replaced == Replaced::Done) << described(how);
        EXPECT_EQ(get(kCarpet), text);
    }
    EXPECT_EQ(entries(), (std::set<std::string>{kCarpet, kLock}));
    const DWORD attributes = GetFileAttributesW(wide(path(kLock)).c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN))
        << "the lock file's attributes: " << attributes;
}

// Two programs saving one file (the program and wavecarpet): while one holds the lock, the other's replacement
// ends at once without touching the file, and goes ahead once the first is done.
TEST_F(FileReplacementOnWindows, TwoWritersInTwoProcessesTakeTurnsThroughTheLockAndNeitherWaits) {
    if (test::childRole() == "holder") {
        FileReplacement replacement(path(kCarpet));
        if (replacement.lock().state != LockState::Held) test::dieAt(10);
        test::put(pathFromUtf8(path("holding")), "");
        if (!waitForFile(path("go on"))) test::dieAt(11);
        const ReplacementResult done =
            replacement.replace([](RegularFile& staged) { return staged.writeAll("the holder's", 12); });
        test::dieAt(done.done() ? 0 : 12);
    }
    put(kCarpet, "old");
    test::SelfAsChild holder("holder", here());
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(waitForFile(path("holding"))) << "the holder never took the lock";

    const auto start = std::chrono::steady_clock::now();
    const Replacing refused = replaceWith(path(kCarpet), "the other's");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(refused.lock, LockState::Busy) << described(refused);
    EXPECT_LT(took, 500ms) << "the lock was waited for";
    EXPECT_EQ(get(kCarpet), "old");

    put("go on", "");
    EXPECT_EQ(holder.waitForExit(), 0) << "the holder's replacement (10: no lock, 11: no word, 12: not done)";
    EXPECT_EQ(get(kCarpet), "the holder's");
    const Replacing next = replaceWith(path(kCarpet), "the other's");
    EXPECT_TRUE(next.lock == LockState::Held && next.replaced == Replaced::Done) << described(next);
    EXPECT_EQ(get(kCarpet), "the other's");
}

// A reader that opens the file as the program's own readers do, sharing reading, writing and deletion, keeps
// reading the old contents it opened, whatever the save does meanwhile.
TEST_F(FileReplacementOnWindows, AReaderThatSharesDeletionKeepsTheOldContentsItOpened) {
    put(kCarpet, "old contents");
    std::thread reader;
    RegularFile held = RegularFile::openForReading(path(kCarpet));
    ASSERT_TRUE(held.opened());
    // Where the system cannot replace a name whose file is open (Wine, FAT, Windows before 10 1709), the save waits
    // for the reader a moment: it lets go within it.
    reader = std::thread([&] {
        std::this_thread::sleep_for(100ms);
        char bytes[12] = {};
        const FileRead read = held.readAt(bytes, sizeof bytes, 0);
        EXPECT_EQ(read, FileRead::Done);
        EXPECT_EQ(std::string(bytes, sizeof bytes), "old contents");
        held.close();
    });
    const Replacing how = replaceWith(path(kCarpet), "new contents");
    reader.join();
    EXPECT_TRUE(how.replaced == Replaced::Done) << described(how);
    EXPECT_EQ(get(kCarpet), "new contents");
    EXPECT_TRUE(temporaries().empty());
}

// The C runtime's fopen never shares deletion, and an indexer or virus scanner may hold the file so: the move over
// it is refused. The save tries again for a moment and, the file still held, gives up leaving it byte for byte and
// no temporary behind; a reader that lets go within the moment lets the save through.
TEST_F(FileReplacementOnWindows, AReaderThatDoesNotShareDeletionHoldsTheSaveUpAndTheFileStaysWhole) {
    put(kCarpet, "old contents");
    {
        FILE* reader = _wfopen(wide(path(kCarpet)).c_str(), L"rb");
        ASSERT_NE(reader, nullptr);
        const Replacing how = replaceWith(path(kCarpet), "new contents");
        std::fclose(reader);
        EXPECT_TRUE(how.replaced == Replaced::Changed) << described(how);
        EXPECT_EQ(get(kCarpet), "old contents");
        EXPECT_TRUE(temporaries().empty()) << "left behind: " << *temporaries().begin();
    }
    FILE* reader = _wfopen(wide(path(kCarpet)).c_str(), L"rb");
    ASSERT_NE(reader, nullptr);
    std::thread letGo([&] {
        std::this_thread::sleep_for(200ms);
        std::fclose(reader);
    });
    const Replacing how = replaceWith(path(kCarpet), "new contents");
    letGo.join();
    EXPECT_TRUE(how.replaced == Replaced::Done) << described(how);
    EXPECT_EQ(get(kCarpet), "new contents");
}

// Where a writer is killed: while it writes its temporary, or with the temporary complete just before the move.
struct KillPoint {
    const char* name;
    bool whileWriting;

    friend void PrintTo(const KillPoint& k, std::ostream* os) { *os << k.name; }
};

class FileReplacementKilledOnWindows : public FileReplacementOnWindows,
                                       public ::testing::WithParamInterface<KillPoint> {};

// A kill leaves the old whole file and at most the temporary, whose writer is gone: the next save takes the lock the
// kill released and sweeps the temporary away.
TEST_P(FileReplacementKilledOnWindows, LeavesTheOldWholeFileAndTheNextSaveSweepsWhatItLeft) {
    const std::string large(300 * 8257, 'L');
    if (test::childRole() == "writer") {
        FileReplacement replacement(path(kCarpet), {.beforeReplacing = [] { test::dieAt(9); }}); // just before the move
        if (replacement.lock().state != LockState::Held) test::dieAt(10);
        replacement.replace([&](RegularFile& staged) {
            if (GetParam().whileWriting) {
                staged.writeAll(large.data(), large.size() / 2);
                test::dieAt(9);
            }
            return staged.writeAll(large.data(), large.size());
        });
        test::dieAt(11);
    }
    put(kCarpet, "the old whole carpet");
    {
        test::SelfAsChild writer("writer", here());
        ASSERT_TRUE(writer.started());
        EXPECT_EQ(writer.waitForExit(), 9) << "10: no lock, 11: the kill never came";
    }
    EXPECT_EQ(get(kCarpet), "the old whole carpet");
    EXPECT_EQ(temporaries().size(), 1u) << "the killed writer's temporary";

    const Replacing next = replaceWith(path(kCarpet), "the next carpet");
    EXPECT_TRUE(next.lock == LockState::Held && next.replaced == Replaced::Done) << described(next);
    EXPECT_EQ(get(kCarpet), "the next carpet");
    EXPECT_EQ(entries(), (std::set<std::string>{kCarpet, kLock}));
}

INSTANTIATE_TEST_SUITE_P(Moments, FileReplacementKilledOnWindows,
                         ::testing::Values(KillPoint{"WhileWriting", true}, KillPoint{"BeforeTheMove", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only marked temporaries whose writer is gone go: files of the user's with names alike, and a temporary whose
// writer still holds its mark, stay as they were.
TEST_F(FileReplacementOnWindows, SweepsOnlyMarkedTemporariesWhoseWriterIsGone) {
    const std::string marked = std::string(".") + kCarpet + kStagingMarker;
    const std::set<std::string> users = {".talbot_carpet.dat.backup", ".talbot_carpet.dat.saving",
                                         marked.substr(1) + "x", ".other.dat" + std::string(kStagingMarker) + "x"};
    for (const std::string& name : users) put(name, "the user's " + name);
    put(marked + "killed", "left by a killed writer");
    put(marked + "living", "being written");
    HANDLE living = CreateFileW(wide(path(marked + "living")).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(living, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(lockByte(living, kLivingWriterHigh));

    const Replacing how = replaceWith(path(kCarpet), "new");
    CloseHandle(living);
    ASSERT_TRUE(how.replaced == Replaced::Done) << described(how);
    std::set<std::string> expected = users;
    expected.insert({kCarpet, kLock, marked + "living"});
    EXPECT_EQ(entries(), expected);
    for (const std::string& name : users) EXPECT_EQ(get(name), "the user's " + name) << name;
}

// What stands under the name where a save may not write, made by the case in the folder; the name saved.
struct Refusal {
    const char* name;
    std::function<std::string(const FileReplacementOnWindows&)> make;
    TargetState expected;

    friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
};

class FileReplacementRefusalOnWindows : public FileReplacementOnWindows,
                                        public ::testing::WithParamInterface<Refusal> {};

// Nothing is opened, locked or written where the save may not write, and a file there stays byte for byte.
TEST_P(FileReplacementRefusalOnWindows, LeavesWhatItMayNotReplaceAsItWas) {
    const std::string name = GetParam().make(*this);
    const std::set<std::string> before = entries();
    const std::string bytes = GetFileAttributesW(wide(name).c_str()) & FILE_ATTRIBUTE_DIRECTORY
                                  ? std::string()
                                  : test::get(pathFromUtf8(name));
    FileReplacement replacement(name);
    EXPECT_EQ(replacement.target().state, GetParam().expected);
    EXPECT_EQ(entries(), before) << "a lock file or a temporary was made";
    if (!(GetFileAttributesW(wide(name).c_str()) & FILE_ATTRIBUTE_DIRECTORY))
        EXPECT_EQ(test::get(pathFromUtf8(name)), bytes);
    SetFileAttributesW(wide(name).c_str(), FILE_ATTRIBUTE_NORMAL); // so that the folder can go
}

INSTANTIATE_TEST_SUITE_P(
    Occupants, FileReplacementRefusalOnWindows,
    ::testing::Values(Refusal{"AReadOnlyFile",
                              [](const FileReplacementOnWindows& f) {
                                  const std::string name = f.path(kCarpet);
                                  test::put(pathFromUtf8(name), "a carpet the user made read-only");
                                  SetFileAttributesW(fromUtf8(name).c_str(), FILE_ATTRIBUTE_READONLY);
                                  return name;
                              },
                              TargetState::WriteProtected},
                      Refusal{"AFolder",
                              [](const FileReplacementOnWindows& f) {
                                  fs::create_directory(pathFromUtf8(f.path(kCarpet)));
                                  return f.path(kCarpet);
                              },
                              TargetState::NotRegular},
                      Refusal{"TheNullDevice", [](const FileReplacementOnWindows&) { return std::string("NUL"); },
                              TargetState::NotRegular},
                      Refusal{"TheConsole", [](const FileReplacementOnWindows&) { return std::string("CON"); },
                              TargetState::NotRegular}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder in the lock file's place: the save goes on without the lock, and says why.
TEST_F(FileReplacementOnWindows, AFolderInTheLockFilesPlaceLeavesTheSaveWithoutALock) {
    fs::create_directory(pathFromUtf8(path(kLock)));
    const Replacing how = replaceWith(path(kCarpet), "new");
    EXPECT_TRUE(how.lock == LockState::Unlocked && how.problem == LockProblem::NotRegular) << described(how);
    EXPECT_TRUE(how.replaced == Replaced::Done) << described(how);
    EXPECT_EQ(get(kCarpet), "new");
}

// The access entries of a file, as SDDL text ("" where it has none or they cannot be read).
std::string accessOf(const std::string& name) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(wide(name).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return "";
    LPWSTR text = nullptr;
    std::string sddl;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &text, nullptr)) {
        sddl = toUtf8(text);
        LocalFree(text);
    }
    LocalFree(descriptor);
    return sddl;
}

// The replaced file's attributes (hidden, not indexed) go to the new file, as a save keeps a carpet's permissions on
// Linux.
TEST_F(FileReplacementOnWindows, TheNewFileKeepsTheAttributesOfTheOneItReplaces) {
    put(kCarpet, "old");
    const std::wstring carpet = wide(path(kCarpet));
    // Wine keeps the hidden attribute but not the indexer's.
    constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_READONLY;
    ASSERT_TRUE(SetFileAttributesW(carpet.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
    const DWORD before = GetFileAttributesW(carpet.c_str()) & kept;
    ASSERT_TRUE(before & FILE_ATTRIBUTE_HIDDEN) << "attributes " << before;
    const Replacing how = replaceWith(path(kCarpet), "new");
    ASSERT_TRUE(how.replaced == Replaced::Done) << described(how);
    EXPECT_EQ(get(kCarpet), "new");
    EXPECT_EQ(GetFileAttributesW(carpet.c_str()) & kept, before);
    SetFileAttributesW(carpet.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The access entries of the replaced file's own (read access for the built-in users here) go to the new file. Wine
// keeps no access list of a file (it answers one made of the Unix mode): there the case is skipped.
TEST_F(FileReplacementOnWindows, TheNewFileKeepsTheOwnAccessEntriesOfTheOneItReplaces) {
    put(kCarpet, "old");
    const std::wstring carpet = wide(path(kCarpet));
    PSECURITY_DESCRIPTOR wanted = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;FA;;;SY)(A;;FA;;;BA)(A;;FR;;;BU)",
                                                                     SDDL_REVISION_1, &wanted, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL list = nullptr;
    GetSecurityDescriptorDacl(wanted, &present, &list, &defaulted);
    ASSERT_EQ(SetNamedSecurityInfoW(const_cast<LPWSTR>(carpet.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, list, nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));
    LocalFree(wanted);
    const std::string access = accessOf(path(kCarpet));
    if (access.find("(A;;FR;;;BU)") == std::string::npos)
        GTEST_SKIP() << "the system keeps no access entries of files (Wine): it answers " << access;

    const Replacing how = replaceWith(path(kCarpet), "new");
    ASSERT_TRUE(how.replaced == Replaced::Done) << described(how);
    EXPECT_EQ(accessOf(path(kCarpet)), access);
}

// A link (a reparse point) is followed: the file it names is replaced and the link kept. Wine shows no reparse
// points (it follows its Unix links silently), so there the case checks that the name itself is replaced.
TEST_F(FileReplacementOnWindows, TheTargetIsTheFileTheNameLeadsToAsTheSystemNamesIt) {
    put(kCarpet, "old");
    const ReplacementTarget target = findReplacementTarget(path(kCarpet));
    EXPECT_EQ(target.state, TargetState::Replaceable);
    EXPECT_EQ(target.path, path(kCarpet)) << "a name that is no link is its own target";
    EXPECT_EQ(findReplacementTarget(path("missing.dat")).state, TargetState::Missing);
    EXPECT_EQ(findReplacementTarget(path("no folder/missing.dat")).state, TargetState::Missing);
}

} // namespace
} // namespace wd
