#include "platform/StandardStreams.h"

namespace wd {

// A POSIX program has the streams it was started with.
void connectStandardStreams() {}

} // namespace wd
