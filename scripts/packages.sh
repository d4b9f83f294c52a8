# Every Debian package that building, the programs, the tools and the tests need, each listed under
# the command that needs it, and the installation of those missing. Sourced by the start and test scripts.

# Building (cmake, make, g++): the compiler and the headers and libraries the sources include and
# link; the fonts are copied into the run folder as arial.ttf and arial_bold.ttf.
BUILD_PACKAGES=(cmake make g++ pkg-config libsdl2-dev libftgl-dev libfreetype-dev libglu1-mesa-dev
                libhwy-dev libsleef-dev libpng-dev fonts-liberation2)

# wavedemo_en and wavedemo_ru at run time: SDL and its X11 window, OpenGL through Mesa's GLX (its
# software renderer where no graphics driver is installed), GLU, FTGL over FreeType, Highway; and the
# X core fonts, without which the X server can show none of the programs' message boxes.
PROGRAM_PACKAGES=(libsdl2-2.0-0 libgl1 libglx-mesa0 libgl1-mesa-dri libglu1-mesa libftgl2 libfreetype6
                  libhwy1 xfonts-base)

# wavecarpet and makepictures at run time: Highway, and libpng for the PNG images.
TOOL_PACKAGES=(libhwy1 libpng16-16)

# ctest at run time: the test libraries, the offscreen OpenGL of the drawing tests, a private X
# server (Xvfb) with xdotool to drive it, xwininfo to find windows, xwd and convert to read the
# screen, clang with its fuzzing runtime for the picture and carpet fuzz targets, clang-format for the format check;
# for the package tests cpack's library scan (dpkg-shlibdeps, file) and the desktop-entry check.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libosmesa6-dev libosmesa6 xvfb xdotool x11-utils
               x11-apps imagemagick clang libclang-rt-14-dev clang-format dpkg-dev file desktop-file-utils)
# The sanitizer builds of the tests (scripts/sanitize): GCC's AddressSanitizer, UndefinedBehaviorSanitizer and
# ThreadSanitizer run-time libraries.
TEST_PACKAGES+=(libasan8 libubsan1 libtsan2)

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
