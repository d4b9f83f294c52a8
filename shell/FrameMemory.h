// How the process keeps the memory it frees, so that buffers the driver takes anew on every frame are reused.
#pragma once

namespace wd {

// By default glibc maps every block of 128 KiB or more on its own and gives the top of its heap back to the system
// once 128 KiB lie free there, so a software renderer that takes and frees such buffers on every frame faults in
// fresh pages on every frame (about 2,000 a frame at 1024 x 768, where no earlier large free has raised these
// limits as a window resized to a larger display does). Raises both limits for the whole process: blocks under
// 16 MiB come from the heap, and up to 64 MiB may lie free at its top. Call before the first frame.
void keepFreedFrameMemory();

} // namespace wd
