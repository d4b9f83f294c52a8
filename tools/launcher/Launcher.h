// The Windows launcher: starts an installed edition in the user's own folder, filled and refreshed from the installed
// files, as the Linux launcher (packaging/wavedemo) does.
#pragma once

#include <string>
#include <vector>

namespace wd {

// The files the editions read from their working folder, which the launcher copies there where they are installed: a
// Talbot carpet prepared for a department's PCs among them.
inline const std::vector<std::string> kEditionFiles = {
    "arial.ttf",     "arial_bold.ttf", "physics_1.bmp",          "physics_2.bmp",
    "physics_3.bmp", "physics_4.bmp",  "diffraction_carpet.dat", "talbot_carpet.dat"};
// The file the user's folder keeps whatever is installed: the Talbot carpet, perhaps computed for hours.
inline constexpr const char* kUsersCarpet = "talbot_carpet.dat";

// Where the launcher finds what it starts and where it starts it; paths in UTF-8.
struct LaunchPlaces {
    std::string installed;   // the installation's folder: the editions and the files they read
    std::string userFolder;  // the user's own folder (%LOCALAPPDATA%\wavedemo); empty where none is known
    std::string temporaries; // where a private copy is made when the user's folder cannot be used
};

// Warnings go to standard error; the status of a failure the user must see is also shown in a box.
struct LaunchReport {
    std::vector<std::string> warnings;
    std::string failure; // why nothing was started, or empty
};

// Fills and refreshes the user's folder from the installed files: a missing copy is made and a copy older than the
// installed file replaced, each in one step keeping the installed file's time; the user's Talbot carpet, a link the
// user made and anything that is not a regular file are never replaced. False where the folder cannot be used (it
// cannot be made or written, or a file it lacks cannot be copied there).
bool fillUserFolder(const LaunchPlaces& places, LaunchReport& report);

// A fresh private copy of the installed files under the temporaries' folder, for a user whose folder cannot be used;
// empty where it could not be made (report.failure says why).
std::string makePrivateCopy(const LaunchPlaces& places, LaunchReport& report);

// Starts the edition ("en" or "ru") in the user's folder, or in a private copy removed when it ends; the edition's
// exit status, or 1 where nothing could be started.
int launch(const std::string& edition, const LaunchPlaces& places, LaunchReport& report);

} // namespace wd
