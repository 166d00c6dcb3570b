#!/usr/bin/env bash
# The WebAssembly build shows the same pictures and plays the same sound as
# the native one: both capture tools play the whole show on the virtual
# machine, from the native build's show folder, and must give the same trace
# line for line (the timing and the picture hash of every refresh), the same
# WAV byte for byte, the same console output and the same exit status.
#
# When the pictures differ, look first for arithmetic the compilers treat
# differently: GCC's vectorizer once dropped a float rounding the source asks
# for (a native build with -fno-tree-vectorize then equalled the web one),
# and glibc's and musl's sin, cos and atan2 differ in the last place for some
# arguments.
#
# usage: scripts/test-web-capture.sh NATIVE_BUILD WEB_BUILD [-- capture options]
set -euo pipefail

native_build=$(realpath "$1")
web_build=$(realpath "$2")
shift 2
if [ "${1:-}" = "--" ]; then shift; fi
options=("$@")

show_dir=$native_build/show
for needed in "$show_dir/zumtrack.xm" "$native_build/demo-capture" "$web_build/demo-capture.js"; do
  if [ ! -e "$needed" ]; then
    echo "test-web-capture: $needed is missing" >&2
    exit 2
  fi
done

work=$(mktemp -d /tmp/test-web-capture-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$show_dir"

# capture NAME COMMAND...: runs one capture tool, keeping its trace, WAV,
# console output (standard output; standard error apart, where a tool may
# draw its progress line) and exit status under NAME.
capture() {
  local name=$1
  shift
  local start=$SECONDS status=0
  "$@" --trace "$work/$name.csv" --wav "$work/$name.wav" "${options[@]}" >"$work/$name.out" 2>"$work/$name.err" ||
    status=$?
  echo "$status" >"$work/$name.status"
  echo "$name capture: $((SECONDS - start)) s, exit status $status"
}
capture native "$native_build/demo-capture"
capture web node "$web_build/demo-capture.js"

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

refreshes=$(($(wc -l <"$work/native.csv") - 1))
[ "$refreshes" -ge 1 ] || fail "the native trace is empty"
cmp -s "$work/web.status" "$work/native.status" ||
  fail "exit status: native $(cat "$work/native.status"), web $(cat "$work/web.status")"
if ! cmp -s "$work/web.out" "$work/native.out"; then
  fail "the console output differs (native <, web >):"
  { diff "$work/native.out" "$work/web.out" || true; } | head -10
fi

if cmp -s "$work/web.csv" "$work/native.csv"; then
  echo "trace: $refreshes refreshes, equal line for line"
else
  fail "the traces differ (native <, web >):"
  { diff "$work/native.csv" "$work/web.csv" || true; } | head -20
  timing() { cut -d, -f1-5 "$1"; }
  cmp -s <(timing "$work/native.csv") <(timing "$work/web.csv") || echo "  the timing differs too"
  echo "  refreshes with another picture:" \
    "$(paste -d, "$work/native.csv" "$work/web.csv" | awk -F, 'NR > 1 && $6 != $12 { printf " %s", $1 }')"
fi

if cmp -s "$work/web.wav" "$work/native.wav"; then
  echo "WAV: $(stat -c %s "$work/native.wav") bytes, equal byte for byte"
else
  fail "the WAV files differ: $(cmp "$work/native.wav" "$work/web.wav" 2>&1 | head -1)," \
    "$({ cmp -l "$work/native.wav" "$work/web.wav" 2>/dev/null || true; } | wc -l) bytes"
fi
exit $failed
