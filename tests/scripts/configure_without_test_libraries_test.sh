#!/usr/bin/env bash
# A configure on a machine without GoogleTest and Google Benchmark (told so with
# CMAKE_DISABLE_FIND_PACKAGE_*) succeeds and builds the program without its tests and
# benchmarks. Only configures, into a scratch folder: nothing is built.
# Usage: CMAKE TREE
set -uo pipefail
cmake="$1"
root="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

if ! "$cmake" -S "$root" -B "$scratch" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$scratch/configure.txt" 2>&1; then
    cat "$scratch/configure.txt"
    echo "FAIL: the configure without GoogleTest and Google Benchmark failed"
    exit 1
fi
targets="$(ninja -C "$scratch" -t targets all)"
failures=0
for wanted in lumetra lumetra-headless lumetra-link filestore; do
    grep -q "^$wanted: " <<<"$targets" || { echo "FAIL: no target $wanted"; failures=1; }
done
for unwanted in host_tests link_tests lumetra_bench; do
    grep -q "^$unwanted: " <<<"$targets" && { echo "FAIL: target $unwanted without its library"; failures=1; }
done
grep -q "GoogleTest not found: building without the tests" "$scratch/configure.txt" ||
    { echo "FAIL: the configure does not say the tests are left out"; failures=1; }
grep -q "Google Benchmark not found: building without bench/" "$scratch/configure.txt" ||
    { echo "FAIL: the configure does not say bench/ is left out"; failures=1; }
[[ $failures -eq 0 ]] && echo "the program configures without GoogleTest and Google Benchmark"
exit $failures
