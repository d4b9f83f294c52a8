// The window's class on Windows: the task bar groups a program's windows by its executable, so none is offered.
#include "platform/WindowClassHint.h"

namespace wd {

bool offerWindowClass(const std::string&) { return false; }

void withdrawWindowClass() {}

} // namespace wd
