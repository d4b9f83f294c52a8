// The Windows form of the regular-file open, in a folder named in Cyrillic: what it refuses before opening anything,
// the share flags of what it opens, links of files and what it empties.
#include "platform/RegularFile.h"
#include "platform/Utf8.h"
#include "platform/Utf8Path.h"
#include "tests/support/Replacing.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace wd {
namespace {

namespace fs = std::filesystem;

const char* outcomeName(FileOpen outcome) {
    static const char* const names[] = {"Opened",     "Missing",     "DanglingLink", "Link",
                                        "NotRegular", "SharedLinks", "Failed"};
    return names[static_cast<int>(outcome)];
}

class RegularFileOnWindows : public ::testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(folder.made()); }
    std::string path(const std::string& name) const { return folder.path(name); }
    void put(const std::string& name, const std::string& text) const { test::put(pathFromUtf8(path(name)), text); }
    std::string get(const std::string& name) const { return test::get(pathFromUtf8(path(name))); }

protected:
    test::TemporaryFolder folder{"Ольга"};
};

// What a name holds, and how each open answers it; "" for the path: the name itself.
struct Occupant {
    const char* name;
    std::string path; // relative to the folder, or a device name
    bool inFolder;
    FileOpen forReading, forWriting;
    const char* type;

    friend void PrintTo(const Occupant& o, std::ostream* os) { *os << o.name; }
};

class RegularFileOccupant : public RegularFileOnWindows, public ::testing::WithParamInterface<Occupant> {};

// Devices and folders are refused before anything opens them (opening a device may act on it); a missing file, or a
// missing folder on the way, is Missing, and nothing is created for reading.
TEST_P(RegularFileOccupant, IsAnsweredAtOnceAndOnlyARegularFileIsOpened) {
    const Occupant& o = GetParam();
    fs::create_directory(pathFromUtf8(path("папка")));
    const std::string name = o.inFolder ? path(o.path) : o.path;
    const RegularFile reading = RegularFile::openForReading(name);
    EXPECT_EQ(reading.outcome(), o.forReading) << outcomeName(reading.outcome()) << ", error " << reading.error();
    EXPECT_STREQ(reading.fileType(), o.type);
    EXPECT_FALSE(fs::exists(pathFromUtf8(path("нет")))) << "a name was created by an open for reading";
    const RegularFile writing = RegularFile::createOrEmpty(name);
    EXPECT_EQ(writing.outcome(), o.forWriting) << outcomeName(writing.outcome()) << ", error " << writing.error();
}

INSTANTIATE_TEST_SUITE_P(
    Names, RegularFileOccupant,
    ::testing::Values(Occupant{"TheNullDevice", "NUL", false, FileOpen::NotRegular, FileOpen::NotRegular, "a device"},
                      Occupant{"TheConsole", "CON", false, FileOpen::NotRegular, FileOpen::NotRegular, "a device"},
                      Occupant{"ANamedPipe", "\\\\.\\pipe\\wavedemo-test", false, FileOpen::NotRegular,
                               FileOpen::NotRegular, "a device"},
                      Occupant{"AFolder", "папка", true, FileOpen::NotRegular, FileOpen::NotRegular, "a directory"},
                      Occupant{"AMissingFile", "нет", true, FileOpen::Missing, FileOpen::Opened, ""},
                      Occupant{"AMissingFolderOnTheWay", "нет\\файл", true, FileOpen::Missing, FileOpen::Missing, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's readers share reading, writing and deletion: another program may write the file, rename it or
// replace it while the program reads it, and what was opened reads on.
TEST_F(RegularFileOnWindows, AnOpenFileSharesReadingWritingAndDeletionWithOtherPrograms) {
    put("ковёр.dat", "0123456789");
    RegularFile file = RegularFile::openForReading(path("ковёр.dat"));
    ASSERT_TRUE(file.opened()) << outcomeName(file.outcome());
    EXPECT_EQ(file.size(), 10u);
    const HANDLE writer = CreateFileW(fromUtf8(path("ковёр.dat")).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE) << "another program's write was refused: " << GetLastError();
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    EXPECT_TRUE(MoveFileExW(fromUtf8(path("ковёр.dat")).c_str(), fromUtf8(path("moved.dat")).c_str(), 0))
        << "another program's rename was refused: " << GetLastError();
    char piece[4] = {};
    EXPECT_EQ(file.readAt(piece, 4, 3), FileRead::Done);
    EXPECT_EQ(std::string(piece, 4), "3456");
    EXPECT_EQ(file.readAt(piece, 4, 8), FileRead::Short) << "the file ends after 10 bytes";
}

// A file with a second hard link is another name's file too: the log is never emptied through it.
TEST_F(RegularFileOnWindows, AFileWithAnotherHardLinkIsNeverEmptied) {
    put("notes.txt", "the user's notes");
    ASSERT_TRUE(CreateHardLinkW(fromUtf8(path("main.log")).c_str(), fromUtf8(path("notes.txt")).c_str(), nullptr))
        << GetLastError();
    EXPECT_EQ(RegularFile::createOrEmpty(path("main.log")).outcome(), FileOpen::SharedLinks);
    EXPECT_EQ(get("notes.txt"), "the user's notes");
}

// An existing file is emptied and written from its start; a read-only one is refused and left as it was.
TEST_F(RegularFileOnWindows, CreateOrEmptyEmptiesAWritableFileAndLeavesAReadOnlyOne) {
    put("main.log", "an older, longer log");
    {
        RegularFile log = RegularFile::createOrEmpty(path("main.log"));
        ASSERT_TRUE(log.opened()) << outcomeName(log.outcome());
        EXPECT_TRUE(log.writeAll("new", 3));
    }
    EXPECT_EQ(get("main.log"), "new");
    ASSERT_TRUE(SetFileAttributesW(fromUtf8(path("main.log")).c_str(), FILE_ATTRIBUTE_READONLY));
    const RegularFile refused = RegularFile::createOrEmpty(path("main.log"));
    EXPECT_EQ(refused.outcome(), FileOpen::Failed);
    EXPECT_EQ(refused.error(), EACCES);
    EXPECT_EQ(get("main.log"), "new");
    SetFileAttributesW(fromUtf8(path("main.log")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A new file is only ever a new one: whatever is under the name stays byte for byte.
TEST_F(RegularFileOnWindows, CreateNewNeverOpensWhatIsThere) {
    put("picture.png", "the user's picture");
    const RegularFile taken = RegularFile::createNew(path("picture.png"));
    EXPECT_EQ(taken.outcome(), FileOpen::Failed);
    EXPECT_EQ(taken.error(), EEXIST);
    EXPECT_EQ(get("picture.png"), "the user's picture");
    fs::create_directory(pathFromUtf8(path("папка")));
    EXPECT_EQ(RegularFile::createNew(path("папка")).outcome(), FileOpen::NotRegular);
    RegularFile made = RegularFile::createNew(path("новый.png"));
    ASSERT_TRUE(made.opened()) << outcomeName(made.outcome());
    EXPECT_TRUE(made.writeAll("new", 3));
    made.close();
    EXPECT_EQ(get("новый.png"), "new");
}

// The program's paths are UTF-8: a name that is not is refused, never taken for another file.
TEST_F(RegularFileOnWindows, ANameThatIsNotUtf8IsRefused) {
    const std::string malformed = utf8Of(folder.path()) + "\\bad\xff.dat";
    using Open = RegularFile (*)(const std::string&);
    const Open opens[] = {[](const std::string& p) { return RegularFile::openForReading(p); },
                          &RegularFile::createOrEmpty, &RegularFile::createNew};
    for (const Open open : opens) {
        const RegularFile file = open(malformed);
        EXPECT_EQ(file.outcome(), FileOpen::Failed);
        EXPECT_EQ(file.error(), EINVAL);
    }
    EXPECT_TRUE(fs::is_empty(folder.path())) << "a file was made under another name";
}

} // namespace
} // namespace wd
