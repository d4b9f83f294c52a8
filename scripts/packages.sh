# Installs the Debian packages named in the arguments that are not installed yet.
# Sourced by the start and test scripts.
ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and running the programs needs.
BUILD_PACKAGES=(cmake make g++ pkg-config libsdl2-dev libftgl-dev libfreetype-dev libglu1-mesa-dev
                libgl1-mesa-dri fonts-liberation2 libhwy-dev libsleef-dev zlib1g-dev)
# What the test suite needs on top: test libraries, a private X server and tools to drive it.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libosmesa6-dev xvfb xdotool x11-apps x11-utils
               imagemagick clang libclang-rt-14-dev clang-format)

# What the programs load at run time on top: the X core fonts that SDL's message boxes are drawn with.
BUILD_PACKAGES+=(xfonts-base)
# What the package tests need on top: cpack's library scan (dpkg-shlibdeps, file) and the desktop-entry check.
TEST_PACKAGES+=(dpkg-dev file desktop-file-utils)
