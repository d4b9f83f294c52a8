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

# [SECTION] the programs' resources
# Every Windows program carries the programs' icon, an application manifest (per-monitor DPI awareness, UTF-8 as its
# code page, the system's own controls in its message boxes, no administrator's rights) and its version, from the
# templates of packaging/windows. makepictures draws the icon file under Wine.
enable_language(RC)
set(WAVEDEMO_WINDOWS_ICON ${CMAKE_BINARY_DIR}/resources/wavedemo.ico)
add_custom_command(OUTPUT ${WAVEDEMO_WINDOWS_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
  COMMAND makepictures --windows-icon ${WAVEDEMO_WINDOWS_ICON}
  DEPENDS makepictures
  COMMENT "Drawing the programs' Windows icon"
  VERBATIM)
add_custom_target(wavedemo_windows_icon DEPENDS ${WAVEDEMO_WINDOWS_ICON})

# wavedemo_windows_resources(<target> <description>): the icon, the manifest and the version of the program.
function(wavedemo_windows_resources target description)
  set(folder ${CMAKE_BINARY_DIR}/resources/${target})
  string(REGEX MATCHALL "[0-9]+" numbers "${WAVEDEMO_RELEASE}.0.0.0")
  list(SUBLIST numbers 0 4 numbers)
  list(JOIN numbers "." WAVEDEMO_RESOURCE_VERSION)
  list(JOIN numbers "," WAVEDEMO_RESOURCE_VERSION_COMMAS)
  set(WAVEDEMO_RESOURCE_TARGET ${target})
  set(WAVEDEMO_RESOURCE_NAME ${target})
  set(WAVEDEMO_RESOURCE_DESCRIPTION "${description}")
  set(WAVEDEMO_RESOURCE_ICON ${WAVEDEMO_WINDOWS_ICON})
  set(WAVEDEMO_RESOURCE_MANIFEST ${folder}/${target}.exe.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.manifest.in ${WAVEDEMO_RESOURCE_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${folder}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${folder}/${target}.rc)
  set_source_files_properties(${folder}/${target}.rc PROPERTIES OBJECT_DEPENDS
                              "${WAVEDEMO_WINDOWS_ICON};${WAVEDEMO_RESOURCE_MANIFEST}")
  add_dependencies(${target} wavedemo_windows_icon)
endfunction()
