#!/usr/bin/env bash
# Every script in scripts/ explains itself and refuses what it does not know before it does
# any work: -h and --help print its usage on standard output and exit 0; an unknown option, a
# surplus argument or a bad value prints what is wrong and the usage on standard error and
# exits 2. The README shows each script's usage line as the script prints it.
#
# The commands a script's work goes through (package queries and installs, configure, build,
# test runs, servers) are stubs here that note the call and fail, so no case builds or
# installs anything, and a script that started working would be seen. Usage: TREE (the source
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

# Stubs that note their call in $scratch/work and fail.
stubs="$scratch/stubs"
mkdir -p "$stubs"
for tool in apt-get apt-cache dpkg-query cmake cpack ctest ninja emcmake node npm git convert \
    clang clang++ make; do
    printf '#!/bin/sh\necho "%s $*" >> "%s/work"\nexit 1\n' "$tool" "$scratch" >"$stubs/$tool"
    chmod +x "$stubs/$tool"
done

# Runs scripts/$1 with the remaining arguments, in the scratch folder with the stubs first on
# PATH (or those of $path_first); sets status, out, errors and work.
path_first="$stubs"
run_script() {
    local name="$1"
    shift
    rm -f "$scratch/work"
    (cd "$scratch" && PATH="$path_first:$PATH" HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" \
        "$root/scripts/$name" "$@" >"$scratch/out" 2>"$scratch/err" </dev/null)
    status=$?
    out="$(cat "$scratch/out")"
    errors="$(cat "$scratch/err")"
    work="$(cat "$scratch/work" 2>/dev/null || true)"
}

# A fault: exit 2, a line saying what is wrong, the usage, nothing done.
expect_fault() {
    local name="$1" what="$2"
    shift 2
    run_script "$name" "$@"
    local call="scripts/$name $*"
    [[ $status -eq 2 ]] || fail "$call: exit status $status, not 2"
    [[ -z "$out" ]] || fail "$call: wrote to standard output: $out"
    [[ "$(head -n 1 <<<"$errors")" == "scripts/$name: $what"* ]] ||
        fail "$call: first line '$(head -n 1 <<<"$errors")', not 'scripts/$name: $what...'"
    [[ "$(sed -n 2p <<<"$errors")" == "usage: scripts/$name"* ]] || fail "$call: no usage after the fault"
    [[ -z "$work" ]] || fail "$call: started working: $work"
}

# Surplus arguments and bad values, per script: "SCRIPT|WHAT IS SAID|ARGUMENTS". Every script
# needs at least one case here.
faults=(
    "run|unexpected argument 'b'|a b"
    "run|unknown option '-x'|-x dir"
    "test|unexpected argument 'x'|x"
    "screenshots|unexpected argument 'x'|x"
    "bench|unexpected argument '6'|5 6"
    "bench|REPETITIONS must be|0"
    "bench|REPETITIONS must be|x"
    "fuzz|no TARGET given|"
    "fuzz|no fuzz target 'nosuch'|nosuch"
    "fuzz|no fuzz target '../x'|../x"
    "fuzz|SECONDS must be|link_requests 5s"
    "fuzz|unexpected argument '6'|link_requests 5 6"
    "web|unexpected argument 'x'|x"
    "web|option '--port' needs a value|--port"
    "web|bad port '0'|--port 0"
    "web|bad port 'abc'|--port abc"
    "update-references|unexpected argument 'x'|x"
    "package|unexpected argument 'x'|x"
    "package|option '--output' needs a value|--output"
    "frame-hashes|unexpected argument 'c'|a b c"
    "frame-hashes|two programs wanted|a"
    "frame-hashes|option '--keep' needs a folder|--keep"
    "frame-hashes|'nosuch' is not a program|nosuch /bin/true"
    "repeat|unexpected argument 'b'|a b"
    "repeat|option '--times' needs a whole number|--times"
    "repeat|option '--times' needs a whole number|--times 0"
    "repeat|option '--jobs' needs a whole number|--jobs x"
)

scripts=()
for path in "$root"/scripts/*; do
    [[ -f "$path" && -x "$path" ]] && scripts+=("$(basename "$path")")
done
[[ ${#scripts[@]} -ge 7 ]] || fail "found only ${#scripts[@]} scripts in $root/scripts"

for name in "${scripts[@]}"; do
    for help in -h --help; do
        run_script "$name" "$help"
        [[ $status -eq 0 ]] || fail "scripts/$name $help: exit status $status, not 0"
        [[ "$out" == "usage: scripts/$name"* ]] || fail "scripts/$name $help: no usage: $out"
        [[ -z "$errors" ]] || fail "scripts/$name $help: wrote to standard error: $errors"
        [[ -z "$work" ]] || fail "scripts/$name $help: started working: $work"
    done
    synopsis="$(head -n 1 <<<"$out")"
    synopsis="${synopsis#usage: }"
    awk -v s="$synopsis" 'index($0, s) == 1 &&
        (length($0) == length(s) || substr($0, length(s) + 1, 1) == " ") { found = 1 }
        END { exit !found }' "$root/README.md" ||
        fail "README.md has no line beginning with the usage of scripts/$name: $synopsis"

    expect_fault "$name" "unknown option '--no-such-option'" --no-such-option
    covered=0
    for c in "${faults[@]}"; do
        IFS='|' read -r script what arguments <<<"$c"
        [[ "$script" == "$name" ]] || continue
        covered=1
        # shellcheck disable=SC2086 # the arguments are words apart by blanks
        expect_fault "$name" "$what" $arguments
    done
    [[ $covered -eq 1 ]] || fail "no surplus-argument case for scripts/$name in this test"
done

# The stubs do see a script that starts working.
run_script update-references
[[ $status -ne 0 && -n "$work" ]] || fail "scripts/update-references ran without the stubs seeing it"

# Packages by purpose: on a machine with nothing installed, scripts/run asks for the run
# packages only, scripts/test for the test packages too. Here dpkg-query finds nothing, the
# user is root, and apt-get notes what it is asked to install and fails.
installing="$scratch/installing"
mkdir -p "$installing"
printf '#!/bin/sh\nexit 1\n' >"$installing/dpkg-query"
printf '#!/bin/sh\necho 0\n' >"$installing/id"
# shellcheck disable=SC2016 # the stub's own words
printf '#!/bin/sh\n[ "$1" = update ] && exit 0\necho "$*" >> "%s/installed"\nexit 1\n' \
    "$scratch" >"$installing/apt-get"
chmod +x "$installing"/*
read -r -a run_packages <<<"$(source "$root/scripts/lib.sh" && echo "${LUMETRA_RUN_PACKAGES[*]}")"
read -r -a test_packages <<<"$(source "$root/scripts/lib.sh" && echo "${LUMETRA_TEST_PACKAGES[*]}")"
[[ ${#run_packages[@]} -gt 0 && ${#test_packages[@]} -gt 0 ]] || fail "no package lists in lib.sh"
path_first="$installing:$stubs"
for name in run test; do
    rm -f "$scratch/installed"
    run_script "$name"
    asked=" $(cat "$scratch/installed" 2>/dev/null) "
    for package in "${run_packages[@]}"; do
        [[ "$asked" == *" $package "* ]] || fail "scripts/$name does not install $package: $asked"
    done
    for package in "${test_packages[@]}"; do
        if [[ $name == run && "$asked" == *" $package "* ]]; then
            fail "scripts/run installs the test package $package"
        elif [[ $name == test && "$asked" != *" $package "* ]]; then
            fail "scripts/test does not install $package: $asked"
        fi
    done
done

if [[ $failures -ne 0 ]]; then
    echo "$failures failures"
    exit 1
fi
echo "every script of ${scripts[*]} answers --help and refuses what it does not know"
