// wavedemo.exe: the Windows launcher of both editions (wavedemo.exe, wavedemo.exe ru), as the Start menu starts them.
#include "BuildVersion.h"
#include "platform/Launching.h"
#include "platform/ProgramName.h"
#include "platform/StandardStreams.h"
#include "tools/launcher/Launcher.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "Usage: wavedemo [OPTION] [en|ru]";

constexpr const char* kHelp =
    "Start the English (en, the default) or the Russian (ru) edition of the wave-optics\n"
    "demonstration, wavedemo_en.exe or wavedemo_ru.exe, in the user's own folder, where the\n"
    "edition writes its log and keeps the Talbot carpet as it is computed.\n"
    "\n"
    "That folder is %LOCALAPPDATA%\\wavedemo. On first use it is filled with copies of the\n"
    "installed files (fonts, pictures and the diffraction carpet), and a copy is refreshed\n"
    "whenever the installed file is newer. A talbot_carpet.dat already there belongs to the\n"
    "user and is never replaced, nor is anything there that is not a regular file (a folder,\n"
    "a link the user made). Where that folder cannot be written, the launcher says so and runs\n"
    "the edition in a fresh private copy of the installed files under %TEMP%, which it removes\n"
    "when the program ends; the installed folder is never written. The Start menu's entries of\n"
    "both editions start them through this launcher.\n"
    "\n"
    "Options:\n"
    "  -h, --help     display this help and exit\n"
    "  -V, --version  output version information and exit\n"
    "\n"
    "Exit status:\n"
    " 1  if the edition or its installed files are missing,\n"
    " 2  if the command line is wrong.\n"
    "Otherwise the launcher ends with the status the edition ended with.\n";

// Gives the exit status for text the user asked for. The flush pushes the buffered text out here,
// so a write that fails at that moment, as on a full disk, turns the status to 1 instead of
// passing unnoticed when the program exits.
int answer(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Comes before anything is printed, as the usage, the help and the warnings below all go to
    // the standard streams.
    wd::connectStandardStreams();
    const std::vector<std::string> arguments = wd::programArguments(argc, argv);
    std::string edition = "en";
    // The first entry is the program itself, so one argument makes two entries: "wavedemo en ru"
    // makes three and is refused, while plain "wavedemo" keeps the English default.
    if (arguments.size() > 2) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    if (arguments.size() == 2) {
        const std::string& argument = arguments[1];
        if (argument == "-h" || argument == "--help") return answer(std::string(kUsage) + "\n" + kHelp);
        if (argument == "-V" || argument == "--version") return answer(wd::versionText("wavedemo"));
        // The comparison is exact, so "RU" is refused with status 2 like any other unknown word.
        if (argument != "en" && argument != "ru") {
            std::fprintf(stderr, "wavedemo: unknown argument '%s'\n%s\n", argument.c_str(), kUsage);
            return 2;
        }
        edition = argument;
    }
    const std::string local = wd::localDataFolder();
    // An unknown local data folder has to stay empty, which is how LaunchPlaces marks it; with the
    // suffix added it would turn into "\wavedemo", a path at the root of the current drive.
    const wd::LaunchPlaces places{wd::programFolder(), local.empty() ? local : local + "\\wavedemo",
                                  wd::temporaryFolder()};
    wd::LaunchReport report;
    const int status = wd::launch(edition, places, report);
    // The warnings appear once launch has returned, which is after the edition has ended where one
    // was started, since its exit status is the result.
    for (const std::string& warning : report.warnings) std::fprintf(stderr, "wavedemo: %s\n", warning.c_str());
    // The box adds the full stop itself, so a failure text is written without one.
    if (!report.failure.empty()) {
        std::fprintf(stderr, "wavedemo: %s\n", report.failure.c_str());
        // Started from the Start menu, the launcher has no console to say it on.
        wd::showNotice("wavedemo", "The demonstration could not be started: " + report.failure + ".");
    }
    return status;
}
