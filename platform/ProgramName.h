// The name the program was started under, for the first word of its messages on standard error.
#pragma once

namespace wd {

// The last part of the path the program was started by ("wavecarpet", "wavedemo_en").
const char* programName();

} // namespace wd
