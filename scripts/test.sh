#!/usr/bin/env bash
# Installs what is missing (build packages and test peers), builds, starts a private
# Xvfb + openbox, a private headless weston, a weston with a seat and a D-Bus session, runs every test and exits with
# the tests' status.
#   scripts/test.sh [--sanitize] [ctest arguments...]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/scripts/packages.sh"

sanitize=OFF
if [ "${1:-}" = "--sanitize" ]; then
    sanitize=ON
    shift
fi
ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

build="${KVX_BUILD_DIR:-$top/build}"
[ "$sanitize" = ON ] && build="${KVX_BUILD_DIR:-$top/build-asan}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVX_SANITIZE=$sanitize
cmake --build "$build"

# A private X server with a window manager, on a display number nobody uses.
session=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$session"
}
trap cleanup EXIT

# start_xvfb FIRST LAST LOG: an Xvfb on the first free display number in FIRST..LAST, its
# number in $started_display.
start_xvfb() {
    local n
    started_display=
    for n in $(seq "$1" "$2"); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then started_display=$n; break; fi
    done
    [ -n "$started_display" ] || { echo "No free X display number" >&2; exit 1; }
    Xvfb ":$started_display" -screen 0 1280x1024x24 -nolisten tcp >"$3" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$started_display" ] && break; sleep 0.1; done
    [ -e "/tmp/.X11-unix/X$started_display" ] || { cat "$3" >&2; exit 1; }
}
start_xvfb 90 140 "$session/xvfb.log"
display=$started_display
export DISPLAY=":$display"
openbox --sm-disable >"$session/openbox.log" 2>&1 &
pids+=($!)

# Tests never touch the user's own settings, state or runtime folders.
export HOME="$session/home" XDG_CONFIG_HOME="$session/home/.config"
export XDG_STATE_HOME="$session/home/.local/state" XDG_DATA_HOME="$session/home/.local/share"
export XDG_RUNTIME_DIR="$session/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
# A Spanish C library locale, private to the run, for the tests that check we never depend on it.
if localedef -i es_ES -f UTF-8 "$session/locale/es_ES.UTF-8" >/dev/null 2>&1 ||
    { mkdir -p "$session/locale" && localedef -i es_ES -f UTF-8 "$session/locale/es_ES.UTF-8" >/dev/null 2>&1; }; then
    export LOCPATH="$session/locale"
fi
chmod 700 "$XDG_RUNTIME_DIR"
# The X11 tests see only the private X server, whatever desktop the run was started from.
unset WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP
# A private Wayland compositor for the tests labelled wayland, its socket in the private runtime
# folder; the X11 tests never see it (they read KVX_TEST_WAYLAND_DISPLAY, not WAYLAND_DISPLAY).
wayland_socket="kvx-wayland-$$"
weston --backend=headless-backend.so --shell=kiosk-shell.so --socket="$wayland_socket" \
    --idle-time=0 --no-config >"$session/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$wayland_socket" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$wayland_socket" ] || { cat "$session/weston.log" >&2; exit 1; }
export KVX_TEST_WAYLAND_DISPLAY="$wayland_socket"
# The headless backend has no seat, so no clipboard: weston's x11 backend gives one, drawing into
# an X server of its own so that the X11 tests' desktop shows no window of it. The tests labelled
# wayland that need a seat read KVX_TEST_WAYLAND_SEAT_DISPLAY.
start_xvfb $((display + 1)) 160 "$session/xvfb-seat.log"
seat_socket="kvx-wayland-seat-$$"
DISPLAY=":$started_display" weston --backend=x11-backend.so --shell=kiosk-shell.so \
    --socket="$seat_socket" --idle-time=0 --no-config >"$session/weston-seat.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$seat_socket" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$seat_socket" ] || { cat "$session/weston-seat.log" >&2; exit 1; }
export KVX_TEST_WAYLAND_SEAT_DISPLAY="$seat_socket"
# The machine's own system bus (NetworkManager, logind, a power-off) is out of reach of every
# test: tests that need one start a private bus and point this variable at it themselves.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$session/no-system-bus"
if [ "$sanitize" = ON ]; then
    export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
fi

status=0
dbus-run-session -- ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@" || status=$?
exit $status
