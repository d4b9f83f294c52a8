/*
 * Exercises the replacement of a file as a whole: under kills, held or refused locks, links,
 * foreign lock files, interfering writers, and with the old contents kept under a second name.
 * Most tests go through replaceWith and read its Replacing result, while those about keeping a
 * file drive FileReplacement step by step: lock, openTarget, keep, then replace. Besides the
 * returned states they compare the folder's complete list of names, so a forgotten temporary or
 * lock file fails a test even when the contents are right. Cases that need another user fork a
 * child and judge it by the number it hands back.
 */
#include "platform/FileReplacement.h"

#include "tests/support/HeldLock.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/Replacing.h"
#include "tests/support/SharedFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace wd {
namespace {

namespace fs = std::filesystem;
using test::described;
using test::entriesOf;
using test::get;
using test::put;
using test::replaceWith;
using test::Replacing;

using test::HeldLock;

class FileReplacementTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to write
    // under a folder that was not made.
    void SetUp() override { ASSERT_TRUE(folder.made()); }
    std::string path(const std::string& name) const { return folder.path(name); }
    // Hidden names count here: the lock file and the temporaries start with a dot, and the
    // comparisons below rely on seeing them.
    std::set<std::string> entries() const { return entriesOf(folder.path()); }

    // GoogleTest builds a new fixture object for each test, so tests share no files and may reuse
    // the same target name.
    test::TemporaryFolder folder;
};

class FileReplacementKilled : public FileReplacementTest, public ::testing::WithParamInterface<Staging> {};

// A writer killed at random moments must leave either the old or the new whole file, and at most one marked
// temporary (with the lock file), which the next replacement removes. Named staging is the way of file systems
// without unnamed files (FUSE, NFS and SMB home folders).
TEST_P(FileReplacementKilled, NeverLeavesAPartialTargetAndTheNextReplacementRemovesWhatItLeft) {
    const ReplacementOptions options{.staging = GetParam()};
    const std::string small = "one row";
    // 1,651,400 bytes against the 7 of the small text: writing takes long enough for a kill to
    // land in the middle, and a cut-off file matches neither text.
    const std::string large(200 * 8257, 'L');
    const std::string target = path("talbot_carpet.dat");
    // The target must exist whole before the first kill, or a child killed early would leave
    // nothing to compare. The result is an optional, and an empty one compares unequal to Done, so
    // a replacement that never got that far fails here too.
    ASSERT_TRUE(replaceWith(target, small, options).replaced == Replaced::Done);

    std::size_t mostEntries = 0;
    int leftBehind = 0;
    // The delay grows from 3 ms in round 0 to 20.5 ms in round 7, so that the kills fall at
    // different points of the child's work.
    for (int round = 0; round < 8; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no end: the child must not return into GoogleTest and run the remaining
            // tests a second time. Even turns write the small text and odd ones the large, so the
            // target keeps changing between the two until the kill.
            for (int i = 0;; ++i) replaceWith(target, i % 2 ? large : small, options);
        }
        ::usleep(3000 + 2500 * round);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Read only after waitpid has returned, when the child is gone and can no longer change
        // the folder.
        const std::string now = get(target);
        EXPECT_TRUE(now == small || now == large) << "round " << round << ": target has " << now.size() << " bytes";
        // Counted before the next replacement cleans up. The count includes the target itself.
        mostEntries = std::max(mostEntries, entries().size());
        leftBehind += entries().size() > 1 ? 1 : 0;
        // This call both removes what the kill left and puts the small text back for the next
        // round, which is why its failure ends the test.
        const Replacing next = replaceWith(target, small, options);
        ASSERT_TRUE(next.replaced == Replaced::Done) << described(next);
        EXPECT_EQ(entries(), (std::set<std::string>{"talbot_carpet.dat"})) << "round " << round << ": left behind";
    }
    // Three names are the target, the lock file and one temporary; a fourth would mean that
    // temporaries pile up.
    EXPECT_LE(mostEntries, 3u) << "more than one temporary name was left";
    // Printed and not checked, because where a kill lands depends on timing and a round may leave
    // nothing behind.
    std::printf("%d of 8 kills left a temporary or the lock file, each removed by the next replacement\n", leftBehind);
}

// The lambda supplies the end of each test's name, which GoogleTest wants unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stagings, FileReplacementKilled, ::testing::Values(Staging::Unnamed, Staging::Named),
                         [](const auto& info) { return info.param == Staging::Unnamed ? "Unnamed" : "Named"; });

// Only the marked temporaries of writers that are gone are removed; a user's own files beside the target with
// names alike, and a temporary whose writer still lives, stay.
TEST_F(FileReplacementTest, RemovesOnlyMarkedTemporariesWhoseWriterIsGone) {
    const std::string marked = std::string(".talbot_carpet.dat") + kStagingMarker;
    // Near misses of the marked name: the fourth is the marked name without its leading dot, the
    // fifth carries the marker but belongs to another target.
    const std::set<std::string> users = {".talbot_carpet.dat.backup", ".talbot_carpet.dat.Ab12Cd",
                                         ".talbot_carpet.dat.saving", marked.substr(1),
                                         ".other.dat" + std::string(kStagingMarker) + "x"};
    for (const std::string& name : users) put(path(name), "the user's " + name);
    const std::string stale = marked + "killed";
    const std::string living = marked + "living";
    put(path(stale), "left by a killed writer");
    put(path(living), "being written");
    // The lock is the only thing that tells the living temporary from the stale one: both carry
    // the marker and lie beside the same target. It has to be held until the end of the test,
    // through both passes.
    const HeldLock writer(path(living));
    ASSERT_TRUE(writer.locked);

    // The stale file is made once, so the first pass has to remove it; the second shows that the
    // living one and the user's files survive another replacement as well.
    for (const Staging staging : {Staging::Named, Staging::Unnamed}) {
        const Replacing how = replaceWith(path("talbot_carpet.dat"), "new", {.staging = staging});
        ASSERT_TRUE(how.replaced == Replaced::Done) << described(how);
        std::set<std::string> expected = users;
        // The target did not exist before the first pass, so this also covers a replacement that
        // creates its file.
        expected.insert({"talbot_carpet.dat", living});
        EXPECT_EQ(entries(), expected) << (staging == Staging::Named ? "named" : "unnamed") << " staging";
    }
    for (const std::string& name : users) EXPECT_EQ(get(path(name)), "the user's " + name) << name;
}

// A replacement never waits for another: finding the lock held, it leaves the file, and the next one goes ahead.
TEST_F(FileReplacementTest, FindingTheLockHeldEndsAtOnceAndLeavesTheFileForTheNextReplacement) {
    const std::string target = path("talbot_carpet.dat");
    put(target, "old");
    {
        // The inner block bounds the other holder's life: its lock is released at the closing
        // brace, so that the replacement after the block finds the way free.
        const HeldLock other(path(".talbot_carpet.dat.wavedemo-lock"));
        ASSERT_TRUE(other.locked);
        // The steady clock cannot be set back or forward while the test runs. Half a second leaves
        // room for a slow machine, yet a wait for this holder would exceed it, since the lock is
        // released only after the check.
        const auto start = std::chrono::steady_clock::now();
        FileReplacement replacement(target);
        const ReplacementLock lock = replacement.lock();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500))
            << "the lock was waited for";
        EXPECT_EQ(lock.state, LockState::Busy);
        EXPECT_EQ(lock.file, path(".talbot_carpet.dat.wavedemo-lock"));
        EXPECT_EQ(get(target), "old");
    }
    const Replacing next = replaceWith(target, "new");
    // Held is checked along with Done, because a replacement can also succeed without a lock and
    // that would not show that the lock was free again.
    EXPECT_TRUE(next.lock == LockState::Held && next.replaced == Replaced::Done) << described(next);
    EXPECT_EQ(get(target), "new");
    EXPECT_EQ(entries(), (std::set<std::string>{"talbot_carpet.dat"})) << "the lock file is removed by its holder";
}

// Some FUSE and NFS mounts refuse locks: the replacement goes on without one and leaves no lock file.
TEST_F(FileReplacementTest, WhereTheFileSystemRefusesLocksTheReplacementGoesOnWithoutOne) {
    const std::string target = path("talbot_carpet.dat");
    for (const Staging staging : {Staging::Named, Staging::Unnamed}) {
        // The option makes this replacement meet the refusal on any file system. Three things are
        // expected together: the state Unlocked, the reason Refused and the system's own error
        // ENOLCK. The first pass creates the target, the second replaces it.
        const Replacing how = replaceWith(target, "new", {.staging = staging, .refuseLocks = true});
        EXPECT_TRUE(how.lock == LockState::Unlocked && how.problem == LockProblem::Refused && how.lockError == ENOLCK)
            << described(how);
        EXPECT_TRUE(how.replaced == Replaced::Done) << described(how);
    }
    EXPECT_EQ(get(target), "new");
    EXPECT_EQ(entries(), (std::set<std::string>{"talbot_carpet.dat"}));
}

// A save through a symbolic link must land in the file the link names. Renaming a new file over
// the link's own name would turn the link into a plain file and leave the shared file old.
TEST_F(FileReplacementTest, ALinkIsKeptTheFileItNamesReplacedWithItsModeAndWhatIsNoRegularFileIsLeft) {
    fs::create_directory(path("shared"));
    put(path("shared/carpet.dat"), "old");
    // This is mode 0640, which differs from the 0644 a new file commonly gets under umask 022, so
    // a mode that was not carried over shows up.
    fs::permissions(path("shared/carpet.dat"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(path("shared/carpet.dat"), path("link.dat"));
    const Replacing how = replaceWith(path("link.dat"), "new");
    ASSERT_TRUE(how.replaced == Replaced::Done) << described(how);
    EXPECT_TRUE(fs::is_symlink(path("link.dat"))) << "the link is kept";
    EXPECT_EQ(get(path("shared/carpet.dat")), "new") << "the file it names is replaced";
    EXPECT_EQ(fs::status(path("shared/carpet.dat")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entriesOf(path("shared")), (std::set<std::string>{"carpet.dat"})) << "the lock lies beside the file";

    // Three targets that must be recognised before anything is written: a folder, a FIFO, whose
    // opening can block until the other end is opened, and a link to a name that does not exist.
    fs::create_directory(path("folder.dat"));
    ::mkfifo(path("fifo.dat").c_str(), 0644);
    fs::create_symlink(path("none.dat"), path("dangling.dat"));
    for (const char* name : {"folder.dat", "fifo.dat", "dangling.dat"}) {
        EXPECT_EQ(findReplacementTarget(path(name)).state, TargetState::NotRegular) << name;
        EXPECT_EQ(replaceWith(path(name), "new").found, TargetState::NotRegular) << name;
    }
    // Writing through the dangling link would have created the file it names.
    EXPECT_FALSE(fs::exists(path("none.dat")));
    // Failed is a different answer from Unlocked: with no folder to hold the lock file there is
    // none for the new file either, so going on without a lock would not help.
    EXPECT_EQ(replaceWith(path("no/such/dir.dat"), "new").lock, LockState::Failed)
        << "the lock file cannot be made where there is no folder";
}

// What another user may leave under the lock file's name in a folder shared with mode 1777, and what becomes of
// the carpet owner's replacement: never refused for good, and never waiting for a holder it cannot end.
struct SharedLock {
    const char* name;
    // Makes it beside the carpet in the shared folder (the carpet owner is "nobody"); may return a lock to hold.
    std::function<std::unique_ptr<HeldLock>(const fs::path& lockFile, const fs::path& folder)> make;
    // The state and problem that the carpet owner's replacement must report on meeting this lock
    // file.
    LockState lock;
    LockProblem problem;
    // Tells which contents the carpet must have at the end: "new" if true, "old" if false.
    bool replaced;
    bool lockFileStays; // left as it was (the user's own lock file is removed by its holder)
    // GoogleTest finds this function through the argument's type and prints the case by name,
    // where it would otherwise dump the bytes of the struct.
    friend void PrintTo(const SharedLock& s, std::ostream* os) { *os << s.name; }
};

// Makes the file, sets its mode and takes the lock while the file still belongs to the superuser,
// and only then gives it away; a lock already held survives the change of owner. A null result
// means either that no lock was asked for or that the file could not be given away, in which case
// the lock is dropped too.
std::unique_ptr<HeldLock> anotherUsersFile(const fs::path& file, fs::perms mode, bool held) {
    put(file, "");
    fs::permissions(file, mode);
    std::unique_ptr<HeldLock> lock = held ? std::make_unique<HeldLock>(file.string()) : nullptr;
    if (!test::giveTo(file, test::kAnotherUser, test::kAnotherUser)) return nullptr;
    return lock;
}

class FileReplacementInASharedFolder : public ::testing::TestWithParam<SharedLock> {};

TEST_P(FileReplacementInASharedFolder, LeavesNoLockFileOfAnotherUsersInTheWayForGood) {
    const passwd* nobody = ::getpwnam("nobody");
    // The reason is an empty string where the shared folder can be set up; otherwise the test is
    // skipped with that reason as its message.
    if (const std::string why = test::whyNoSharedFolder(); !why.empty()) GTEST_SKIP() << why;
    const test::ProtectedRegularFiles protectedFiles;
    const test::SharedFolder shared;
    ASSERT_TRUE(shared.made());
    const fs::path lab = shared.folder();
    const fs::path carpet = lab / "talbot_carpet.dat";
    const fs::path lockFile = lab / ".talbot_carpet.dat.wavedemo-lock";
    put(carpet, "old");
    // The carpet must belong to the user the child runs as: in a folder of mode 1777 only the
    // owner of a file, the owner of the folder or the superuser may rename over it or remove it.
    ASSERT_EQ(::chown(carpet.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    // The returned lock must live until the child has finished, so it is kept in a variable; for
    // cases without a holder it is null.
    const std::unique_ptr<HeldLock> held = GetParam().make(lockFile, lab);
    // Both this and lstat look at the name itself and do not follow it, since in one case the lock
    // file's name is a symbolic link.
    const auto lockBefore = fs::symlink_status(lockFile);
    struct stat ownerBefore {};
    ASSERT_EQ(::lstat(lockFile.c_str(), &ownerBefore), 0);

    // The child hands back a single number, so three results are packed into its decimal digits:
    // hundreds for the replacement, tens for the lock state, units for the problem. A 2 in the
    // hundreds stands in when there was no replacement result.
    const std::optional<int> result = test::runAsOrdinaryUser([&] {
        const Replacing how = replaceWith(carpet.string(), "new");
        return 100 * (how.replaced ? static_cast<int>(*how.replaced) : 2) + 10 * static_cast<int>(how.lock) +
               static_cast<int>(how.problem);
    });
    // An empty result is a failure here and no reason to skip, because the check for a usable
    // shared folder has already passed.
    ASSERT_TRUE(result.has_value());
    ASSERT_LT(*result, 255) << "the child ended with " << *result;
    // For example, 213 gives 213 / 10 = 21 and 21 % 10 = 1 for the lock, and 213 % 10 = 3 for the
    // problem. The hundreds digit is not compared: the carpet's contents, read below, show whether
    // it was replaced.
    const int lock = *result / 10 % 10;
    const int problem = *result % 10;
    EXPECT_EQ(lock, static_cast<int>(GetParam().lock)) << "status " << *result;
    EXPECT_EQ(problem, static_cast<int>(GetParam().problem)) << "status " << *result;
    EXPECT_EQ(get(carpet), GetParam().replaced ? "new" : "old");
    struct stat ownerAfter {};
    const bool stays = ::lstat(lockFile.c_str(), &ownerAfter) == 0;
    EXPECT_EQ(stays, GetParam().lockFileStays);
    // Owner and mode alone would not reveal a lock file that was removed and made again alike, so
    // the inode number is compared as well.
    if (stays && GetParam().lockFileStays) {
        EXPECT_EQ(ownerAfter.st_ino, ownerBefore.st_ino) << "the lock file was replaced";
        EXPECT_EQ(ownerAfter.st_uid, ownerBefore.st_uid);
        EXPECT_EQ(fs::symlink_status(lockFile).permissions(), lockBefore.permissions());
    }
    // Only the marker is searched for, as the complete list of names differs between cases: one of
    // them also puts notes.txt in the folder.
    for (const std::string& name : entriesOf(lab))
        EXPECT_EQ(name.find(kStagingMarker), std::string::npos) << name << " was left behind";
}

// The values after each maker are, in order, the expected lock state, the expected problem,
// whether the carpet is replaced and whether the lock file stays. A foreign lock file stays even
// after a good lock, because the folder's sticky bit keeps an ordinary user from removing it.
INSTANTIATE_TEST_SUITE_P(
    LockFiles, FileReplacementInASharedFolder,
    ::testing::Values(
        // "touch .talbot_carpet.dat.wavedemo-lock": readable, so it is locked through a read-only descriptor.
        SharedLock{"TouchedByAnotherUser",
                   [](const fs::path& f, const fs::path&) {
                       return anotherUsersFile(f,
                                               fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                   fs::perms::others_read,
                                               false);
                   },
                   LockState::Held, LockProblem::None, true, true},
        SharedLock{"AnotherUsersUnreadable",
                   [](const fs::path& f, const fs::path&) {
                       // Mode 0600 shuts the carpet owner out even from reading, so there is no
                       // descriptor to lock and the replacement goes on unlocked.
                       return anotherUsersFile(f, fs::perms::owner_read | fs::perms::owner_write, false);
                   },
                   LockState::Unlocked, LockProblem::Unopenable, true, true},
        SharedLock{"AnotherUsersOpenToAllAndHeld",
                   [](const fs::path& f, const fs::path&) {
                       // Mode 0666 lets the carpet owner open the file, so what stands in the way
                       // is the lock itself. Its holder is judged by the file's owner: another
                       // user's lock does not stop the replacement, while the last case, held in
                       // the same way, ends as Busy.
                       return anotherUsersFile(f,
                                               fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                   fs::perms::group_write | fs::perms::others_read |
                                                   fs::perms::others_write,
                                               true);
                   },
                   LockState::Unlocked, LockProblem::HeldByAnotherUser, true, true},
        SharedLock{"AnotherUsersLinkToTheCarpetOwnersNotes",
                   [](const fs::path& f, const fs::path& lab) -> std::unique_ptr<HeldLock> {
                       put(lab / "notes.txt", "My lecture plan\n");
                       // The first argument is the file the link names, the second the link
                       // itself. The link is not followed to the notes, and so the name counts as
                       // unopenable.
                       fs::create_symlink(lab / "notes.txt", f);
                       test::giveTo(f, test::kAnotherUser, test::kAnotherUser);
                       return nullptr;
                   },
                   LockState::Unlocked, LockProblem::Unopenable, true, true},
        SharedLock{"AnotherUsersFifo",
                   [](const fs::path& f, const fs::path&) -> std::unique_ptr<HeldLock> {
                       ::mkfifo(f.c_str(), 0666);
                       // Under umask 022 the FIFO's mode becomes 0644, so the carpet owner may
                       // read it; it is turned down for its type and not for its permissions.
                       test::giveTo(f, test::kAnotherUser, test::kAnotherUser);
                       return nullptr;
                   },
                   LockState::Unlocked, LockProblem::NotRegular, true, true},
        // The carpet owner's own lock file, made read-only: locked all the same, and removed by its holder.
        SharedLock{"TheCarpetOwnersOwnMadeReadOnly",
                   [](const fs::path& f, const fs::path&) -> std::unique_ptr<HeldLock> {
                       put(f, "");
                       // Mode 0444 denies writing to the owner too. Removing the file needs no
                       // write permission on it, only on the folder, and under the sticky bit its
                       // ownership, so its holder can still delete it afterwards.
                       fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                       const passwd* nobody = ::getpwnam("nobody");
                       test::giveTo(f, nobody->pw_uid, nobody->pw_gid);
                       return nullptr;
                   },
                   LockState::Held, LockProblem::None, true, false},
        // Held by another save of the carpet owner's (here the superuser holds it for them): waited for.
        SharedLock{"TheCarpetOwnersOwnHeldByItsOtherSave",
                   [](const fs::path& f, const fs::path&) {
                       // No put is needed first, as HeldLock makes the file. The file then goes to
                       // the carpet's owner, which turns the same kind of held lock into one of
                       // the user's own saves: the result is Busy, the carpet stays "old" and the
                       // lock file remains with its holder.
                       auto lock = std::make_unique<HeldLock>(f.string());
                       const passwd* nobody = ::getpwnam("nobody");
                       test::giveTo(f, nobody->pw_uid, nobody->pw_gid);
                       return lock;
                   },
                   LockState::Busy, LockProblem::None, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A writer that takes no lock ("cp backup.dat talbot_carpet.dat" while the carpet grows) may change the file
// between the replacement's judgement and its rename: the file is looked at again just before the rename, and a
// file that is no longer the one judged is left as that writer made it. The hook stands in the writer at the
// narrowest moment.
struct Interloper {
    const char* name;
    // False starts without a target. What was judged is then the absence of a file, and one that
    // appears before the rename counts as a change just as altered contents do.
    bool existsBefore;
    std::function<void(const fs::path& target)> write; // what the other writer does
    Replaced outcome;
    // For an outcome of Changed these are the other writer's bytes, which proves that the
    // replacement did not overwrite them.
    std::string after; // what the target then holds
    friend void PrintTo(const Interloper& i, std::ostream* os) { *os << i.name; }
};

class FileReplacementBesideAWriterWithoutLock : public FileReplacementTest,
                                                public ::testing::WithParamInterface<std::tuple<Interloper, Staging>> {
};

TEST_P(FileReplacementBesideAWriterWithoutLock, GivesUpWhenTheFileIsNoLongerTheOneJudged) {
    const auto& [interloper, staging] = GetParam();
    const fs::path target = path("talbot_carpet.dat");
    if (interloper.existsBefore) put(target, "the carpet as judged");
    int calls = 0;
    // The hook runs after the new contents have been prepared and before the last look at the
    // target, so whatever it writes must be noticed by that look.
    const Replacing how = replaceWith(target.string(), "the new carpet", {.staging = staging, .beforeReplacing = [&] {
                                                                              ++calls;
                                                                              interloper.write(target);
                                                                          }});
    // Once exactly: a hook that never ran would make the case "Nobody" pass without testing
    // anything, and a second call would mean that the replacement had tried again after a change.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(how.replaced == interloper.outcome) << described(how);
    EXPECT_EQ(get(target), interloper.after);
    EXPECT_EQ(entries(), (std::set<std::string>{"talbot_carpet.dat"})) << "a temporary or the lock file stayed";
}

// Four writers combined with two ways of staging give eight tests.
INSTANTIATE_TEST_SUITE_P(
    Writers, FileReplacementBesideAWriterWithoutLock,
    ::testing::Combine(::testing::Values(Interloper{"Nobody", true, [](const fs::path&) {}, Replaced::Done,
                                                    "the new carpet"},
                                         Interloper{"CopyOverTheFile", true,
                                                    [](const fs::path& t) { put(t, "a 400-row backup of the carpet"); },
                                                    Replaced::Changed, "a 400-row backup of the carpet"},
                                         Interloper{"MoveOverTheFile", true,
                                                    [](const fs::path& t) {
                                                        // The rename puts a different file under the
                                                        // target's name, whereas the case before it writes
                                                        // to the target directly. The helper name is used up
                                                        // by the rename, so the list of names at the end is
                                                        // still the target alone.
                                                        put(t.string() + ".backup", "moved");
                                                        fs::rename(t.string() + ".backup", t);
                                                    },
                                                    Replaced::Changed, "moved"},
                                         Interloper{"CreateWhereThereWasNone", false,
                                                    [](const fs::path& t) { put(t, "My lecture plan\n"); },
                                                    Replaced::Changed, "My lecture plan\n"}),
                       ::testing::Values(Staging::Unnamed, Staging::Named)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Staging::Unnamed ? "Unnamed" : "Named");
    });

// The superuser writes any file, yet a file without a write permission for anybody is write-protected for it
// too, and the file it puts in another user's carpet's place stays that user's, with the carpet's group and mode:
// that user's next run must find it writable.
TEST_F(FileReplacementTest, BySuperuserKeepsTheOwnerGroupAndModeAndLeavesAFileWithoutWritePermission) {
    // Only the superuser may give a file to another user, and the rules checked here concern its
    // replacements.
    if (::geteuid() != 0) GTEST_SKIP() << "the superuser's replacement";
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no other user to own the carpet";
    const fs::path carpet = path("talbot_carpet.dat");
    for (const Staging staging : {Staging::Unnamed, Staging::Named}) {
        put(carpet, "old");
        // A file newly made by the superuser would belong to the superuser, so the owner and group
        // found below can only have been carried over from the carpet.
        ASSERT_EQ(::chown(carpet.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::chmod(carpet.c_str(), 0640), 0);
        const Replacing how = replaceWith(carpet.string(), "new", {.staging = staging});
        ASSERT_TRUE(how.replaced == Replaced::Done) << described(how);
        struct stat info {};
        ASSERT_EQ(::stat(carpet.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, nobody->pw_uid) << "owner";
        EXPECT_EQ(info.st_gid, nobody->pw_gid) << "group";
        // The mask drops the file type: a regular file's 0100640 becomes 0640.
        EXPECT_EQ(info.st_mode & 07777, 0640u) << "mode";
        EXPECT_EQ(get(carpet), "new");
    }
    for (const mode_t mode : {0444u, 0400u, 0000u, 0200u, 0644u, 0002u}) {
        put(carpet, "old");
        ASSERT_EQ(::chmod(carpet.c_str(), mode), 0);
        // One write bit for anybody is enough: 0444, 0400 and 0000 give 0 under the mask 0222 and
        // are protected, while 0200, 0644 and even 0002 leave a bit and are replaceable. Asking
        // the system whether the file can be written would not do, since for the superuser the
        // answer is yes in each of these cases.
        const TargetState expected = (mode & 0222) == 0 ? TargetState::WriteProtected : TargetState::Replaceable;
        EXPECT_EQ(findReplacementTarget(carpet.string()).state, expected) << "mode " << std::oct << mode;
        // The free function and the object must give the same verdict on the same file.
        EXPECT_EQ(FileReplacement(carpet.string()).target().state, expected) << "mode " << std::oct << mode;
    }
}

// Keeping the file judged under a second name beside it, before its replacement: the second name keeps the old
// contents and permissions, as a second link or, where the file system has no links, as a copy, and the replacement
// leaves it as it was.
class FileReplacementKeeping : public FileReplacementTest, public ::testing::WithParamInterface<bool> {
protected:
    bool refuseLinks() const { return GetParam(); }
    // Judges the target under the lock and keeps it under the name; the replacement goes on in `then`.
    KeptResult keepThenReplace(const std::string& name, const std::function<void()>& before = {},
                               const std::string& text = "the new carpet") {
        // The object is local, so it is gone when this function returns; the tests can then expect
        // the lock file to have vanished from the folder.
        FileReplacement replacement(path("carpet.dat"), {.refuseLinks = refuseLinks()});
        EXPECT_EQ(replacement.lock().state, LockState::Held);
        EXPECT_TRUE(replacement.openTarget().opened());
        // Runs between the judgement and the keeping, the gap in which another writer may change
        // the file.
        if (before) before();
        const KeptResult kept = replacement.keep(name);
        // Taken goes on as well: the name was occupied, but the file judged is unchanged. After
        // Changed or Failed nothing is replaced and `replaced` stays empty, which a caller can
        // check.
        if (kept.outcome == Kept::Done || kept.outcome == Kept::Taken)
            replaced =
                replacement.replace([&](RegularFile& staged) { return staged.writeAll(text.data(), text.size()); })
                    .outcome;
        return kept;
    }
    std::optional<Replaced> replaced;
};

TEST_P(FileReplacementKeeping, KeepsTheFileJudgedUnderASecondNameThatTheReplacementLeavesAsItWas) {
    put(path("carpet.dat"), "the earlier carpet");
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path("carpet.dat"), mode);
    const KeptResult kept = keepThenReplace("carpet.dat.kept");
    EXPECT_EQ(kept.outcome, Kept::Done) << std::strerror(kept.error);
    EXPECT_TRUE(replaced == Replaced::Done);
    EXPECT_EQ(get(path("carpet.dat")), "the new carpet");
    EXPECT_EQ(get(path("carpet.dat.kept")), "the earlier carpet");
    EXPECT_EQ(fs::status(path("carpet.dat.kept")).permissions(), mode);
    // Kept as a second link, the old file has two names until the rename gives carpet.dat to the
    // new file, and then one. A copy has one from the start. Two here would mean that both names
    // still share one file.
    EXPECT_EQ(fs::hard_link_count(path("carpet.dat.kept")), 1u);
    EXPECT_EQ(entries(), (std::set<std::string>{"carpet.dat", "carpet.dat.kept"}));
}

// What may stand under the second name: only the same bytes count as kept, and nothing there is replaced, followed
// or opened unless it is a regular file.
struct SecondName {
    const char* name;
    // Receives the second name first and the target after it; the order matters for the case that
    // links one to the other.
    std::function<void(const fs::path& second, const fs::path& target)> make;
    Kept outcome;
    friend void PrintTo(const SecondName& s, std::ostream* os) { *os << s.name; }
};

class FileReplacementKeepingBeside : public FileReplacementTest,
                                     public ::testing::WithParamInterface<std::tuple<SecondName, bool>> {};

TEST_P(FileReplacementKeepingBeside, NeverReplacesWhatTheNameHoldsAndCountsOnlyTheSameBytesAsKept) {
    const auto& [second, refuseLinks] = GetParam();
    put(path("carpet.dat"), "the earlier carpet");
    second.make(path("carpet.dat.kept"), path("carpet.dat"));
    // Looks at the name without following it, so that a link is recorded as a link and must still
    // be one afterwards.
    const auto before = fs::symlink_status(path("carpet.dat.kept"));
    // Only a regular file is read: opening a FIFO for reading would wait for a writer, and a
    // folder has no bytes to compare.
    const std::string held = fs::is_regular_file(before) ? get(path("carpet.dat.kept")) : "";
    FileReplacement replacement(path("carpet.dat"), {.refuseLinks = refuseLinks});
    ASSERT_EQ(replacement.lock().state, LockState::Held);
    ASSERT_TRUE(replacement.openTarget().opened());
    EXPECT_EQ(replacement.keep("carpet.dat.kept").outcome, second.outcome);
    EXPECT_EQ(fs::symlink_status(path("carpet.dat.kept")).type(), before.type());
    if (fs::is_regular_file(before)) {
        EXPECT_EQ(get(path("carpet.dat.kept")), held);
    }
    // The test stops after keep and never calls replace, so the target must be untouched whatever
    // the outcome was.
    EXPECT_EQ(get(path("carpet.dat")), "the earlier carpet");
}

// Five occupants, each with links allowed and refused, give ten tests. Finding the same bytes
// already there counts as Done, so keeping the same file twice does no harm.
INSTANTIATE_TEST_SUITE_P(
    Occupants, FileReplacementKeepingBeside,
    ::testing::Combine(
        ::testing::Values(
            SecondName{"TheSameBytes", [](const fs::path& s, const fs::path&) { put(s, "the earlier carpet"); },
                       Kept::Done},
            SecondName{"AnotherFile", [](const fs::path& s, const fs::path&) { put(s, "My lecture plan\n"); },
                       Kept::Taken},
            SecondName{"ALinkToTheFileItself", [](const fs::path& s, const fs::path& t) { fs::create_symlink(t, s); },
                       Kept::Taken},
            SecondName{"AFolder", [](const fs::path& s, const fs::path&) { fs::create_directory(s); }, Kept::Taken},
            SecondName{"AFifo", [](const fs::path& s, const fs::path&) { ::mkfifo(s.c_str(), 0644); }, Kept::Taken}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "WithoutLinks" : "");
    });

TEST_P(FileReplacementKeeping, KeepsNothingOfAFileAnotherWriterChangedSinceItWasJudged) {
    put(path("carpet.dat"), "the earlier carpet");
    // The callback writes the target after it was judged, so what stands there now is no longer
    // the file that was to be kept.
    const KeptResult kept = keepThenReplace("carpet.dat.kept", [&] { put(path("carpet.dat"), "a backup, copied in"); });
    EXPECT_EQ(kept.outcome, Kept::Changed);
    EXPECT_FALSE(replaced.has_value()) << "no replacement after it";
    EXPECT_EQ(get(path("carpet.dat")), "a backup, copied in");
    // Neither the second name nor a temporary may remain from the attempt.
    EXPECT_EQ(entries(), (std::set<std::string>{"carpet.dat"}));
}

// Root writes any folder, so this runs as an ordinary user who owns it; a lock file left there beforehand lets the
// replacement get as far.
TEST_P(FileReplacementKeeping, InAFolderThatTakesNoNewFileFailsAndMakesNothing) {
    fs::create_directory(path("lab"));
    put(path("lab/carpet.dat"), "the earlier carpet");
    put(path("lab/.carpet.dat.wavedemo-lock"), "");
    const std::string lab = path("lab");
    const bool withoutLinks = refuseLinks();
    const std::optional<int> result = test::runAsOrdinaryUser(
        [&] {
            // Mode 0555 takes away the right to add or remove names in the folder, even from its
            // owner. The child's return numbers tell the steps apart, since only a number comes
            // back to the parent.
            if (::chmod(lab.c_str(), 0555) != 0) return 1;
            FileReplacement replacement(lab + "/carpet.dat", {.refuseLinks = withoutLinks});
            if (replacement.lock().state != LockState::Held || !replacement.openTarget().opened()) return 2;
            const KeptResult kept = replacement.keep("carpet.dat.kept");
            if (kept.outcome != Kept::Failed) return 10 + static_cast<int>(kept.outcome);
            // The folder is opened again before the return destroys `replacement`, whose lock file
            // could not be removed from a folder without write permission. The expected error is
            // EACCES, the system's answer to making a name in such a folder.
            return kept.error == EACCES && ::chmod(lab.c_str(), 0755) == 0 ? 0 : 3;
        },
        folder.path());
    if (!result) GTEST_SKIP() << "no ordinary user to run as";
    EXPECT_EQ(*result, 0) << "1: chmod; 2: the lock or the judgement; 3: another error; 10 + the outcome";
    EXPECT_EQ(entriesOf(path("lab")), (std::set<std::string>{"carpet.dat"})) << "the lock file gone with its holder";
}

// False keeps the file as a second link and true as a copy; each test of this fixture runs both
// ways and expects the same results.
INSTANTIATE_TEST_SUITE_P(Ways, FileReplacementKeeping, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AsACopy" : "AsASecondLink"; });
} // namespace
} // namespace wd
