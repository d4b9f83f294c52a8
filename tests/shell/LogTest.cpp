#include "shell/Log.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "tests/support/ChildProcess.h"

#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <sstream>

namespace wd {
namespace {

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Log, EveryStartLeavesExactlyOneStartLine) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(folder.made());
    auto path = folder.path("main.log");
    { std::ofstream(path) << "old content\nfrom an earlier run\n"; }

    auto first = startLog(path);
    EXPECT_EQ(readAll(path), "Start logging.\n") << "written while the program still runs";
    first.reset();
    auto second = startLog(path);
    second.reset();
    EXPECT_EQ(readAll(path), "Start logging.\n");
}

TEST(Log, AnUnopenableLogIsSilent) {
    auto stream = startLog("/nonexistent-dir/for/sure/main.log");
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->good());
}

// POSIX only: links, FIFOs and a child that may hang. On Windows the log's open is the regular-file open, whose
// refusals tests/platform/RegularFileWin32Test.cpp shows.
#ifndef _WIN32
// What lies under the log's name instead of a log of its own; the program must leave it as it is.
struct HostileLog {
    const char* what;
    void (*make)(const std::filesystem::path& log, const std::filesystem::path& notes);
};

const HostileLog hostileLogs[] = {
    {"a symbolic link to the user's notes",
     [](const std::filesystem::path& log, const std::filesystem::path& notes) {
         std::filesystem::create_symlink(notes, log);
     }},
    {"a symbolic link to a missing file",
     [](const std::filesystem::path& log, const std::filesystem::path& notes) {
         std::filesystem::create_symlink(notes.parent_path() / "not-yet", log);
     }},
    {"a second hard link of the user's notes",
     [](const std::filesystem::path& log, const std::filesystem::path& notes) {
         std::filesystem::create_hard_link(notes, log);
     }},
    {"a FIFO", [](const std::filesystem::path& log, const std::filesystem::path&) { ::mkfifo(log.c_str(), 0644); }},
    {"a folder",
     [](const std::filesystem::path& log, const std::filesystem::path&) { std::filesystem::create_directory(log); }},
};

TEST(Log, AnythingButARegularFileOfItsOwnIsLeftAsItIsAndTheStartDoesNotWait) {
    for (const HostileLog& hostile : hostileLogs) {
        SCOPED_TRACE(hostile.what);
        test::TemporaryFolder folder;
        ASSERT_TRUE(folder.made());
        const std::filesystem::path log = folder.path("main.log");
        const std::filesystem::path notes = folder.path("notes.txt");
        const std::string lecturePlan = "My lecture plan\n";
        { std::ofstream(notes) << lecturePlan; }
        hostile.make(log, notes);
        const auto type = std::filesystem::symlink_status(log).type();

        // In a child, so that an open that waits for a reader fails the test instead of hanging it.
        const int started = test::runInChild(
            [&] {
                auto stream = startLog(log.string());
                return stream && !stream->good() ? 0 : 1;
            },
            std::chrono::seconds(5));
        EXPECT_EQ(started, 0) << "0: refused at once with a failed stream; 1: logged into it; 137: waited";
        EXPECT_EQ(readAll(notes), lecturePlan);
        EXPECT_EQ(std::filesystem::symlink_status(log).type(), type) << "what lies under the name changed";
        EXPECT_FALSE(std::filesystem::exists(folder.path("not-yet"))) << "a file was made through the link";
    }
}
#endif

} // namespace
} // namespace wd
