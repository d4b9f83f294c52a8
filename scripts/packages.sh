# Every Debian package that building, the programs, the tools and the tests need, each listed under
# the command that needs it, and the installation of those missing. Sourced by the start and test scripts.

# Building (cmake, make, g++): the compiler and the headers and libraries the sources include and
# link; the fonts are copied into the run folder as arial.ttf and arial_bold.ttf.
BUILD_PACKAGES=(cmake make g++ pkg-config libsdl2-dev libftgl-dev libfreetype-dev libglu1-mesa-dev
                libhwy-dev libpng-dev fonts-liberation2)
# Xlib, which the window system asks whether a window manager runs, and its RandR library, through which it
# keeps the displays' arrangement and hears of its changes.
BUILD_PACKAGES+=(libx11-dev libxrandr-dev)
# git, which names the commit in every build's version (a tree without its history builds as the release alone), and
# help2man, which makes the manual pages from the commands' --help.
BUILD_PACKAGES+=(git help2man)

# wavedemo_en and wavedemo_ru at run time: SDL and its X11 window, OpenGL through Mesa's GLX (its
# software renderer where no graphics driver is installed), GLU, FTGL over FreeType, Highway; and the
# X core fonts, without which the X server can show none of the programs' message boxes.
PROGRAM_PACKAGES=(libsdl2-2.0-0 libgl1 libglx-mesa0 libgl1-mesa-dri libglu1-mesa libftgl2 libfreetype6
                  libhwy1 xfonts-base)
PROGRAM_PACKAGES+=(libx11-6 libxrandr2)

# wavecarpet and makepictures at run time: Highway, and libpng for the PNG images.
TOOL_PACKAGES=(libhwy1 libpng16-16)

# ctest at run time: the test libraries, the offscreen OpenGL of the drawing tests, a private X
# server (Xvfb) with xdotool to drive it, xwininfo to find windows, xwd and convert to read the
# screen, clang with its fuzzing runtime for the picture and carpet fuzz targets, clang-format for the format check;
# for the package tests cpack's library scan and Debian's hardening flags (dpkg-dev: dpkg-shlibdeps,
# dpkg-buildflags; file), the desktop-entry check, Debian's package checker, the AppStream validator and
# xmllint to read its file, hardening-check (devscripts), and man for the manual pages.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libosmesa6-dev libosmesa6 xvfb xdotool x11-utils
               x11-apps imagemagick clang libclang-rt-14-dev clang-format dpkg-dev file desktop-file-utils
               lintian appstream libxml2-utils devscripts man-db)
# The physics tests' Fresnel integrals: the complex error function of libcerf.
TEST_PACKAGES+=(libcerf-dev)
# The sanitizer builds of the tests (scripts/sanitize): GCC's AddressSanitizer, UndefinedBehaviorSanitizer and
# ThreadSanitizer run-time libraries.
TEST_PACKAGES+=(libasan8 libubsan1 libtsan2)
# The desktops of the window-manager tests: Xfce's window manager and panel on a session bus of their own
# (dbus-launch), and openbox; xprop (x11-utils) reads the window's state, class and icon.
TEST_PACKAGES+=(xfwm4 xfce4-panel dbus-x11 openbox)
# The desktop of two displays side by side, a laptop's panel and a projector: Xorg with its dummy video driver
# (run as root only), and xrandr (x11-xserver-utils) to arrange its outputs and read their arrangement.
TEST_PACKAGES+=(xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils)

# scripts/windows, the Windows edition's cross build: MinGW-w64's GCC with POSIX threads (its binutils and headers
# come with it), CMake and pkg-config; dpkg-dev, with which apt-get source unpacks the libraries' Debian source
# packages; Wine, 64-bit, which runs the Windows programs at build time and the tests; nsis for the installer; and
# the Liberation fonts, which the editions' folder gets as arial.ttf and arial_bold.ttf, with their licence.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix cmake make pkg-config dpkg-dev wine wine64 nsis fonts-liberation2)
# The Linux build that the Windows build makes of the tests that drive its programs under Wine from Linux, and what
# those tests run: the test libraries and the offscreen OpenGL with which they read texts from the screenshots, a
# private X server (Xvfb) with xdotool to drive it, xwininfo to find windows, xwd and convert to read the screen.
WINDOWS_PACKAGES+=("${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev libosmesa6-dev libosmesa6 xvfb xdotool x11-utils
                   x11-apps imagemagick)

# Installs the packages named in the arguments that are not installed yet: as root directly,
# otherwise through sudo. Without either it names the missing packages and ends the script.
ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        [[ " ${missing[*]} " == *" $p "* ]] && continue
        [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Missing Debian packages: ${missing[*]}; install them as root with: apt-get install ${missing[*]}" >&2
            exit 1
        fi
        sudo="sudo"
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
