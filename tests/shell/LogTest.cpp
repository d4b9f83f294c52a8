#include "shell/Log.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace wd
