#include "shell/Arguments.h"

#include "BuildVersion.h"
#include "platform/ProgramName.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace wd {

namespace {

constexpr int kUsage = 2;

// The help of an edition; each @NAME@ stands for that field of the edition.
constexpr const char* kHelp =
    "Usage: @PROGRAM@ [OPTION]\n"
    "Show the wave-optics lecture demonstration full screen, with its texts in @LANGUAGE@.\n"
    "It is worked with mouse clicks and typed numbers and takes no arguments but the options\n"
    "below.\n"
    "\n"
    "It reads its fonts (arial.ttf, arial_bold.ttf), its pictures (physics_1.bmp to\n"
    "physics_4.bmp) and the carpets (talbot_carpet.dat, diffraction_carpet.dat) from its\n"
    "working folder, and writes there its log, main.log, and the Talbot carpet as it is\n"
    "computed. Installed, it is started by the launcher, as \"@LAUNCHER@\" (\"@OTHER@\"\n"
    "starts the @OTHER_LANGUAGE@ edition), which runs it in the user's own folder,\n"
    "@FOLDER@.\n"
    "\n"
    "Options:\n"
    "  -h, --help     display this help and exit\n"
    "  -V, --version  output version information and exit\n"
    "\n"
    "Exit status:\n"
    " 0  after Close,\n"
    " 1  if the window, its OpenGL context or a font cannot be made,\n"
    " 2  if the command line is wrong.\n";

struct Edition {
    const char* program;
    const char* language;
    const char* launcher;      // how the launcher starts this edition
    const char* other;         // and the other one
    const char* otherLanguage; // the other one's language
};
// The launcher's command and the user's folder it runs the editions in, as the system names them (the build gives
// them: "wavedemo" and ~/.local/share/wavedemo, or on Windows "wavedemo.exe" and %LOCALAPPDATA%\wavedemo).
constexpr Edition kEnglish{"wavedemo_en", "English", WAVEDEMO_LAUNCHER, WAVEDEMO_LAUNCHER " ru", "Russian"};
constexpr Edition kRussian{"wavedemo_ru", "Russian", WAVEDEMO_LAUNCHER " ru", WAVEDEMO_LAUNCHER, "English"};
constexpr const char* kUserFolder = WAVEDEMO_USER_FOLDER;

std::string helpText(const Edition& edition) {
    std::string text = kHelp;
    const std::pair<const char*, const char*> fields[] = {{"@PROGRAM@", edition.program},
                                                          {"@LANGUAGE@", edition.language},
                                                          {"@LAUNCHER@", edition.launcher},
                                                          {"@OTHER@", edition.other},
                                                          {"@OTHER_LANGUAGE@", edition.otherLanguage},
                                                          {"@FOLDER@", kUserFolder}};
    for (const auto& [marker, value] : fields)
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
            text.replace(at, std::string(marker).size(), value);
    return text;
}

int answer(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

bool isHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }
bool isVersion(const std::string& argument) { return argument == "--version" || argument == "-V"; }

} // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv, bool english) {
    if (argc <= 1) return std::nullopt;
    const std::vector<std::string> arguments = programArguments(argc, argv);
    const Edition& edition = english ? kEnglish : kRussian;
    const std::string first = arguments[1];
    if (arguments.size() == 2 && isHelp(first)) return answer(helpText(edition));
    if (arguments.size() == 2 && isVersion(first)) return answer(versionText(edition.program));
    // The first argument that is not an option, or the one after a lone option.
    const std::string wrong = isHelp(first) || isVersion(first) ? arguments[2] : first;
    std::fprintf(stderr, "%s: unexpected argument '%s' (the program takes none, or --help or --version alone)\n",
                 edition.program, wrong.c_str());
    return kUsage;
}

} // namespace wd
