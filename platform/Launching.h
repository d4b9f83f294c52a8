// What the Windows launcher needs of the system: its own folder, the user's folder for local data, whether a name is a
// link, starting an edition in a folder and waiting for it, and a notice box. On Linux the launcher is the shell script
// packaging/wavedemo, so only a Windows form exists (LaunchingWin32.cpp).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace wd {

// The folder that holds the running program's executable, in UTF-8.
std::string programFolder();

// The user's own folder for a program's local data (%LOCALAPPDATA%, C:\Users\NAME\AppData\Local); empty where the
// system names none.
std::string localDataFolder();

// The system's folder for temporary files (%TEMP%).
std::string temporaryFolder();

// Whether the name is a link (a symbolic link or a junction, a reparse point) rather than the file or folder itself.
bool isLink(const std::string& path);

// Starts the program (a path in UTF-8) with the arguments in the folder, and waits for it to end; its exit status, or
// nothing where it could not be started (why says so).
std::optional<int> runAndWait(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& folder, std::string& why);

// One argument written into a command line as the C runtime of the started program splits it: quoted where it holds
// a space, a tab or a quote, with the backslashes before a quote doubled.
std::wstring commandLineArgument(const std::wstring& argument);

// A modal box with the text and one OK button, owned by no window.
void showNotice(const std::string& title, const std::string& text);

} // namespace wd
