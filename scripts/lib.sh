# shellcheck shell=bash
# Shared steps of scripts/run and scripts/test: the packages the build needs, then configure
# and build with a CMake preset. Sourced, not run.

LUMETRA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LUMETRA_PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
    pkg-config libsdl2-dev libx11-dev xvfb xdotool imagemagick)

# What the tests use beyond the build: tshark decodes captures of the PC link with its
# dissector, text2pcap and mergecap (wireshark-common) make those captures from the bytes.
LUMETRA_TEST_PACKAGES=(tshark wireshark-common)

# Installs the Debian packages that are missing (those named, or the build's). As root it
# installs them; otherwise it prints the command to run and stops.
lumetra_install_packages() {
    local wanted=("${LUMETRA_PACKAGES[@]}")
    [[ $# -gt 0 ]] && wanted=("$@")
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "lumetra: not a Debian system; make sure these are installed:" \
            "${wanted[*]}" >&2
        return 0
    fi
    local missing=() package
    for package in "${wanted[@]}"; do
        if [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]]
        then
            missing+=("$package")
        fi
    done
    if [[ ${#missing[@]} -eq 0 ]]; then
        return 0
    fi
    if [[ "$(id -u)" -ne 0 ]]; then
        echo "lumetra: missing packages; install them as root with:" >&2
        echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "lumetra: installing ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# The build folder of a configure preset.
lumetra_build_dir() {
    case "$1" in
        default) echo "$LUMETRA_ROOT/build" ;;
        sanitize) echo "$LUMETRA_ROOT/build-sanitize" ;;
        *) echo "lumetra: unknown preset '$1'" >&2; exit 1 ;;
    esac
}

# Configures with preset $1 and builds everything in its folder.
lumetra_build() {
    local dir
    dir="$(lumetra_build_dir "$1")"
    (cd "$LUMETRA_ROOT" && cmake --preset "$1")
    cmake --build "$dir" -j"$(nproc)"
}

# The browser build: Debian's Emscripten (its JavaScript optimizer needs Debian's node modules)
# and Chromium for the end-to-end test.
LUMETRA_WEB_PACKAGES=(emscripten chromium)

lumetra_install_web_packages() {
    lumetra_install_packages "${LUMETRA_WEB_PACKAGES[@]}"
    command -v node >/dev/null 2>&1 || lumetra_install_packages nodejs
}

# Builds the native file store (the site packs it), then the site in build-web/site.
lumetra_build_web() {
    lumetra_build default
    export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
    emcmake cmake -S "$LUMETRA_ROOT" -B "$LUMETRA_ROOT/build-web" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DLUMETRA_BENCH=OFF \
        -DLUMETRA_FILESTORE="$(lumetra_build_dir default)/filestore" >/dev/null
    cmake --build "$LUMETRA_ROOT/build-web" -j"$(nproc)"
    echo "lumetra: site built in $LUMETRA_ROOT/build-web/site"
}

# The fuzz targets: clang with Debian's libFuzzer and sanitizer runtimes, built from fuzz/
# into build-fuzz/ apart from the normal builds.
LUMETRA_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
LUMETRA_FUZZ_DIR="$LUMETRA_ROOT/build-fuzz"

# Configures and builds the fuzz targets; $1, when given, is how long ctest runs each.
lumetra_build_fuzz() {
    lumetra_install_packages "${LUMETRA_FUZZ_PACKAGES[@]}"
    cmake -S "$LUMETRA_ROOT/fuzz" -B "$LUMETRA_FUZZ_DIR" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo ${1:+-DLUMETRA_FUZZ_SECONDS="$1"} >/dev/null
    cmake --build "$LUMETRA_FUZZ_DIR" -j"$(nproc)"
}
