# What the cross build of the Windows edition (cmake/WindowsToolchain.cmake) sets for every target: its own
# hardening flags in place of Debian's ELF ones, and Wine to run what it builds.

# [SECTION] hardening
# The flags of Debian's hardening as far as a Windows program has them: _FORTIFY_SOURCE, the strong stack
# protector and the format-string checks. MinGW-w64 takes the checked string functions and the stack guard from
# GCC's libssp, so every link names it. ASLR (a relocatable image at a high-entropy address) and DEP are the
# linker's defaults for 64-bit Windows; they are written out so that no later default changes them. The ELF
# flags (relro, bind-now) have no Windows meaning. WAVEDEMO_HARDENING: OFF leaves all of them out; AUTO, as on
# Linux, leaves them out of a Debug build, which does not optimise.
set(WAVEDEMO_HARDENING AUTO CACHE STRING "Build with the hardening flags: ON, OFF or AUTO")
set_property(CACHE WAVEDEMO_HARDENING PROPERTY STRINGS AUTO ON OFF)
set(WAVEDEMO_HARDENED OFF)
if(WAVEDEMO_HARDENING AND NOT (WAVEDEMO_HARDENING STREQUAL "AUTO" AND CMAKE_BUILD_TYPE STREQUAL "Debug"))
  add_compile_options(-D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va)
  link_libraries(ssp)
  set(WAVEDEMO_HARDENED ON)
endif()

# [SECTION] running under Wine
# Every program the build runs (at build time, for CTest's discovery of the test cases and for the tests) goes
# through tests/support/under-wine, in the build tree's own Wine prefix.
set(WAVEDEMO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
set(WAVEDEMO_UNDER_WINE ${CMAKE_SOURCE_DIR}/tests/support/under-wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WAVEDEMO_UNDER_WINE} ${WAVEDEMO_WINE_PREFIX})
