# Sanitizer builds of the test suite, each configured into a build tree of its own (scripts/test makes
# build-asan/ and build-tsan/):
#   WAVEDEMO_ASAN  AddressSanitizer with its leak detection, and UndefinedBehaviorSanitizer;
#   WAVEDEMO_TSAN  ThreadSanitizer, for the tests labelled tsan.
# Every finding ends the process with a status of its own (23 for AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, 66 for ThreadSanitizer), so the test that met it fails, even one that expects
# a program to end with status 1. ctest run in such a tree sets the sanitizers' options itself (the options
# file below), so a test run by hand behaves as in the test command. What the system's OpenGL driver and
# X libraries keep is suppressed, each with its reason, in tests/sanitizer/.
option(WAVEDEMO_ASAN "Build with AddressSanitizer (leak detection on) and UndefinedBehaviorSanitizer" OFF)
option(WAVEDEMO_TSAN "Build with ThreadSanitizer" OFF)
if(WAVEDEMO_ASAN AND WAVEDEMO_TSAN)
  message(FATAL_ERROR "WAVEDEMO_ASAN and WAVEDEMO_TSAN need separate build trees")
endif()

# The options file that ctest reads; options already in the environment come after ours, so they win.
set(WAVEDEMO_SANITIZER_OPTIONS "")
macro(wavedemo_sanitizer_options name value)
  string(APPEND WAVEDEMO_SANITIZER_OPTIONS
         "if(DEFINED ENV{${name}})\n  set(ENV{${name}} \"${value}:\$ENV{${name}}\")\n"
         "else()\n  set(ENV{${name}} \"${value}\")\nendif()\n")
endmacro()

set(WAVEDEMO_SANITIZED OFF)
set(WAVEDEMO_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/sanitizer)
if(WAVEDEMO_ASAN)
  # -O1 keeps the instrumented tests fast enough for a two-core machine; frame pointers give whole stacks.
  # Undefined behaviour of any kind ends the process rather than printing and carrying on; a float converted
  # to an integer type that cannot hold it is undefined too, though -fsanitize=undefined leaves it out.
  # The standard library checks its containers' indices and preconditions as well, which catches an index
  # past the end of an array inside an object, where AddressSanitizer sees no boundary.
  set(sanitize -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
  add_compile_options(${sanitize} -fno-omit-frame-pointer -g -O1 -D_GLIBCXX_ASSERTIONS)
  add_link_options(${sanitize})
  set(WAVEDEMO_SANITIZED ON)
  # intercept_tls_get_addr=0: GCC 12's runtime records the dynamic TLS block of a thread (the one ld.so
  # allocates with malloc for a library loaded later, such as Mesa's drivers and the LLVM they bring) by
  # guessing the layout of glibc 2.19-2.24: a block that starts 16 bytes into a page is taken to follow a
  # header, and the two words before it, which are the allocator's own chunk header, become the block's
  # start and size. The leak check then scans that range and ends in "Tracer caught signal 11 ...
  # LeakSanitizer has encountered a fatal error". Whether a block lands there depends on the order and
  # sizes of allocations, so on the number of threads Mesa starts and on the C library's own; it is a
  # matter of chance on any machine. Without the interception those blocks are not scanned as roots; the
  # leak check goes on everywhere else (tests/sanitizer/DynamicTlsTest.cpp shows the crash and its end).
  wavedemo_sanitizer_options(ASAN_OPTIONS "exitcode=23:detect_leaks=1:check_initialization_order=1:\
strict_init_order=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0")
  wavedemo_sanitizer_options(LSAN_OPTIONS "suppressions=${WAVEDEMO_SUPPRESSIONS}/lsan.supp:print_suppressions=0")
  wavedemo_sanitizer_options(UBSAN_OPTIONS "print_stacktrace=1:halt_on_error=1")
  # The programs started by the GUI tests ask SDL for its X11 driver alone. Without a display SDL would
  # otherwise go on to an offscreen OpenGL driver that it unloads again before the process ends, and what
  # that driver kept could then not be told from a leak of ours.
  string(APPEND WAVEDEMO_SANITIZER_OPTIONS "set(ENV{SDL_VIDEODRIVER} x11)\n")
elseif(WAVEDEMO_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g -O1)
  add_link_options(-fsanitize=thread)
  set(WAVEDEMO_SANITIZED ON)
  wavedemo_sanitizer_options(TSAN_OPTIONS
    "exitcode=66:suppressions=${WAVEDEMO_SUPPRESSIONS}/tsan.supp:halt_on_error=1:second_deadlock_stack=1")
endif()

if(WAVEDEMO_SANITIZED)
  file(WRITE ${CMAKE_BINARY_DIR}/sanitizer-options.cmake "${WAVEDEMO_SANITIZER_OPTIONS}")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
               ${CMAKE_BINARY_DIR}/sanitizer-options.cmake)
endif()
