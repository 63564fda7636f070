# shellcheck shell=bash
# Shared steps of scripts/run and scripts/test: the packages the build needs, then configure
# and build with a CMake preset. Sourced, not run.

LUMETRA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LUMETRA_PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
    pkg-config libsdl2-dev xvfb xdotool imagemagick)

# Installs the Debian packages that are missing. As root it installs them; otherwise it prints
# the command to run and stops.
lumetra_install_packages() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "lumetra: not a Debian system; make sure these are installed:" \
            "${LUMETRA_PACKAGES[*]}" >&2
        return 0
    fi
    local missing=() package
    for package in "${LUMETRA_PACKAGES[@]}"; do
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
