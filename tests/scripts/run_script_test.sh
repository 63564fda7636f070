#!/usr/bin/env bash
# scripts/run as a user meets it, on a copy of the scripts in a scratch tree whose programs
# are stand-ins: it builds only what running needs (the two programs and the generated
# store), it passes the window's standard error through as it comes while the window is still
# open, it passes the window's exit status on, and where no window can be opened it says why
# in one line and powers the instrument on in the headless shell. Package queries and cmake
# are stubs that note their calls; nothing is built or installed. Usage: TREE (the source
# tree; default: the one holding this file).
set -uo pipefail

root="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

tree="$scratch/tree"
mkdir -p "$tree/scripts" "$tree/build/bin" "$scratch/stubs"
cp "$root/scripts/run" "$root/scripts/lib.sh" "$tree/scripts/"
# Every package is installed; cmake notes what it is asked and succeeds; ninja is not there.
printf '#!/bin/sh\necho "install ok installed"\n' >"$scratch/stubs/dpkg-query"
printf '#!/bin/sh\necho "$*" >> "%s/cmake"\n' "$scratch" >"$scratch/stubs/cmake"
printf '#!/bin/sh\nexit 1\n' >"$scratch/stubs/ninja"
# The headless shell notes how it was started.
printf '#!/bin/sh\necho "$*" > "%s/headless"\n' "$scratch" >"$tree/build/bin/lumetra-headless"
chmod +x "$scratch/stubs"/* "$tree/build/bin/lumetra-headless"

# The window stand-in runs the shell commands $1.
window() {
    printf '#!/bin/sh\n%s\n' "$1" >"$tree/build/bin/lumetra"
    chmod +x "$tree/build/bin/lumetra"
}

# Starts scripts/run in the background with display $1; its output in $scratch/out and err.
start_run() {
    rm -f "$scratch/cmake" "$scratch/headless"
    (cd "$scratch" && PATH="$scratch/stubs:$PATH" DISPLAY="$1" WAYLAND_DISPLAY="" \
        "$tree/scripts/run" "$scratch/dir" >"$scratch/out" 2>"$scratch/err" </dev/null) &
    running=$!
}

# Waits (up to $2 seconds) until file $1 holds a line $3.
await_line() {
    local until=$((SECONDS + $2))
    until grep -qxF -- "$3" "$1" 2>/dev/null; do
        [[ $SECONDS -lt $until ]] || return 1
        sleep 0.02
    done
}

# The window says where a screenshot went and waits until that line has reached the
# terminal (the file "seen", or 15 s), then says one more and ends with status 4.
window "echo 'lumetra: screenshot saved to screenshots/screen-1.png' >&2
echo 'from the window'
i=0
while [ ! -e '$scratch/seen' ] && [ \$i -lt 1500 ]; do sleep 0.01; i=\$((i + 1)); done
echo 'lumetra: closing' >&2
exit 4"
start_run ":stand-in"
if await_line "$scratch/err" 10 "lumetra: screenshot saved to screenshots/screen-1.png"; then
    touch "$scratch/seen"
else
    fail "the window's line did not come through while the window was open: $(cat "$scratch/err")"
fi
wait "$running"
status=$?
[[ $status -eq 4 ]] || fail "the window's exit status 4 came back as $status"
[[ "$(cat "$scratch/err")" == $'lumetra: screenshot saved to screenshots/screen-1.png\nlumetra: closing' ]] ||
    fail "standard error is not the window's two lines: $(cat "$scratch/err")"
grep -qxF "from the window" "$scratch/out" || fail "the window's standard output is lost: $(cat "$scratch/out")"
[[ ! -e "$scratch/headless" ]] || fail "the headless shell ran after a window"

# Only the programs and the store are built, never everything.
builds="$(grep -e '--build' "$scratch/cmake" 2>/dev/null)"
[[ "$builds" == "--build $tree/build -j"*" --target lumetra lumetra-headless filestore" ]] ||
    fail "scripts/run builds other than the programs and the store: $builds"

# No window: the window's reason in one line, then the headless shell; the other lines of the
# window still come through.
window "echo 'lumetra: cannot seed serv/x' >&2
echo 'lumetra: cannot open a window: no display named :stand-in' >&2
exit 3"
start_run ":stand-in"
wait "$running"
status=$?
[[ $status -eq 0 ]] || fail "without a window: exit status $status, not 0"
grep -qxF "lumetra: cannot open a window: no display named :stand-in; powering on without a window instead" \
    "$scratch/out" || fail "without a window: the reason is not said: $(cat "$scratch/out")"
[[ "$(cat "$scratch/err")" == "lumetra: cannot seed serv/x" ]] ||
    fail "without a window: standard error is not the window's other line: $(cat "$scratch/err")"
[[ "$(cat "$scratch/headless" 2>/dev/null)" == "--dir $scratch/dir --store $tree/build/filestore -e "* ]] ||
    fail "without a window: the headless shell was not started on the store: $(cat "$scratch/headless" 2>/dev/null)"

if [[ $failures -ne 0 ]]; then
    echo "$failures failures"
    exit 1
fi
echo "scripts/run builds the programs and the store, and passes the window's messages as they come"
