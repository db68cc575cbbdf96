# What the window tests do on the X display, sourced by them first thing: a
# virtual X server without a window manager, a work folder, waits with a time
# limit, finding the player's window and the message boxes, answering a box
# with the keyboard. The caller sets step_seconds and defines fail, and keeps
# the player's process id in pid while it runs.

export LC_ALL=C.UTF-8
# The window tests are about the X window: no other video driver stands in.
export SDL_VIDEODRIVER=x11
# In sanitizer builds: the window system's libraries keep memory of their
# own to the end; leaks are checked headless.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
pid=""
xvfb=""
# A player left behind would outlive its X server.
end_processes() {
  if [[ -n "$pid" ]]; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  if [[ -n "$xvfb" ]]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap end_processes EXIT

# A virtual X server of the script's own, on a display number that the
# server picks itself, so that tests running side by side never meet. It
# never resets: by default a server starts afresh whenever its last client
# leaves, and a client that connects meanwhile (the player, while the test's
# probes come and go) may be turned away.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
# The server writes its display number, then a line end, once it listens;
# the player starts only once the server has answered a client.
x_server_answers() {
  (($(wc -l <"$work/display") == 1)) && DISPLAY=":$(head -1 "$work/display")" xwininfo -root >/dev/null 2>&1
}
for _ in $(seq 300); do
  x_server_answers && break
  sleep 0.1
done
x_server_answers || { cat "$work/xvfb.log" >&2; echo "FAIL: no virtual X server" >&2; exit 1; }
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY

# Waits up to $step_seconds for a command to succeed; its output is kept.
await() {
  local end=$((SECONDS + ${step_seconds:?}))
  until "$@" 2>/dev/null; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# The top-level window of a program, by its window class.
window_of_class() {
  xwininfo -root -children | grep -F "(\"$1\" \"$1\")" | grep -oE '^ +0x[0-9a-f]+' | tr -d ' ' | head -1
}

window_gone() { ! xwininfo -id "$1" >/dev/null 2>&1; }

# The mapped top-level windows other than $1, as "ID NAME" lines.
boxes() {
  local id name
  xwininfo -root -children | sed -nE 's/^ +(0x[0-9a-f]+) "(.*)": .*/\1 \2/p' | while read -r id name; do
    [[ $((id)) != $(($1)) ]] || continue
    xwininfo -id "$id" 2>/dev/null | grep -qF 'Map State: IsViewable' && echo "$id $name"
  done
}

# The box named $2 beside the window $1.
box_named() {
  boxes "$1" | awk -v name="$2" '{ id = $1; sub(/^[^ ]+ /, "") } $0 == name { print id; found = 1 } END { exit !found }' |
    head -1
}

focus_is() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) && ((focus == $1))
}

# Answers the box named $2 beside the window $1 with Return, its default
# button. The box takes Return once it is mapped and listening; the answer
# takes the focus away from it (it is gone), and a Return that came too
# early is sent again.
answer_box() {
  local window=$1 caption=$2 box tries=0
  box=$(await box_named "$window" "$caption") || fail "no message box \"$caption\"; boxes: $(boxes "$window")"
  while ((tries == 0)) || focus_is "$box"; do
    ((tries++ < 5)) || fail "the box \"$caption\" did not take Return"
    xdotool windowfocus "$box" key Return || true
    for _ in $(seq 20); do
      focus_is "$box" || break
      sleep 0.1
    done
  done
}
