# shellcheck shell=bash
# Shared steps of the scripts: their arguments, the packages each needs, then configure and
# build with a CMake preset. Sourced, not run.

LUMETRA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LUMETRA_SCRIPT="scripts/${0##*/}"

# Running the instrument: the compiler, CMake, Ninja, SDL2 and Xlib (for its X error handler)
# for the window and libpng for the headless shell's screenshots; libosmium with what it
# reads through (protozero, zlib, bzip2, expat) for lumetra-map, which also makes the shipped
# town's map at build time; for the scenario file toml11 (header-only), and expat for its GPX
# tracks.
LUMETRA_RUN_PACKAGES=(cmake ninja-build g++ libsdl2-dev libx11-dev libpng-dev
    libosmium2-dev libprotozero-dev zlib1g-dev libbz2-dev libexpat1-dev libtoml11-dev)
# Testing and measuring it besides: GoogleTest, Google Benchmark, the virtual display and
# mouse the window's test runs on, the tools the package, desktop entry and AppStream tests
# use (lintian and hardening-check, from devscripts, check the package, appstreamcli its
# AppStream description), and tshark with
# text2pcap and mergecap (wireshark-common), which make captures of the PC link from its log
# and decode them with its dissector, and Python for the console guide's example test. A
# configure without GoogleTest builds the program without its tests, one without Google
# Benchmark without bench/.
LUMETRA_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool
    dpkg-dev file desktop-file-utils lintian devscripts appstream tshark wireshark-common
    python3)
# Making the Debian package besides running: dpkg-buildflags gives the hardening flags, and
# dpkg-shlibdeps (both dpkg-dev) and file find the libraries it depends on.
LUMETRA_PACKAGE_PACKAGES=(dpkg-dev file)

# The calling script's usage: its first line "usage: scripts/NAME ...", then what it does.
# Each script sets it before lumetra_take_arguments.
LUMETRA_USAGE=""

# One line on what is wrong, then the usage, on standard error; exit status 2.
lumetra_usage_fault() {
    echo "$LUMETRA_SCRIPT: $1" >&2
    printf '%s\n' "$LUMETRA_USAGE" >&2
    exit 2
}

# Reads a script's arguments before it does any work: -h or --help prints the usage and
# exits 0; "--" ends the options; any other word beginning with "-", or more than $1 operands,
# is a usage fault. The operands are left in LUMETRA_OPERANDS.
lumetra_take_arguments() {
    local most="$1" arg options=1
    shift
    LUMETRA_OPERANDS=()
    for arg in "$@"; do
        if [[ $options -eq 1 ]]; then
            case "$arg" in
                -h | --help) printf '%s\n' "$LUMETRA_USAGE"; exit 0 ;;
                --) options=0; continue ;;
                -?*) lumetra_usage_fault "unknown option '$arg'" ;;
            esac
        fi
        LUMETRA_OPERANDS+=("$arg")
    done
    if [[ ${#LUMETRA_OPERANDS[@]} -gt $most ]]; then
        lumetra_usage_fault "unexpected argument '${LUMETRA_OPERANDS[$most]}'"
    fi
}

# Installs the Debian packages that are missing (those named, or those running the
# instrument needs). As root it installs them; otherwise it prints the command to run and
# stops.
lumetra_install_packages() {
    local wanted=("${LUMETRA_RUN_PACKAGES[@]}")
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

# What the tests and benchmarks need: the run packages and the test packages.
lumetra_install_test_packages() {
    lumetra_install_packages "${LUMETRA_RUN_PACKAGES[@]}" "${LUMETRA_TEST_PACKAGES[@]}"
}

# The build folder of a configure preset.
lumetra_build_dir() {
    case "$1" in
        default) echo "$LUMETRA_ROOT/build" ;;
        sanitize) echo "$LUMETRA_ROOT/build-sanitize" ;;
        *) echo "lumetra: unknown preset '$1'" >&2; exit 1 ;;
    esac
}

# Configures with preset $1 and builds in its folder the targets named after it, or
# everything.
lumetra_build() {
    local dir targets=("${@:2}")
    dir="$(lumetra_build_dir "$1")"
    (cd "$LUMETRA_ROOT" && cmake --preset "$1")
    cmake --build "$dir" -j"$(nproc)" ${targets[@]+--target "${targets[@]}"}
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

# The fuzz targets: clang with the distribution's libFuzzer and sanitizer runtimes, built from
# fuzz/ into build-fuzz/ apart from the normal builds.
LUMETRA_FUZZ_DIR="$LUMETRA_ROOT/build-fuzz"

# clang and the runtimes of the distribution's default clang: libclang-rt-dev where there is
# such a package (Ubuntu, Debian 12), else clang 14's, the default of older releases. The
# policy is read whole before it is searched: a search that stops at its first match would
# end apt-cache with SIGPIPE, and under pipefail the pipeline would count as no candidate.
lumetra_fuzz_packages() {
    local policy=""
    if command -v apt-cache >/dev/null 2>&1; then
        policy="$(apt-cache policy libclang-rt-dev 2>/dev/null || true)"
    fi
    if grep -q 'Candidate: [^(]' <<<"$policy"; then
        echo clang libclang-rt-dev
    else
        echo clang libclang-rt-14-dev
    fi
}

# Configures and builds the fuzz targets; $1, when given, is how long ctest runs each.
lumetra_build_fuzz() {
    local packages
    read -r -a packages <<<"$(lumetra_fuzz_packages)"
    lumetra_install_packages "${LUMETRA_RUN_PACKAGES[@]}" "${packages[@]}"
    cmake -S "$LUMETRA_ROOT/fuzz" -B "$LUMETRA_FUZZ_DIR" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo ${1:+-DLUMETRA_FUZZ_SECONDS="$1"} >/dev/null
    cmake --build "$LUMETRA_FUZZ_DIR" -j"$(nproc)"
}
