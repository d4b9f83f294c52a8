// Where the programs' standard output and error go.
#pragma once

namespace wd {

// Makes standard output and error reach what the user sees where the system gives a program none. On POSIX systems
// they are the ones the program was started with, and nothing changes. A Windows program of the GUI subsystem is
// started without them: each that the starter gave none (a redirection, a pipe) goes to the console of the process
// that started the program (cmd, PowerShell) where it has one, and is dropped otherwise. Call first in main.
void connectStandardStreams();

} // namespace wd
