# The cross build of the Windows edition on Debian: 64-bit Windows programs made by MinGW-w64's GCC with
# POSIX threads (package g++-mingw-w64-x86-64-posix), against the libraries that scripts/windows-libraries
# cross-builds from Debian's sources into WAVEDEMO_WINDOWS_LIBRARIES. Every library is static and so are
# GCC's runtime, the C++ library and winpthreads, so a program needs no DLL beside it but the system's.
#
# Given with --toolchain (scripts/windows does): cmake -S . -B build-windows --toolchain cmake/WindowsToolchain.cmake
#   -DWAVEDEMO_WINDOWS_LIBRARIES=build-windows/libraries/prefix
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WAVEDEMO_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${WAVEDEMO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WAVEDEMO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${WAVEDEMO_MINGW}-windres)
set(CMAKE_OBJDUMP ${WAVEDEMO_MINGW}-objdump)

# Win64 aligns the stack to 16 bytes only, and GCC does not realign it for the 32-byte vectors of AVX2, so a
# spill of such a vector with an aligned move may fault. The assembler writes every aligned vector move as an
# unaligned one, which costs nothing on aligned data (binutils 2.40).
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The try_compile projects read this file again and need the libraries' folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WAVEDEMO_WINDOWS_LIBRARIES)
set(CMAKE_FIND_ROOT_PATH /usr/${WAVEDEMO_MINGW})
if(WAVEDEMO_WINDOWS_LIBRARIES)
  list(APPEND CMAKE_FIND_ROOT_PATH ${WAVEDEMO_WINDOWS_LIBRARIES})
  # pkg-config reads the cross-built libraries' files only, never those of the Linux build, and gives the
  # libraries each of them needs in turn, as a static link wants.
  set(ENV{PKG_CONFIG_LIBDIR} ${WAVEDEMO_WINDOWS_LIBRARIES}/lib/pkgconfig:${WAVEDEMO_WINDOWS_LIBRARIES}/share/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
  set(PKG_CONFIG_ARGN --static)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
