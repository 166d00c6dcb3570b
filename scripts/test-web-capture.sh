#!/usr/bin/env bash
# The WebAssembly build shows the same pictures and plays the same sound as
# the native one: both capture tools play the whole show on the virtual
# machine, from the native build's show folder, and their traces (a picture
# hash per refresh) must be equal line for line, their WAV files byte for byte.
#
# usage: scripts/test-web-capture.sh NATIVE_BUILD WEB_BUILD [-- capture options]
set -euo pipefail

native_build=$(realpath "$1")
web_build=$(realpath "$2")
shift 2
if [ "${1:-}" = "--" ]; then shift; fi

show_dir=$native_build/show
native_tool=$native_build/demo-capture
web_tool=$web_build/demo-capture.js
for needed in "$show_dir/zumtrack.xm" "$native_tool" "$web_tool"; do
  if [ ! -e "$needed" ]; then
    echo "test-web-capture: $needed is missing" >&2
    exit 2
  fi
done

work=$(mktemp -d /tmp/test-web-capture-XXXXXX)
trap 'rm -rf "$work"' EXIT

cd "$show_dir"
start=$SECONDS
native_status=0
"$native_tool" --trace "$work/native.csv" --wav "$work/native.wav" "$@" >"$work/native.out" || native_status=$?
native_seconds=$((SECONDS - start))
start=$SECONDS
web_status=0
node "$web_tool" --trace "$work/web.csv" --wav "$work/web.wav" "$@" >"$work/web.out" || web_status=$?
web_seconds=$((SECONDS - start))
echo "native capture ${native_seconds} s, WebAssembly capture under Node.js ${web_seconds} s"

failed=0
if [ "$native_status" -ne "$web_status" ]; then
  echo "FAIL: exit status native $native_status, web $web_status"
  failed=1
fi
if ! cmp -s "$work/native.out" "$work/web.out"; then
  echo "FAIL: the console output differs"
  { diff "$work/native.out" "$work/web.out" || true; } | head -20
  failed=1
fi

refreshes=$(($(wc -l <"$work/native.csv") - 1))
if [ "$refreshes" -lt 1 ]; then
  echo "FAIL: the native trace is empty"
  failed=1
elif cmp -s "$work/native.csv" "$work/web.csv"; then
  echo "trace: $refreshes refreshes, equal line for line"
else
  differing=$({ diff "$work/native.csv" "$work/web.csv" || true; } | grep -c '^<' || true)
  echo "FAIL: trace differs in $differing of $refreshes lines; first differences (native <, web >):"
  { diff "$work/native.csv" "$work/web.csv" || true; } | head -20
  failed=1
fi

wav_bytes=$(stat -c %s "$work/native.wav")
if cmp -s "$work/native.wav" "$work/web.wav"; then
  echo "WAV: $wav_bytes bytes, equal byte for byte"
else
  echo "FAIL: WAV differs (native $wav_bytes bytes, web $(stat -c %s "$work/web.wav") bytes)"
  { cmp -l "$work/native.wav" "$work/web.wav" 2>/dev/null || true; } | awk '
    NR == 1 { first = $1 } { n++ } END { printf "  %d bytes differ, the first at byte %d\n", n, first }'
  failed=1
fi
exit $failed
