#!/bin/sh
# Runs the example test of docs/console.md as the guide shows it: the Python block taken
# from the guide, against the built programs and the generated default store.
#   console_example_test.sh GUIDE HEADLESS LINK STORE SCRATCH
set -eu
guide=$1
scratch=$5
mkdir -p "$scratch"
example="$scratch/console_example.py"
awk '/^```python$/ { inside = 1; next } /^```$/ { inside = 0 } inside' "$guide" >"$example"
if ! grep -q "unittest.main()" "$example"; then
    echo "no example test in $guide" >&2
    exit 1
fi
LUMETRA_HEADLESS=$2 LUMETRA_LINK=$3 LUMETRA_STORE=$4 exec python3 "$example" -v
