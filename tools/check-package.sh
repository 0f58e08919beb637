#!/usr/bin/env bash
# Builds the Debian package from a built tree (default: build), unpacks it into a scratch folder and checks it: the
# program folder's layout, the desktop entry, and that the launcher starts the program for a new user.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb="$(ls "$scratch"/out/*.deb)"
echo "package: $(basename "$deb")"
dpkg-deb -x "$deb" "$scratch/root"
root="$scratch/root/usr"

for path in lib/vo-ru/Vo_Ru lib/vo-ru/data/Qx_Data.db3 lib/vo-ru/images/Img_KaoSTK_1.jpg lib/vo-ru/Images/Splash.jpg \
            lib/vo-ru/log lib/vo-ru/config.ini lib/vo-ru/predate.ini bin/vo-ru \
            share/applications/vo-ru.desktop share/icons/hicolor/256x256/apps/vo-ru.png; do
  [ -e "$root/$path" ] || { echo "missing: /usr/$path" >&2; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q '\btdsodbc\b' || { echo "the package does not bring the ODBC driver" >&2; exit 1; }
entry="$root/share/applications/vo-ru.desktop"
exec_name="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
icon_name="$(sed -n 's/^Icon=//p' "$entry")"
[ -x "$root/bin/$exec_name" ] || { echo "desktop entry runs $exec_name, which the package does not hold" >&2; exit 1; }
[ -e "$root/share/icons/hicolor/256x256/apps/$icon_name.png" ] || { echo "no icon $icon_name" >&2; exit 1; }

# A new user starts the program from the desktop entry's command, headless.
export HOME="$scratch/home" XDG_CACHE_HOME="$scratch/home/.cache" XDG_DATA_HOME="$scratch/home/.local/share"
unset XDG_RUNTIME_DIR DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
mkdir -p "$HOME"
"$root/bin/$exec_name" 2>"$scratch/program.err" &
pid=$!
for _ in $(seq 1 100); do
  [ -e "$XDG_CACHE_HOME/Vo_Ru/QX_MUTEX.lock" ] && break
  sleep 0.1
done
[ -e "$XDG_DATA_HOME/vo-ru/data/Qx_Data.db3" ] || { echo "no private copy of the bank" >&2; exit 1; }
# While it runs, a second start ends at once without a word.
[ -z "$(timeout 20 "$root/bin/$exec_name" 2>&1)" ] || { echo "the second start said something" >&2; exit 1; }
kill -0 "$pid" 2>/dev/null || { cat "$scratch/program.err" >&2; echo "the program did not keep running" >&2; exit 1; }
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "package ok: layout, desktop entry, first start and single instance"
