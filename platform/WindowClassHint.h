// How the window's class reaches the window system while its video starts, so that task bars group the window with
// the program's desktop entry.
#pragma once

#include <string>

namespace wd {

// Offers the class for the start of the window system's video; false where nothing was offered: an empty class, one
// the user set for the program already, or a window system that groups windows without one (Windows groups them by
// the program). What was offered is withdrawn after the start, so that the processes the program starts do not
// take it for theirs.
bool offerWindowClass(const std::string& windowClass);
void withdrawWindowClass();

} // namespace wd
