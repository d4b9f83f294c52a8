// The processor time of the calling thread.
#pragma once

namespace wd {

// Seconds of processor time the calling thread has used so far: the time it waits for a core does not count.
double threadProcessorSeconds();

} // namespace wd
