/*
 * Runs the built wavecarpet tool as a separate process and judges it by exit status, printed text
 * and the files it leaves. The Wavecarpet fixture gives each test a folder of its own, and carpets
 * written there are read back in this process with loadCarpet. The parameterised suites let a make
 * function put something at a file name, then run commands on it and compare the printed words
 * with the expected ones. The StagedDiffractionCarpet tests start no tool: they load the carpet
 * that must already lie in WAVEDEMO_RUN_DIR. Expected intensities are computed independently, by a
 * direct sum or from Fresnel integrals.
 */
#include "optics/CarpetFile.h"
#include "optics/RowComputation.h"
#include "tests/support/CarpetRows.h"
#include "tests/support/FresnelIntegrals.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/wavecarpet/CarpetComputation.h"
#include "tools/wavecarpet/CarpetPlan.h"
#include "tools/wavecarpet/RowBuilder.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace wd {
namespace {

namespace fs = std::filesystem;
const std::string kTool = std::string(WAVEDEMO_RUN_DIR) + "/wavecarpet";

// Exit status of the tool with these arguments (124 when it had to be stopped after `limit` seconds),
// its output written to `output` or discarded; `tool` is the built one or a copy of it.
int runTool(const std::string& arguments, const std::string& output = "/dev/null", int limit = 60,
            const std::string& tool = kTool) {
    // The pieces are joined into one shell command without quoting, so the shell splits
    // `arguments` at spaces, and the paths must hold no spaces or shell characters. Standard error
    // joins standard output in the same file, which is why tests look for error messages in
    // `output`.
    const int status = std::system(
        ("timeout " + std::to_string(limit) + " " + tool + " " + arguments + " >" + output + " 2>&1").c_str());
    // When the shell itself did not exit normally, or could not be started, the result is -1,
    // which equals no status a test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that is missing or cannot be opened reads as an empty string, so a search in it fails
// instead of throwing.
std::string textOf(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// googletest builds a new fixture object for every test, so tests share no files and may use the
// same names.
class Wavecarpet : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use path()
    // without checking the folder.
    void SetUp() override { ASSERT_TRUE(folder.made()); }
    std::string path(const char* name) const { return folder.path(name); }

    test::TemporaryFolder folder;
};

// Plain double loop over sources placed by hand: no library kernel and no mirror involved.
std::vector<double> directRow(double z) {
    // The carpet shown: 16 slits 316 µm wide at a period of 1.265 mm, 800 samples over 40.5 mm, at 550 nm.
    const int slits = 16, perSlit = 512, n = 800;
    // The lengths are single-precision literals widened to double before they are scaled:
    // 316.2277… × 4e-6f gives the period of 1.265 mm. Writing them as double literals would shift
    // the lengths by a rounding error, while the rows are compared to 1e-6 of the peak.
    const double scale = 316.2277526855469;
    const double d = scale * static_cast<double>(4e-6f), w = scale * static_cast<double>(1e-6f);
    const double e = 16 * (scale * static_cast<double>(8e-6f)), lambda = 5.499999957692125e-07;
    const double twoPi = 6.2831854820251465; // the program's single-precision 2π
    std::vector<double> sources;
    // Slit centres lie symmetrically about zero, from -7.5 d = -9.49 mm for i = 0 to +9.49 mm for
    // i = 15. The points divide a slit into 513 equal steps and leave out both edges: j = 0 lies
    // w/513 inside the left edge, j = 511 as far inside the right one.
    for (int i = 0; i < slits; ++i)
        for (int j = 0; j < perSlit; ++j) sources.push_back((i - 7.5) * d - w / 2 + (j + 1) * w / (perSlit + 1));
    // Every sample at its own x_k, the right half included: no mirror to trust.
    std::vector<double> row(n, 0.0);
    for (int k = 0; k < n; ++k) {
        // Samples start at the left edge and stop one step short of the right one: x is -20.24 mm
        // at k = 0, 0 at k = 400, and e/2 - e/n at k = 799. The grid is therefore not symmetric
        // about its middle.
        const double x = -e / 2 + k * (e / n);
        double a = 0, b = 0;
        for (double s : sources) {
            // Each source adds a spherical wave, amplitude 1/r and phase 2πr/λ. The cosine and
            // sine sums are the real and imaginary parts of the field, and their squares add up to
            // the intensity.
            const double r = std::hypot(s - x, z);
            a += std::cos(twoPi * r / lambda) / r;
            b += std::sin(twoPi * r / lambda) / r;
        }
        row[k] = a * a + b * b;
    }
    // Dividing by the peak removes every constant factor, such as the number of sources, so the
    // row can be compared with one whose own peak is 1.
    const double m = *std::max_element(row.begin(), row.end());
    for (double& v : row) v /= m;
    return row;
}

TEST_F(Wavecarpet, TalbotRowsAgreeWithADirectSum) {
    const std::string file = path("talbot.dat");
    ASSERT_EQ(runTool("talbot " + file + " --rows 3 --threads 2"), 0);
    ASSERT_EQ(fs::file_size(file), carpetFileBytes(3));
    // The file already holds three rows, so this run has one left to add, row 3.
    ASSERT_EQ(runTool("talbot " + file + " --rows 4 --threads 2"), 0) << "extending the file";
    std::uint32_t count = 0;
    auto table = std::make_unique<CarpetTable>();
    ASSERT_TRUE(loadCarpet(file, CarpetKind::Talbot, count, *table).complete());
    ASSERT_EQ(count, 4u);
    // zT = 2d²/λ = 2 × (1.2649 mm)² / 550 nm, about 5.82 m. Row i is expected at zT·i/300, which
    // puts row 1 at 19.4 mm and row 3 at 58.2 mm.
    const double zT = 2 * std::pow(316.2277526855469 * static_cast<double>(4e-6f), 2) / 5.499999957692125e-07;
    // Row 1 was written by the first run and row 3 by the one that extended the file, so both ways
    // of producing a row are compared with the sum.
    for (std::uint32_t i : {1u, 3u}) {
        const IntensityRow& row = *(*table)[i];
        EXPECT_NEAR(row.distance, zT * i / 300, zT * 1e-15);
        // The sum takes the distance stored in the row, so a rounding difference there, already
        // bounded above, does not show up as an intensity error.
        const std::vector<double> expected = directRow(row.distance);
        for (std::uint32_t k = 0; k < 800; ++k)
            ASSERT_NEAR(row.samples[k], expected[k], 1e-6) << "row " << i << " sample " << k;
    }
}

TEST_F(Wavecarpet, RefusesBadArgumentsAndForeignFiles) {
    // Status 2 stands for a command line the tool cannot accept; a well-formed command on a file
    // it refuses ends with 1.
    EXPECT_EQ(runTool(""), 2);
    EXPECT_EQ(runTool("carpet x.dat"), 2);
    // One more than the 600 rows of a full carpet.
    EXPECT_EQ(runTool("talbot " + path("t.dat") + " --rows 601"), 2);
    EXPECT_EQ(runTool("talbot " + path("t.dat") + " --threads zero"), 2);
    EXPECT_EQ(runTool("info " + path("t.dat") + " --as carpet"), 2);
    // The three runs above that name t.dat must fail before they create it.
    EXPECT_FALSE(fs::exists(path("t.dat")));

    // A diffraction carpet is no Talbot carpet: extending it would mix two carpets.
    auto table = std::make_unique<CarpetTable>();
    (*table)[0] = std::make_unique<IntensityRow>();
    RowBuilder(1).build(carpetRowJob(CarpetKind::Diffraction, 0), *(*table)[0]);
    // The file name counts here: without --as, info takes the kind of carpet from it.
    const std::string carpet = path("diffraction.dat");
    ASSERT_TRUE(saveCarpet(carpet, 1, *table).saved());
    // The size is taken before the tool sees the file, so that a row added in spite of the refusal
    // would show.
    const auto before = fs::file_size(carpet);
    EXPECT_EQ(runTool("talbot " + carpet + " --rows 2", path("talbot.txt")), 1);
    EXPECT_NE(textOf(path("talbot.txt")).find("row 0 is not this program's Talbot carpet row; refusing to extend it"),
              std::string::npos)
        << textOf(path("talbot.txt"));
    EXPECT_EQ(fs::file_size(carpet), before);
    EXPECT_EQ(runTool("info " + carpet, path("info.txt")), 0) << "judged as the diffraction carpet its name says";
    const std::string setUp = "\nset-up: 1 slit 3.162 mm wide, wavelength 550 nm, distance 1 m\n";
    EXPECT_NE(textOf(path("info.txt")).find(setUp), std::string::npos) << textOf(path("info.txt"));
    // With --as talbot the name no longer decides, and the same file that passed above is refused.
    EXPECT_EQ(runTool("info " + carpet + " --as talbot"), 1);

    // The temporary stream closes at the end of this statement, so its 11 bytes are in the file
    // before the next stream opens it.
    std::ofstream(carpet, std::ios::binary | std::ios::app) << "partial row";
    // Opening for both reading and writing keeps the contents; opening for output alone would
    // empty the file. The count is stored lowest byte first, so overwriting byte 0 turns 1 into 2.
    std::ofstream count(carpet, std::ios::binary | std::ios::in | std::ios::out);
    count.put(2); // announces a second row that is cut short
    count.close();
    EXPECT_EQ(runTool("info " + carpet, path("info.txt")), 1) << "info reports what the loader refuses";
    EXPECT_EQ(runTool("image " + carpet + " " + path("out.png"), path("image.txt")), 1)
        << "image draws the row that loads but says the file did not load whole";
    // Both commands must use these words. Rows are numbered from 0, so the file ending inside row
    // 1 leaves one whole row, row 0.
    const std::string says = "as the diffraction carpet: the file ends inside row 1; 1 rows load";
    EXPECT_NE(textOf(path("info.txt")).find(says), std::string::npos) << textOf(path("info.txt"));
    EXPECT_NE(textOf(path("image.txt")).find(says), std::string::npos) << textOf(path("image.txt"));
    EXPECT_TRUE(fs::exists(path("out.png")));
}

// What can stand in a carpet file's place: info and image say what is wrong in the same words
// and fail, talbot refuses to touch it; none of them blocks. The tool runs as an ordinary user,
// since root reads files whatever their mode.
struct OddFile {
    // Becomes part of the test's name, where googletest accepts only letters, digits and
    // underscores.
    const char* name;
    // Makes the thing in the folder and returns the name to give the tool.
    std::function<std::string(const fs::path& folder)> make;
    // What the tool prints after "cannot read" and the name. The whole output is compared, so the
    // text must match exactly.
    const char* says;
    // 0 where talbot may create the file, 1 where something already stands at the name and talbot
    // has to leave it.
    int talbotStatus;
    // googletest finds this by argument-dependent lookup and prints the name in its messages;
    // without it the object would be shown as raw bytes.
    friend void PrintTo(const OddFile& f, std::ostream* os) { *os << f.name; }
};

// Wavecarpet already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class OddCarpetFile : public Wavecarpet, public ::testing::WithParamInterface<OddFile> {};

TEST_P(OddCarpetFile, IsReportedAlikeByInfoAndImageAndNeverBlocks) {
    const fs::path dir = folder.path();
    const std::string name = GetParam().make(dir);
    // The ordinary user may have no access to the build folder, so the tool is run from a copy in
    // the test's own folder.
    const std::string tool = test::runnableByOrdinaryUser(kTool, dir);
    ASSERT_FALSE(tool.empty()) << "no copy of " << kTool << " in " << dir;
    const std::optional<int> statuses = test::runAsOrdinaryUser(
        [&] {
            const int info = runTool("info " + name, (dir / "info.txt").string(), 60, tool);
            const int image =
                runTool("image " + name + " " + (dir / "out.png").string(), (dir / "image.txt").string(), 60, tool);
            // talbot has to come last: for a missing file it creates one, and info or image run
            // after it would no longer find the name empty.
            const int talbot =
                runTool("talbot " + name + " --rows 1 --threads 1", (dir / "talbot.txt").string(), 60, tool);
            const auto small = [](int status) { return std::min(status, 3); }; // 3: anything else, 124 included
            // The lambda can return only one int, so the three statuses become digits in base 4.
            // Statuses 1, 1, 0 give 1 + 4 + 0 = 5 and 1, 1, 1 give 21; the checks below take them
            // apart again with % 4, / 4 % 4 and / 16.
            return small(info) + 4 * small(image) + 16 * small(talbot);
        },
        dir, std::chrono::seconds(120));
    // An empty optional means that the lambda was not run as an ordinary user; there is nothing to
    // judge then, so the test is skipped and not failed.
    if (!statuses) GTEST_SKIP() << "no ordinary user to run as";
    EXPECT_EQ(*statuses % 4, 1) << "info's status (3: neither 0, 1 nor 2, as when it blocked)";
    EXPECT_EQ(*statuses / 4 % 4, 1) << "image's status";
    EXPECT_EQ(*statuses / 16, GetParam().talbotStatus) << "talbot's status";
    // Comparing the whole file with one line also shows that the commands print nothing else and
    // use the same words.
    const std::string line = "wavecarpet: cannot read " + name + ": " + GetParam().says + "\n";
    EXPECT_EQ(textOf((dir / "info.txt").string()), line);
    EXPECT_EQ(textOf((dir / "image.txt").string()), line);
    EXPECT_FALSE(fs::exists(dir / "out.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OddCarpetFile,
    ::testing::Values(OddFile{"Missing", [](const fs::path& f) { return (f / "none.dat").string(); }, "no such file",
                              0},
                      OddFile{"DanglingLink",
                              [](const fs::path& f) {
                                  // Nothing is ever made at none.dat, so the link exists while its
                                  // target does not. talbot creates a file for an unused name but
                                  // refuses this link.
                                  fs::create_symlink(f / "none.dat", f / "c.dat");
                                  return (f / "c.dat").string();
                              },
                              "a symbolic link to a missing file", 1},
                      OddFile{"Folder",
                              [](const fs::path& f) {
                                  fs::create_directory(f / "c.dat");
                                  return (f / "c.dat").string();
                              },
                              "a directory, not a regular file", 1},
                      OddFile{"Fifo",
                              [](const fs::path& f) {
                                  ::mkfifo((f / "c.dat").c_str(), 0666);
                                  // No process holds the other end, so a plain open for reading
                                  // would wait without end. The time limit would then stop the
                                  // tool with 124, which the packing above turns into 3.
                                  return (f / "c.dat").string();
                              },
                              "a FIFO, not a regular file", 1},
                      OddFile{"EndlessDevice", [](const fs::path&) { return std::string("/dev/zero"); },
                              "a character device, not a regular file", 1},
                      OddFile{"Unreadable",
                              [](const fs::path& f) {
                                  // The contents have to be written first: once the mode is none,
                                  // an ordinary owner can no longer open the file.
                                  std::ofstream((f / "c.dat").string()) << "0000";
                                  fs::permissions(f / "c.dat", fs::perms::none);
                                  return (f / "c.dat").string();
                              },
                              "Permission denied", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the Talbot file of its own rows is extended; a protected one is left before any row is
// computed (root ignores the mode, so this runs as an ordinary user).
TEST_F(Wavecarpet, LeavesAWriteProtectedTalbotFileAsItIs) {
    const std::string file = path("talbot_carpet.dat");
    ASSERT_EQ(runTool("talbot " + file + " --rows 2 --threads 2"), 0);
    // Reading stays allowed for everybody, so the tool can still load and judge the rows and only
    // the missing write permission stands in its way.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = textOf(file);
    const std::string tool = test::runnableByOrdinaryUser(kTool, folder.path());
    ASSERT_FALSE(tool.empty()) << "no copy of " << kTool << " in " << folder.path();
    // The user can write in the folder, as out.txt shows, and POSIX then lets a file be renamed
    // over a read-only one. The mode alone would not stop a save that replaces the file, so the
    // tool has to look at it.
    const std::optional<int> status = test::runAsOrdinaryUser(
        [&] { return runTool("talbot " + file + " --rows 3 --threads 2", path("out.txt"), 60, tool); }, folder.path());
    if (!status) GTEST_SKIP() << "no ordinary user to run as";
    EXPECT_EQ(*status, 1);
    EXPECT_EQ(textOf(path("out.txt")), "wavecarpet: cannot write " + file + ": write-protected; left as it is\n");
    // EXPECT_TRUE on a comparison, and not EXPECT_EQ, keeps a failure from printing the whole
    // binary file.
    EXPECT_TRUE(textOf(file) == before) << "the protected file changed";
}

// The program's Talbot carpet of its earlier scale, which an earlier version left: info says what it is and what
// becomes of it, and talbot computes the carpet anew, setting the earlier one aside once at its first save.
TEST_F(Wavecarpet, SetsTheProgramsEarlierTalbotCarpetAsideOnceAndComputesTheCarpetAnew) {
    const std::string file = path("talbot_carpet.dat");
    // The bytes are kept in memory to compare them later with the file that was set aside.
    const std::vector<unsigned char> earlier = test::carpetFileOf(test::earlierScaleTalbotRows(5));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(earlier.data()), static_cast<std::streamsize>(earlier.size()));
    EXPECT_EQ(runTool("info " + file, path("info.txt")), 1) << "no row loads";
    const std::string info = textOf(path("info.txt"));
    EXPECT_NE(info.find("\nrefused: row 0 is this program's Talbot carpet row of its earlier scale; "),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("\nearlier scale: every row is the program's own Talbot carpet row of its earlier scale, "
                        "which no longer loads; the next save of the program or of wavecarpet talbot sets the file "
                        "aside as " +
                        file + ".earlier-scale (or as the first free of " + file +
                        ".earlier-scale-2, -3 …) and computes the carpet anew\n"),
              std::string::npos)
        << info;

    // Two rows are asked for where the earlier file held five, so a count of 2 below can only come
    // from a carpet started anew.
    ASSERT_EQ(runTool("talbot " + file + " --rows 2 --threads 2", path("talbot.txt")), 0) << textOf(path("talbot.txt"));
    const std::string said = textOf(path("talbot.txt"));
    EXPECT_NE(said.find(file +
                        " holds the Talbot carpet computed at the program's earlier scale, which no longer "
                        "loads; set aside as " +
                        file + ".earlier-scale, and the carpet is computed anew\n"),
              std::string::npos)
        << said;
    // The stream is binary and the comparison covers the whole file, so a copy that is cut short
    // or written again differently would fail.
    std::ifstream in(file + ".earlier-scale", std::ios::binary);
    EXPECT_TRUE(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}) == earlier)
        << "the earlier carpet set aside as it was";
    auto table = std::make_unique<CarpetTable>();
    std::uint32_t count = 0;
    EXPECT_TRUE(loadCarpet(file, CarpetKind::Talbot, count, *table).complete());
    EXPECT_EQ(count, 2u) << "the new carpet from its first row";

    // The file now holds rows of the present scale, so this run extends it and must not mention
    // setting anything aside.
    ASSERT_EQ(runTool("talbot " + file + " --rows 3 --threads 2", path("again.txt")), 0) << textOf(path("again.txt"));
    EXPECT_EQ(textOf(path("again.txt")).find("set aside"), std::string::npos) << "set aside once";
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) names.insert(entry.path().filename().string());
    // The exact set of names rules out a second file set aside, such as .earlier-scale-2, and any
    // temporary left behind.
    EXPECT_EQ(names, (std::set<std::string>{"talbot_carpet.dat", "talbot_carpet.dat.earlier-scale", "info.txt",
                                            "talbot.txt", "again.txt"}));
}

// The diffraction carpet wavecarpet wrote at the earlier scale: info names its set-up at its own lengths, each row
// of that plan and what computes the carpet shown; diffraction replaces it as any carpet of its kind.
TEST_F(Wavecarpet, NamesTheEarlierDiffractionCarpetAtItsOwnLengthsAndReplacesIt) {
    const std::string file = path("diffraction_carpet.dat");
    const std::vector<unsigned char> earlier = test::carpetFileOf(test::earlierScaleDiffractionRows(600));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(earlier.data()), static_cast<std::streamsize>(earlier.size()));
    // Unlike the earlier Talbot carpet, whose rows no longer load, this one loads whole, so info
    // succeeds and only describes it differently.
    EXPECT_EQ(runTool("info " + file, path("info.txt")), 0) << "every row loads";
    const std::string info = textOf(path("info.txt"));
    // The last of 600 rows lies one step short of 200 µm: 10 + 190 × 599/600 = 199.68 µm, shown as
    // 199.7.
    EXPECT_NE(info.find("\nset-up: 1 slit 10 µm wide, wavelength 550 nm, distances 10 µm to 199.7 µm\n"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find(" 1.000000 earlier\n"), std::string::npos) << "the plan column names the earlier plan";
    EXPECT_NE(info.find("\nearlier scale: the program's diffraction carpet of its earlier scale, shown at the "
                        "lengths above; wavecarpet diffraction " +
                        file + " computes the carpet from 1 m to 20 m\n"),
              std::string::npos)
        << info;

    ASSERT_EQ(runTool("diffraction " + file + " --threads 2", path("diffraction.txt")), 0)
        << textOf(path("diffraction.txt"));
    EXPECT_EQ(runTool("info " + file, path("info.txt")), 0);
    const std::string after = textOf(path("info.txt"));
    // The same spacing at the present scale: 1 + 19 × 599/600 = 19.968 m, shown as 19.97.
    EXPECT_NE(after.find("\nset-up: 1 slit 3.162 mm wide, wavelength 550 nm, distances 1 m to 19.97 m\n"),
              std::string::npos)
        << after;
    EXPECT_EQ(after.find("earlier"), std::string::npos) << after;
    EXPECT_FALSE(fs::exists(file + ".earlier-scale")) << "nothing set aside";
}

// A file that is not a carpet of the command's kind, or a typo naming another file, is never replaced:
// both writing commands refuse it before computing, naming the file and why.
struct NotACarpet {
    const char* name;
    // Makes the file (or link) in the folder and returns the name to give the tool.
    std::function<std::string(const fs::path& folder)> make;
    // The reason alone. The test puts the file name and kind before it and the refusal after it.
    std::string why;
    bool talbotRefuses; // a Talbot carpet is extended by talbot, refused only by diffraction

    friend void PrintTo(const NotACarpet& c, std::ostream* os) { *os << c.name; }
};

// The temporary stream is closed when the function returns, so the tool sees the whole file. The
// length comes from the string, so zero bytes are written too.
void write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The count and the number of records are separate parameters so that they can disagree: (0, 50)
// announces no rows but appends fifty, while (3, 3) makes a file that loads.
std::string recordsAfterCount(std::uint32_t count, std::uint32_t records) {
    // Four bytes, lowest first, so a count of 3 becomes 3, 0, 0, 0. The braces select the
    // constructor that takes a list of characters.
    std::string bytes{char(count), char(count >> 8), char(count >> 16), char(count >> 24)};
    for (std::uint32_t i = 0; i < records; ++i) {
        RowRecord record;
        encodeIntensityRow(test::ownTalbotRow(i), record);
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    return bytes;
}

class NotACarpetFile : public Wavecarpet, public ::testing::WithParamInterface<NotACarpet> {};

TEST_P(NotACarpetFile, IsRefusedByTalbotAndDiffractionAndLeftByteForByte) {
    const NotACarpet& c = GetParam();
    const std::string file = c.make(folder.path());
    // Resolves a link to the file it points to, so the comparisons below look at the real
    // contents. canonical throws when nothing is there, so make must leave an existing file.
    const fs::path real = fs::canonical(file);
    const std::string before = textOf(real.string());
    // Remembered because a save could keep the target's bytes and still put a regular file in
    // place of the link.
    const bool link = fs::is_symlink(file);
    // Both commands run on the same file without restoring it, which works because the first must
    // leave it unchanged.
    for (const std::string command : {"talbot", "diffraction"}) {
        SCOPED_TRACE(command);
        if (command == "talbot" && !c.talbotRefuses) continue;
        const std::string options = command == "talbot" ? " --rows 2 --threads 2" : " --threads 2";
        EXPECT_EQ(runTool(command + " " + file + options, path("out.txt")), 1) << textOf(path("out.txt"));
        const std::string says = file + ": not a " + (command == "talbot" ? "Talbot" : "diffraction") +
                                 " carpet file: " + c.why + "; refusing to " +
                                 (command == "talbot" ? "extend" : "replace") + " it";
        EXPECT_NE(textOf(path("out.txt")).find(says), std::string::npos)
            << "expected \"" << says << "\" in: " << textOf(path("out.txt"));
        EXPECT_TRUE(textOf(real.string()) == before) << "the file changed: " << fs::file_size(real) << " bytes now";
        EXPECT_EQ(fs::is_symlink(file), link);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotACarpetFile,
    ::testing::Values(NotACarpet{"LectureNotes",
                                 [](const fs::path& f) {
                                     // The text is 16 bytes long. Its first four are read as a row
                                     // count, which is not zero, and the 12 left are too few for a
                                     // row.
                                     write(f / "notes.txt", "My lecture plan\n");
                                     return (f / "notes.txt").string();
                                 },
                                 "the file ends inside row 0", true},
                      NotACarpet{"LinkToLectureNotes",
                                 [](const fs::path& f) {
                                     write(f / "plan.txt", "My lecture plan\n");
                                     // The link bears a carpet's name, so only the contents can
                                     // show that the file behind it is something else.
                                     fs::create_symlink(f / "plan.txt", f / "talbot_carpet.dat");
                                     return (f / "talbot_carpet.dat").string();
                                 },
                                 "the file ends inside row 0", true},
                      NotACarpet{"ZeroCountThenFiftyRecords",
                                 [](const fs::path& f) {
                                     // An empty carpet by its count, but the fifty records behind
                                     // it would be lost if the file were taken for one.
                                     write(f / "talbot_carpet.dat", recordsAfterCount(0, 50));
                                     return (f / "talbot_carpet.dat").string();
                                 },
                                 std::to_string(50 * kRowRecordBytes) + " bytes after the counted rows", true},
                      NotACarpet{"ThreeBytes",
                                 [](const fs::path& f) {
                                     // The count takes four bytes, so three cannot even hold that.
                                     write(f / "p.dat", "abc");
                                     return (f / "p.dat").string();
                                 },
                                 "the file ends inside the row count", true},
                      NotACarpet{"OneByte",
                                 [](const fs::path& f) {
                                     write(f / "p.dat", "x");
                                     return (f / "p.dat").string();
                                 },
                                 "the file ends inside the row count", true},
                      NotACarpet{"APreparedTalbotCarpet",
                                 [](const fs::path& f) {
                                     // A whole Talbot carpet, which diffraction must not replace
                                     // with a carpet of its own kind.
                                     write(f / "talbot_carpet.dat", recordsAfterCount(3, 3));
                                     return (f / "talbot_carpet.dat").string();
                                 },
                                 "row 0 is this program's Talbot carpet row", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Offline, the whole file is replaced about once a second and at the end, not after every row.
TEST_F(Wavecarpet, AFullCarpetOnAllCoresIsSavedAboutOnceASecond) {
    // Neither --rows nor --threads is given, so the tool computes all 600 rows with its own choice
    // of threads.
    const std::string file = path("talbot_carpet.dat");
    // A fifth of a second on 15 cores, but over a minute under AddressSanitizer on two busy cores.
    ASSERT_EQ(runTool("talbot " + file, path("out.txt"), 100), 0) << textOf(path("out.txt"));
    const std::string out = textOf(path("out.txt"));
    double seconds = 0;
    unsigned saves = 0;
    const auto at = out.find(" s for the rows on ");
    ASSERT_NE(at, std::string::npos) << out;
    // Goes back to the start of the line and reads the number there: "2.7 s for the rows on "
    // gives 2.7. When no newline comes before it, rfind returns npos, and npos + 1 wraps to 0, the
    // start of the text.
    seconds = std::stod(out.substr(out.rfind('\n', at) + 1));
    // "rows/s); " is nine characters long, so the scan starts right at the number of saves.
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("rows/s); ") + 9, "%u saves", &saves), 1) << out;
    EXPECT_GE(saves, 1u);
    // One save for each full second and one at the end: rows that took 2.7 s allow at most 1 + 2 =
    // 3.
    EXPECT_LE(saves, 1 + static_cast<unsigned>(seconds)) << "rows took " << seconds << " s";

    std::uint32_t count = 0;
    auto table = std::make_unique<CarpetTable>();
    EXPECT_TRUE(loadCarpet(file, CarpetKind::Talbot, count, *table).complete());
    EXPECT_EQ(count, 600u);
    EXPECT_EQ(runTool("info " + file), 0);
    ASSERT_EQ(runTool("image " + file + " " + path("carpet.png")), 0);
    const std::string png = textOf(path("carpet.png"));
    ASSERT_GT(png.size(), 24u);
    // PNG stores numbers with the highest byte first: 800 is 0, 0, 3, 32, and 3 × 256 + 32 = 800.
    // The casts to uint8_t keep a char above 127 from being extended as a negative number.
    const auto big32 = [&](std::size_t i) {
        return std::uint32_t{std::uint8_t(png[i])} << 24 | std::uint32_t{std::uint8_t(png[i + 1])} << 16 |
               std::uint32_t{std::uint8_t(png[i + 2])} << 8 | std::uint8_t(png[i + 3]);
    };
    // The eight signature bytes and the length and type of the IHDR chunk take 16 bytes, so the
    // width starts at 16 and the height at 20. The picture has one column per sample and one row
    // per carpet row.
    EXPECT_EQ(big32(16), 800u) << "width";
    EXPECT_EQ(big32(20), 600u) << "height";
}

// Asked to stop, the tool saves the rows it has before it ends by the signal; the next run goes on
// from them.
TEST_F(Wavecarpet, AStopSignalSavesTheRowsDoneAndTheNextRunResumes) {
    for (int signal : {SIGINT, SIGTERM}) {
        const std::string file = path(signal == SIGINT ? "int.dat" : "term.dat");
        int errors[2];
        // Carries the tool's standard error to this process, so that the test can react to the
        // progress line while the tool is still running.
        ASSERT_EQ(::pipe(errors), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child becomes the tool directly, without a shell or timeout between, so the signal
        // and the wait status belong to the tool itself. If execl fails, _exit ends the child at
        // once; otherwise it would go on as a second copy of the test program.
        if (child == 0) {
            ::dup2(errors[1], STDERR_FILENO);
            ::close(errors[0]);
            ::execl(kTool.c_str(), kTool.c_str(), "talbot", file.c_str(), "--rows", "100", "--threads", "1", nullptr);
            ::_exit(127);
        }
        ::close(errors[1]);
        // The first progress line comes after a tenth of the 100 rows; the stop comes at once after it, while
        // nine tenths are still to do however fast or slow the machine is (a sanitizer, a loaded machine).
        std::string progress;
        // Reading byte by byte stops right after the mark. The parent has closed its write end, so
        // the loop also ends when the tool exits early; until waitpid collects the child, its
        // process number cannot pass to another process, so the kill cannot hit a stranger.
        char c;
        while (progress.find("rows/s") == std::string::npos && ::read(errors[0], &c, 1) == 1) progress += c;
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        // What the tool wrote after the mark stays in the pipe when it ends. It is read only after
        // waitpid, so it has to fit the pipe's buffer, or the tool would block before it could
        // end.
        std::string rest;
        while (::read(errors[0], &c, 1) == 1) rest += c;
        ::close(errors[0]);
        // The tool has to end by the signal itself; a normal exit, whatever its status, does not
        // count.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << "signal " << signal << ": status " << status << "\n"
            << rest;

        std::uint32_t count = 0;
        auto table = std::make_unique<CarpetTable>();
        const CarpetLoad load = loadCarpet(file, CarpetKind::Talbot, count, *table);
        EXPECT_TRUE(load.complete()) << carpetLoadText(load);
        EXPECT_GE(count, 10u) << "signal " << signal << ": the rows before the progress line were not saved\n" << rest;
        EXPECT_LT(count, 100u) << "the stop came too late to show anything";
        // The number the tool reports must be the number of rows that load from the file.
        EXPECT_NE(rest.find("saved " + std::to_string(count) + " rows"), std::string::npos) << rest;

        // Five rows past the stop, so 12 saved rows would lead to a request for 17. The exact
        // count below shows that the run went on from the file.
        ASSERT_EQ(runTool("talbot " + file + " --rows " + std::to_string(count + 5) + " --threads 2"), 0);
        std::uint32_t resumed = 0;
        EXPECT_TRUE(loadCarpet(file, CarpetKind::Talbot, resumed, *table).complete());
        EXPECT_EQ(resumed, count + 5);
    }
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path())) names.insert(e.path().filename().string());
    // Both signals used the same folder, so exactly their two carpets remain.
    EXPECT_EQ(names, (std::set<std::string>{"int.dat", "term.dat"})) << "no temporary stays behind";
}

// A picture replaces only a missing or empty file or a PNG picture, never the carpet it is drawn from (by whatever
// name or link); anything else is refused, naming the file and why, and left byte for byte.
struct ImageTarget {
    const char* name;
    // Makes OUT in the folder, beside the carpet "diffraction.dat"; returns OUT's name.
    std::function<std::string(const fs::path& folder)> make;
    // Stands between OUT's name and "refusing to replace it" in the single line the tool prints.
    std::string why;
    friend void PrintTo(const ImageTarget& t, std::ostream* os) { *os << t.name; }
};

class WavecarpetImage : public Wavecarpet, public ::testing::WithParamInterface<ImageTarget> {};

TEST_P(WavecarpetImage, RefusesWhatIsNeitherEmptyNorAPictureOfItsOwnAndLeavesItAsItWas) {
    const fs::path dir = folder.path();
    const std::string carpet = path("diffraction.dat");
    // A copy, so that a tool that did overwrite the carpet would not damage the one the other
    // tests load.
    fs::copy_file(std::string(WAVEDEMO_RUN_DIR) + "/diffraction_carpet.dat", carpet);
    const std::string out = GetParam().make(dir);
    // A FIFO is never read, here either.
    const auto bytesOf = [](const std::string& file) {
        // is_regular_file follows links, so a link to the carpet is compared by the carpet's
        // bytes. A FIFO gives the same words before and after; that it is still there is seen from
        // the folder's names.
        return fs::is_regular_file(file) ? textOf(file) : "(not read)";
    };
    const std::string before = bytesOf(out);
    const std::string carpetBefore = textOf(carpet);
    // Listed after OUT is made and before the tool runs; image.txt joins the set later because
    // runTool's redirection creates it.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());

    // A tool that blocked on the FIFO would be stopped after 20 seconds and give 124 instead of 1.
    EXPECT_EQ(runTool("image " + carpet + " " + out, path("image.txt"), 20), 1) << textOf(path("image.txt"));
    const std::string says = "wavecarpet: " + out + ": " + GetParam().why + "; refusing to replace it\n";
    EXPECT_EQ(textOf(path("image.txt")), says);
    EXPECT_TRUE(bytesOf(out) == before) << out << " changed";
    EXPECT_TRUE(textOf(carpet) == carpetBefore) << "the carpet changed";
    names.insert("image.txt");
    std::set<std::string> after;
    for (const auto& e : fs::directory_iterator(dir)) after.insert(e.path().filename().string());
    EXPECT_EQ(after, names) << "a temporary was left";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, WavecarpetImage,
    ::testing::Values(ImageTarget{"APicture",
                                  [](const fs::path& f) {
                                      // A real picture, but in BMP format: being a picture is not
                                      // enough to be replaced.
                                      fs::copy_file(std::string(WAVEDEMO_RUN_DIR) + "/physics_1.bmp",
                                                    f / "physics_1.bmp");
                                      return (f / "physics_1.bmp").string();
                                  },
                                  "neither empty nor a PNG picture"},
                      ImageTarget{"TheCarpetItself", [](const fs::path& f) { return (f / "diffraction.dat").string(); },
                                  "the carpet file being drawn"},
                      ImageTarget{"ALinkToTheCarpet",
                                  [](const fs::path& f) {
                                      // The relative target is resolved from the folder of the
                                      // link, so it reaches the carpet beside it.
                                      fs::create_symlink("diffraction.dat", f / "carpet.png");
                                      return (f / "carpet.png").string();
                                  },
                                  "the carpet file being drawn"},
                      ImageTarget{"AHardLinkOfTheCarpet",
                                  [](const fs::path& f) {
                                      // A hard link is a second name for the same file with no
                                      // link to follow, so comparing resolved paths would not
                                      // reveal it; the identity of the file does.
                                      fs::create_hard_link(f / "diffraction.dat", f / "carpet.png");
                                      return (f / "carpet.png").string();
                                  },
                                  "the carpet file being drawn"},
                      ImageTarget{"AFifo",
                                  [](const fs::path& f) {
                                      ::mkfifo((f / "carpet.png").c_str(), 0666);
                                      return (f / "carpet.png").string();
                                  },
                                  "a FIFO, not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// The processors the tool may use, in the order the system numbers them.
std::vector<int> usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> processors;
    // Process 0 means the calling thread, and a child process inherits its mask. If the call fails
    // the list stays empty, which the test reports as a failure.
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) processors.push_back(cpu);
    return processors;
}

// Under taskset the tool starts one thread per processor it may use, not one per processor of the machine.
TEST_F(Wavecarpet, StartsOneThreadPerProcessorItMayUse) {
    const std::vector<int> processors = usableProcessors();
    ASSERT_FALSE(processors.empty());
    std::string list;
    // Runs with one processor and, where two are usable, with two. For processors 0 and 4 the list
    // is "0" and then "0,4"; taking them from the present mask keeps taskset from asking for one
    // that is barred.
    for (std::size_t n = 1; n <= std::min<std::size_t>(2, processors.size()); ++n) {
        if (n > 1) list += ',';
        list += std::to_string(processors[n - 1]);
        const std::string count = std::to_string(n);
        const std::string file = folder.path("t" + count + ".dat");
        const std::string out = folder.path("out" + count + ".txt");
        // taskset has to start the tool itself, so runTool is not used here. A result of 0 means
        // that the shell ended normally with status 0.
        ASSERT_EQ(std::system(
                      ("taskset -c " + list + " " + kTool + " talbot " + file + " --rows=2 >" + out + " 2>&1").c_str()),
                  0)
            << textOf(out);
        // The spaces around the number keep "1" from matching "11"; the tool writes "threads" even
        // for one.
        const std::string says = " s for the rows on " + count + " threads ";
        EXPECT_NE(textOf(out).find(says), std::string::npos)
            << "taskset -c " << list << ": expected \"" << says << "\" in:\n"
            << textOf(out);
    }
}

// How much longer the way from a slit's edge is than from its centre, counted in half wavelengths.
// A 3.162 mm slit at 1 m and 550 nm gives 2 × 1.25 µm / 0.55 µm, about 4.5; at 19.97 m it is about
// 0.23.
double fresnelNumber(const IntensityRow& row) {
    const double z = row.distance, w = row.grating.slitWidth;
    return 2 * (std::sqrt(z * z + w * w / 4) - z) / row.wavelength;
}

// The diffraction carpet the build leaves in the run folder, which must load whole.
void loadStagedDiffractionCarpet(CarpetTable& table, std::uint32_t& count) {
    // EXPECT lets the caller go on after a failed load, so each caller checks the count itself
    // before it uses the rows.
    EXPECT_TRUE(
        loadCarpet(std::string(WAVEDEMO_RUN_DIR) + "/diffraction_carpet.dat", CarpetKind::Diffraction, count, table)
            .complete());
}

TEST(StagedDiffractionCarpet, SpansThreeFresnelZonesToFraunhofer) {
    const auto table = std::make_unique<CarpetTable>();
    std::uint32_t count = 0;
    loadStagedDiffractionCarpet(*table, count);
    ASSERT_EQ(count, 600u);
    const IntensityRow& first = *(*table)[0];
    const IntensityRow& last = *(*table)[599];
    EXPECT_GT(fresnelNumber(first), 3.0);
    EXPECT_LT(fresnelNumber(last), 0.3);
    EXPECT_EQ(first.distance, 1.0);
    // The distances divide 19 m into 600 steps and start at 1 m, so the last row lies at 19.968 m
    // and not at 20 m.
    EXPECT_NEAR(last.distance, 1 + 19.0 * (kCarpetRows - 1) / kCarpetRows, 1e-14);
    EXPECT_EQ(first.grating.slitCount, 1u);
    EXPECT_EQ(first.grating.pointsPerSlit, 1024u);
    EXPECT_EQ(first.sampleCount, 800u);
    // The single-slit screen's narrowest slit of 3.16 mm over its 25.3 mm of screen.
    EXPECT_NEAR(first.screenWidth, 8 * 3.16227744697e-3, 1e-12);
    EXPECT_NEAR(first.slitWidth, 3.16227744697e-3, 1e-12);
    for (std::uint32_t i = 1; i < kCarpetRows; ++i) {
        const IntensityRow& row = *(*table)[i];
        // Strictly greater, so two rows at the same distance fail as well. The loop starts at 1
        // because each row is compared with the one before it.
        ASSERT_GT(row.distance, (*table)[i - 1]->distance) << "row " << i;
        // Exact equality is right here: a peak divided by itself is exactly 1 in floating point.
        ASSERT_EQ(*std::max_element(row.samples.begin(), row.samples.begin() + 800), 1.0) << "row " << i;
    }
}

// Every row of the build's diffraction carpet against the Fresnel integrals of its slit: the single-slit screen's
// narrowest, 3.16 mm, at 1 + 19i/600 m in light of 550 nm over 25.3 mm. Its zone numbers stay below 4.6, where the
// single-slit rows keep within 0.012 of the peak (RowComputationAgainstFresnelIntegrals); measured at most 0.0083.
TEST(StagedDiffractionCarpet, EveryRowIsTheFresnelDiffractionOfItsSlit) {
    const auto table = std::make_unique<CarpetTable>();
    std::uint32_t count = 0;
    loadStagedDiffractionCarpet(*table, count);
    ASSERT_EQ(count, 600u);
    const double width = 316.2277526855469 * static_cast<double>(1e-5f);
    const double lambda = 5.499999957692125e-07;
    std::vector<double> xs;
    // The grid has to match the stored samples one for one: from -4 slit widths, -12.65 mm, in
    // steps of 0.0316 mm, with k = 400 at the centre and the last point one step short of +4
    // widths.
    for (std::uint32_t k = 0; k < 800; ++k) xs.push_back(-4 * width + k * (8 * width / 800));
    double worst = 0.0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const IntensityRow& row = *(*table)[i];
        // The distance comes from the formula and not from the row, so a row computed for a wrong
        // distance cannot agree with itself.
        const double z = 1 + 19.0 * i / 600;
        const std::vector<double> fresnel = test::paraxialSlitsIntensity(xs, {0.0}, width, lambda, z);
        double off = 0.0;
        for (std::uint32_t k = 0; k < 800; ++k) off = std::max(off, std::abs(row.samples[k] - fresnel[k]));
        // Updated before the assertion, so the largest value includes the row being judged.
        worst = std::max(worst, off);
        ASSERT_LE(off, 0.012) << "row " << i << " at " << z << " m";
    }
    // Goes into googletest's XML or JSON report. It is reached only when every row passed, because
    // a failed ASSERT_LE leaves the test at once.
    RecordProperty("largest deviation", ::testing::PrintToString(worst));
}

} // namespace
} // namespace wd
