#!/usr/bin/env bash
# The SDL backend in a real window, under a virtual X server without a window
# manager, driving the stand-in player of fixtures/driver: the caption in
# UTF-8, the icon, the 640 x 480 client area, pointer warps, keys and buttons
# through X, presents held to the display's pace, a message box answered by
# the keyboard, the close, and a run without any audio device.
#   sdl_smoke_test.sh PLAYER
set -euo pipefail

if [[ "${1:-}" != --inside ]]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$@"
fi
player=$(realpath "$2")
work=$(mktemp -d)
pid=""
# A player left behind would outlive its X server (and spin in a message box).
trap '[[ -n "$pid" ]] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C.UTF-8
# In sanitizer builds: the window system's libraries, loaded and unloaded by
# SDL, keep memory of their own to the end; leaks are checked headless.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() {
  echo "FAIL: $*" >&2
  echo "--- seen.txt" >&2; cat seen.txt >&2 2>/dev/null || true
  echo "--- stderr" >&2; cat stderr.txt >&2 2>/dev/null || true
  exit 1
}

# Waits up to 10 s for a command to succeed.
await() {
  for _ in $(seq 100); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for: $*"
}

seen_line() { grep -E -- "$1" seen.txt; }
# The id of the first window whose name begins with $1.
window_named() { xwininfo -root -tree | grep -m1 -oE "0x[0-9a-f]+ \"$1" | cut -d' ' -f1; }
seen_twice() { [[ $(grep -cE -- "$1" seen.txt) == 2 ]]; }

# Run 1: a dummy audio device, the whole input round.
printf '%s\n' \
  "caption Vardel$(printf '\x83X\x83N\x83\x8A\x83v\x83g')" \
  'present 000080' 'pointer 100 120' 'input' 'held' 'free' 'held' 'free' \
  'present 000080' 'present 000080' 'present 000080' 'present 000080' 'present 000080' \
  'present 000080' 'present 000080' 'present 000080' 'present 000080' 'present 000080' \
  'present 000080' 'present 000080' 'present 000080' 'present 000080' 'present 000080' \
  'present 000080' 'present 000080' 'present 000080' 'present 000080' 'present 000080' \
  'input' \
  "box 36 $(printf '\x82\xCD\x82\xA2')" \
  'untilclosed' >fixture.txt
SDL_AUDIODRIVER=dummy "$player" 2>stderr.txt &
pid=$!

await window_named Vardel
window=$(window_named Vardel)
xprop -id "$window" _NET_WM_NAME | grep -F '"Vardelスクリプト"' >/dev/null || fail "caption: $(xprop -id "$window" _NET_WM_NAME)"
xprop -id "$window" _NET_WM_ICON | grep -F 'Icon (32 x 32)' >/dev/null || fail "no 32 x 32 icon"
xwininfo -id "$window" | grep -E 'Width: 640$' >/dev/null || fail "width: $(xwininfo -id "$window")"
xwininfo -id "$window" | grep -E 'Height: 480$' >/dev/null || fail "height"

await seen_line ' input keys= buttons=0 pointer=100,120 any=0$'
xdotool keydown Return
await seen_line ' input keys=28 buttons=0 pointer=100,120 any=1$'
xdotool keyup Return
await seen_line ' free$'
xdotool mousemove --window "$window" 200 300 mousedown 1
await seen_line ' input keys= buttons=1 pointer=200,300 any=4$'
xdotool mouseup 1
await seen_twice ' free$'

# 18 presents at 60 Hz take 300 ms; allow for a slower display, not a faster one.
await seen_line ' input keys= buttons=0 pointer=200,300 any=0$'
start=$(seen_line ' input keys= buttons=1 ' | cut -d' ' -f1)
end=$(seen_line ' input keys= buttons=0 pointer=200,300 ' | cut -d' ' -f1)
(( end - start >= 250 )) || fail "18 presents took $((end - start)) ms"

# The box takes Return (Yes) once it is mapped and listening; until then, again.
answer_box() {
  local box
  if grep -F 'cannot show the message box' stderr.txt >&2; then
    fail "no message box: SDL's X11 box needs the X core fonts of xfonts-base"
  fi
  box=$(window_named 'fixture"') && [[ -n "$box" ]] || return 1
  xdotool windowfocus "$box" key Return
  sleep 0.2
  seen_line ' box 6$'
}
await answer_box

kill -TERM "$pid"
wait "$pid" || fail "the player ended with status $?"
pid=""
seen_line ' closed$' >/dev/null || fail "the close was not seen"
if grep -F 'no audio device' stderr.txt; then fail "the dummy audio device did not open"; fi

# Run 2: no audio device at all; said once, and the player goes on silent.
printf '%s\n' 'present 000000' 'wait 200' 'input' >fixture.txt
SDL_AUDIODRIVER=no-such-driver "$player" 2>stderr.txt || fail "silent run ended with status $?"
[[ $(grep -c 'no audio device' stderr.txt) == 1 ]] || fail "the missing device was not said once"
seen_line ' input ' >/dev/null || fail "the silent run did not go on"
echo "sdl smoke test passed"
