/*
 * Checks what opening a name as a regular file makes of whatever stands under it, and how reads
 * report the end of a file. The parameterized test builds one kind of occupant in a new folder,
 * runs one of three opens on it in a child process, and gets the outcome back as a plain number to
 * compare with the one expected. It then looks at the folder from the parent, to see that the
 * user's notes are untouched and whether a file was created or emptied. The two tests at the end
 * read through an opened file in the test's own process, by offset and as a whole under a size
 * limit.
 */
#include "platform/RegularFile.h"

#include "tests/support/OrdinaryUser.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace wd {
namespace {

namespace fs = std::filesystem;

// Takes a plain number because the child may also answer one that is no FileOpen. The switch has
// no default, so a number without a case, such as the test's own 100 to 102, falls through to the
// last line.
const char* outcomeName(int outcome) {
    switch (static_cast<FileOpen>(outcome)) {
    case FileOpen::Opened:
        return "Opened";
    case FileOpen::Missing:
        return "Missing";
    case FileOpen::DanglingLink:
        return "DanglingLink";
    case FileOpen::Link:
        return "Link";
    case FileOpen::NotRegular:
        return "NotRegular";
    case FileOpen::SharedLinks:
        return "SharedLinks";
    case FileOpen::Failed:
        return "Failed";
    }
    return outcome == 137 ? "killed: the open waited" : "no outcome";
}

// The stream is a temporary, so the text is flushed and the file closed when the statement ends,
// before anything opens it. An existing file is overwritten, and an empty text still creates the
// file.
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A file that cannot be opened reads as empty text, so notes that had vanished would differ from
// kNotes just as emptied ones would.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Must not be empty, or an open that emptied the notes through a link would go unnoticed.
constexpr const char* kNotes = "My lecture plan\n";

// What can stand under a name that is opened as a regular file, and what each of the three opens makes of it.
struct Standing {
    // Becomes part of the test's name, so it has to be unique among the cases and made of
    // characters GoogleTest accepts there.
    const char* name;
    // Makes it in the folder, beside the user's notes in "notes.txt", and returns the name to open.
    std::function<std::string(const fs::path& folder)> make;
    FileOpen reading;      // openForReading, links followed
    FileOpen readingOwn;   // openForReading, links refused
    FileOpen creating;     // createOrEmpty
    bool createdOrEmptied; // whether createOrEmpty leaves an empty file under the name
    friend void PrintTo(const Standing& s, std::ostream* os) { *os << s.name; }
};

class RegularFileOpen : public ::testing::TestWithParam<Standing> {};

// Each open runs in a child as an ordinary user (root reads and writes any file) under a time limit, so an
// open that waits for a FIFO's other end fails instead of hanging the tests.
TEST_P(RegularFileOpen, SaysWhatStandsUnderTheNameAtOnceAndOpensOnlyARegularFile) {
    const Standing& c = GetParam();
    const std::function<RegularFile(const std::string&)> opens[] = {
        [](const std::string& name) { return RegularFile::openForReading(name, Links::Follow); },
        [](const std::string& name) { return RegularFile::openForReading(name, Links::Refuse); },
        [](const std::string& name) { return RegularFile::createOrEmpty(name); },
    };
    // Runs in the same order as opens and openNames, so that one index picks the open, its
    // expected outcome and its name. Index 2 is createOrEmpty, which the checks at the end of the
    // loop rely on.
    const FileOpen expected[] = {c.reading, c.readingOwn, c.creating};
    const char* const openNames[] = {"openForReading following links", "openForReading refusing links",
                                     "createOrEmpty"};
    // Each open gets a folder of its own, so nothing that one open creates or empties can affect
    // what the next one finds.
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(openNames[which]);
        test::TemporaryFolder folder;
        ASSERT_TRUE(folder.made());
        // Written before make runs, because a hard link to the notes can be made only once they
        // exist.
        write(folder.path() / "notes.txt", kNotes);
        const std::string name = c.make(folder.path());
        const auto start = std::chrono::steady_clock::now();
        const std::optional<int> outcome = test::runAsOrdinaryUser(
            [&] {
                const RegularFile file = opens[which](name);
                // Codes from 100 up report an answer that contradicts itself. They are tested
                // before the outcome is returned, so such an answer cannot pass as the expected
                // one.
                if (file.opened() != (file.outcome() == FileOpen::Opened)) return 100;
                if (file.outcome() == FileOpen::Failed && file.error() == 0) return 101;
                if (file.outcome() == FileOpen::NotRegular && std::string(file.fileType()).empty()) return 102;
                return static_cast<int>(file.outcome());
            },
            folder.path(), std::chrono::seconds(5));
        // The skip returns from the test, so the remaining opens are not tried either.
        if (!outcome) GTEST_SKIP() << "no ordinary user to run as";
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Stricter than the child's limit of five seconds: an open that waits three seconds and
        // then gives the right answer still fails. The time includes starting the child.
        EXPECT_LT(seconds, 2.0) << "the open took " << seconds << " s";
        EXPECT_EQ(*outcome, static_cast<int>(expected[which]))
            << "expected " << outcomeName(static_cast<int>(expected[which])) << ", got " << outcomeName(*outcome)
            << " (100: opened() disagrees, 101: no errno, 102: no file type)";
        // Checked after each of the opens. In the two cases where main.log leads to the notes, a
        // createOrEmpty that went ahead would have emptied them.
        EXPECT_EQ(read(folder.path() / "notes.txt"), kNotes) << "the user's notes changed";
        if (which == 2 && c.createdOrEmptied) {
            // symlink_status does not follow links, so a link left under the name does not count
            // as the created file.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << "nothing created under " << name;
            EXPECT_EQ(fs::file_size(name), 0u) << name << " was not emptied";
        }
        if (which == 2 && !c.createdOrEmptied) {
            // Matters for the dangling link, whose target is "nowhere"; the other cases never
            // mention that name.
            EXPECT_FALSE(fs::exists(folder.path() / "nowhere")) << "a file was made through the link";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, RegularFileOpen,
    ::testing::Values(Standing{"AFileOfItsOwn",
                               [](const fs::path& f) {
                                   // Has contents, so that the size of 0 checked after
                                   // createOrEmpty shows that the file was really emptied.
                                   write(f / "main.log", "an earlier run\n");
                                   return (f / "main.log").string();
                               },
                               FileOpen::Opened, FileOpen::Opened, FileOpen::Opened, true},
                      Standing{"Missing", [](const fs::path& f) { return (f / "main.log").string(); },
                               FileOpen::Missing, FileOpen::Missing, FileOpen::Opened, true},
                      Standing{"InAMissingFolder", [](const fs::path& f) { return (f / "none" / "main.log").string(); },
                               FileOpen::Missing, FileOpen::Missing, FileOpen::Missing, false},
                      Standing{"DanglingLink",
                               [](const fs::path& f) {
                                   // The target is never made. Creating through such a link would
                                   // normally make a file at the target, a place the name does not
                                   // show.
                                   fs::create_symlink(f / "nowhere", f / "main.log");
                                   return (f / "main.log").string();
                               },
                               FileOpen::DanglingLink, FileOpen::Link, FileOpen::Link, false},
                      Standing{"LinkToTheUsersNotes",
                               [](const fs::path& f) {
                                   fs::create_symlink(f / "notes.txt", f / "main.log");
                                   return (f / "main.log").string();
                               },
                               FileOpen::Opened, FileOpen::Link, FileOpen::Link, false},
                      Standing{"SecondHardLinkOfTheUsersNotes",
                               [](const fs::path& f) {
                                   // Not a symbolic link, so refusing links does not stop it: both
                                   // names stand for one file with a link count of 2. Reading it
                                   // is harmless, but emptying it under one name would empty the
                                   // notes under the other.
                                   fs::create_hard_link(f / "notes.txt", f / "main.log");
                                   return (f / "main.log").string();
                               },
                               FileOpen::Opened, FileOpen::Opened, FileOpen::SharedLinks, false},
                      Standing{"Folder",
                               [](const fs::path& f) {
                                   fs::create_directory(f / "main.log");
                                   return (f / "main.log").string();
                               },
                               FileOpen::NotRegular, FileOpen::NotRegular, FileOpen::NotRegular, false},
                      Standing{"Fifo",
                               [](const fs::path& f) {
                                   ::mkfifo((f / "main.log").c_str(), 0666);
                                   // Nothing holds the other end, so a plain blocking open, for
                                   // reading or for writing, would wait here until the child's
                                   // time ran out.
                                   return (f / "main.log").string();
                               },
                               FileOpen::NotRegular, FileOpen::NotRegular, FileOpen::NotRegular, false},
                      Standing{"LinkToAFifo",
                               [](const fs::path& f) {
                                   ::mkfifo((f / "fifo").c_str(), 0666);
                                   // An open that follows links reaches the FIFO and reports
                                   // NotRegular; one that refuses them stops at the link and
                                   // reports Link.
                                   fs::create_symlink(f / "fifo", f / "main.log");
                                   return (f / "main.log").string();
                               },
                               FileOpen::NotRegular, FileOpen::Link, FileOpen::Link, false},
                      Standing{"EndlessDevice", [](const fs::path&) { return std::string("/dev/zero"); },
                               FileOpen::NotRegular, FileOpen::NotRegular, FileOpen::NotRegular, false},
                      Standing{"UnreadableAndUnwritable",
                               [](const fs::path& f) {
                                   write(f / "main.log", "closed\n");
                                   // With no permission bits set, an ordinary user is refused even
                                   // as the owner, while root would get in. The outcome is Failed,
                                   // so the child also checks that an error number came with it.
                                   fs::permissions(f / "main.log", fs::perms::none);
                                   return (f / "main.log").string();
                               },
                               FileOpen::Failed, FileOpen::Failed, FileOpen::Failed, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegularFile, ReadsPiecesAtTheirOffsetsAndSaysWhereTheFileEnds) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(folder.made());
    write(folder.path() / "ten", "0123456789");
    RegularFile file = RegularFile::openForReading(folder.path("ten"));
    ASSERT_TRUE(file.opened()) << outcomeName(static_cast<int>(file.outcome()));
    EXPECT_EQ(file.size(), 10u);
    char piece[4] = {};
    // Four bytes from offset 3 are those at 3 to 6, "3456".
    EXPECT_EQ(file.readAt(piece, 4, 3), FileRead::Done);
    EXPECT_EQ(std::string(piece, 4), "3456");
    EXPECT_EQ(file.readAt(piece, 4, 7), FileRead::Short) << "only three bytes from offset 7";
    // Offset 10 is the end of the ten bytes: reading there is Short too, not a failure of its own.
    EXPECT_EQ(file.readAt(piece, 1, 10), FileRead::Short);
    std::vector<std::uint8_t> whole;
    // The limit is inclusive: ten bytes pass a limit of 10 and are TooLarge for 9. The whole read
    // starts at the beginning, whatever offsets were read before.
    EXPECT_EQ(file.readWhole(whole, 10), FileRead::Done);
    EXPECT_EQ(std::string(whole.begin(), whole.end()), "0123456789");
    EXPECT_EQ(file.readWhole(whole, 9), FileRead::TooLarge);
    // The vector still held the ten bytes of the read before, so a refused read has to clear it.
    EXPECT_TRUE(whole.empty());
}

// A loader validates the size before it allocates: a sparse file of a gibibyte is refused without a byte of it
// being allocated, and a file that shrank after its open is not taken as whole.
TEST(RegularFile, AWholeReadAllocatesNothingForAFileTooLargeAndRefusesOneThatShrank) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(folder.made());
    const fs::path huge = folder.path() / "huge";
    write(huge, "");
    // Sets the length to 1,073,741,824 bytes without writing any, so on a file system with sparse
    // files it takes up almost no disk.
    fs::resize_file(huge, std::uint64_t{1} << 30);
    RegularFile large = RegularFile::openForReading(huge.string());
    ASSERT_TRUE(large.opened());
    std::vector<std::uint8_t> bytes;
    // The limit is 67,108,864 bytes, a sixteenth of the file. The vector has to be a new one here,
    // since clearing a used one would leave its capacity above 0.
    EXPECT_EQ(large.readWhole(bytes, 64 << 20), FileRead::TooLarge);
    EXPECT_EQ(bytes.capacity(), 0u) << "memory was allocated for a file too large";

    const fs::path shrinking = folder.path() / "shrinking";
    write(shrinking, std::string(4096, 'x'));
    RegularFile file = RegularFile::openForReading(shrinking.string());
    ASSERT_TRUE(file.opened());
    // Shrinks the file between the open and the read: 4096 bytes stood there at the open, and 100
    // are left to read. Both sizes are within the limit of 1,048,576, so the answer is Short and
    // not TooLarge.
    fs::resize_file(shrinking, 100);
    EXPECT_EQ(file.readWhole(bytes, 1 << 20), FileRead::Short);
    EXPECT_TRUE(bytes.empty()) << bytes.size() << " bytes kept of a file read in part";
}

} // namespace
} // namespace wd
