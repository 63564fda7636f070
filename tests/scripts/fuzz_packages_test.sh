#!/usr/bin/env bash
# lumetra_fuzz_packages of scripts/lib.sh, run as the scripts run it (errexit, nounset,
# pipefail), picks the same clang runtime every time: apt-cache's answer goes on after the
# line that decides, as the real one does, so a search that stopped at that line would end it
# with SIGPIPE. Each case runs the function many times. Last, the machine's own apt-cache,
# where there is one. Usage: TREE (the source tree; default: the one holding this file).
set -uo pipefail

root="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
runs=20

# The function's answer with PATH set to $1.
packages() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    PATH="$1" "$BASH" -c 'set -euo pipefail; source "$0/scripts/lib.sh"; lumetra_fuzz_packages' \
        "$root" 2>&1
}

# An apt-cache stub per case: its policy head, then a long version table after it.
stub() {
    mkdir -p "$scratch/$1"
    # shellcheck disable=SC2016 # the stub's own words
    printf '%s\n' '#!/bin/sh' 'echo "libclang-rt-dev:"' 'echo "  Installed: (none)"' \
        "echo '  Candidate: $2'" 'echo "  Version table:"' \
        'yes "     500 http://deb.example.org/debian stable/main amd64 Packages" | head -n 5000' \
        >"$scratch/$1/apt-cache"
    chmod +x "$scratch/$1/apt-cache"
    echo "$scratch/$1:$PATH"
}
# Without apt-cache: a folder that holds only the other tools lib.sh and the function use.
mkdir -p "$scratch/bare"
for tool in dirname grep; do ln -s "$(command -v "$tool")" "$scratch/bare/$tool"; done

# "WHAT|PATH|EXPECTED ANSWER"
cases=(
    "a candidate|$(stub candidate '1:19.0-63')|clang libclang-rt-dev"
    "no candidate|$(stub none '(none)')|clang libclang-rt-14-dev"
    "no apt-cache|$scratch/bare|clang libclang-rt-14-dev"
)
for c in "${cases[@]}"; do
    IFS='|' read -r what path expected <<<"$c"
    for ((i = 1; i <= runs; ++i)); do
        answer="$(packages "$path")"
        if [[ "$answer" != "$expected" ]]; then
            fail "$what: run $i answered '$answer', not '$expected'"
            break
        fi
    done
done

# The machine's own apt-cache: the answer its policy, read whole, gives, every time.
if command -v apt-cache >/dev/null 2>&1; then
    if grep -q 'Candidate: [^(]' <<<"$(apt-cache policy libclang-rt-dev 2>/dev/null)"; then
        expected="clang libclang-rt-dev"
    else
        expected="clang libclang-rt-14-dev"
    fi
    # Fewer runs: each asks the real package lists, a third of a second.
    own=10
    for ((i = 1; i <= own; ++i)); do
        answer="$(packages "$PATH")"
        if [[ "$answer" != "$expected" ]]; then
            fail "this machine's apt-cache: run $i answered '$answer', not '$expected'"
            break
        fi
    done
    [[ $i -gt $own ]] && echo "this machine's apt-cache: '$expected' in each of $own runs"
else
    echo "this machine has no apt-cache: only the stubs were asked"
fi

if [[ $failures -ne 0 ]]; then
    echo "$failures failures"
    exit 1
fi
echo "lumetra_fuzz_packages gives the same runtime in every run of every case"
