#!/usr/bin/env bash
# Checks that builds of the show give the same pictures: the whole show's
# per-refresh trace (refresh, part, refreshCount, position, row, picture hash)
# must be identical, line for line, across every build named.
#
#   scripts/same-traces.sh WITNESS WITNESS [WITNESS...]
#
# A witness is a build folder (its demo-capture renders the trace in its show/
# folder) or a trace file already written by some other build, such as one run
# under Node.js. The first witness is the reference. Exit status 1 names the
# first refreshes that differ.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 BUILD_OR_TRACE BUILD_OR_TRACE [...]" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The trace of one witness, written to $work/N.csv.
trace_of() {
    local witness=$1 out=$2
    if [ -d "$witness" ]; then
        if [ ! -x "$witness/demo-capture" ] || [ ! -d "$witness/show" ]; then
            echo "$witness: no demo-capture or show folder (build it first)" >&2
            return 1
        fi
        (cd "$witness/show" && ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
            UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
            ../demo-capture --trace "$out" >/dev/null)
    elif [ -f "$witness" ]; then
        cp "$witness" "$out"
    else
        echo "$witness: neither a build folder nor a trace file" >&2
        return 1
    fi
    if [ "$(wc -l <"$out")" -lt 2 ]; then
        echo "$witness: empty trace" >&2
        return 1
    fi
}

status=0
reference=$1
trace_of "$reference" "$work/0.csv"
index=0
for witness in "${@:2}"; do
    index=$((index + 1))
    trace_of "$witness" "$work/$index.csv"
    if cmp -s "$work/0.csv" "$work/$index.csv"; then
        echo "same trace: $reference and $witness ($(($(wc -l <"$work/0.csv") - 1)) refreshes)"
        continue
    fi
    status=1
    differing=$(diff <(tail -n +2 "$work/0.csv") <(tail -n +2 "$work/$index.csv") | grep -c '^>' || true)
    echo "DIFFERENT traces: $reference and $witness differ at $differing refreshes; the first:" >&2
    diff "$work/0.csv" "$work/$index.csv" | grep '^[<>]' | head -n 10 >&2 || true
done
exit $status
