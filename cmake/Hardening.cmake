# Debian's hardening flags, as dpkg-buildflags gives them to every package: _FORTIFY_SOURCE, the strong
# stack protector, format-string checks, and a read-only relocation table bound at start-up (relro and
# bind-now). The build type keeps its own optimisation level (-g and -O2 are left out of dpkg-buildflags'
# flags). WAVEDEMO_HARDENING is ON, OFF or AUTO (the default): AUTO uses them where dpkg-buildflags (package
# dpkg-dev) is installed and the build optimises, and says in one line when it leaves them out. The sanitizer
# builds never use them: _FORTIFY_SOURCE's checked copies of the string functions would hide the accesses
# that AddressSanitizer watches.
set(WAVEDEMO_HARDENING AUTO CACHE STRING "Build with Debian's hardening flags from dpkg-buildflags: ON, OFF or AUTO")
set_property(CACHE WAVEDEMO_HARDENING PROPERTY STRINGS AUTO ON OFF)

set(WAVEDEMO_HARDENED OFF)
if(WAVEDEMO_SANITIZED OR NOT WAVEDEMO_HARDENING)
  return()
endif()
find_program(WAVEDEMO_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT WAVEDEMO_DPKG_BUILDFLAGS)
  if(WAVEDEMO_HARDENING STREQUAL "AUTO")
    message(STATUS "Building without Debian's hardening flags: dpkg-buildflags (package dpkg-dev) is not installed")
    return()
  endif()
  message(FATAL_ERROR "WAVEDEMO_HARDENING is ON, but dpkg-buildflags (package dpkg-dev) is not installed")
endif()
# _FORTIFY_SOURCE needs the optimiser: unoptimised, glibc only warns that it does nothing.
if(WAVEDEMO_HARDENING STREQUAL "AUTO" AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  message(STATUS "Building without Debian's hardening flags: a Debug build does not optimise")
  return()
endif()

# wavedemo_buildflags(<out> <CPPFLAGS|CXXFLAGS|LDFLAGS>): dpkg-buildflags' flags as a list.
function(wavedemo_buildflags out name)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all "DEB_CXXFLAGS_MAINT_STRIP=-g -O2"
            ${WAVEDEMO_DPKG_BUILDFLAGS} --get ${name}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${name} failed (${result})")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()
wavedemo_buildflags(cppflags CPPFLAGS)
wavedemo_buildflags(cxxflags CXXFLAGS)
wavedemo_buildflags(ldflags LDFLAGS)
add_compile_options(${cppflags} ${cxxflags})
add_link_options(${ldflags})
set(WAVEDEMO_HARDENED ON)
