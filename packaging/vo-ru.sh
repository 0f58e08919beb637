#!/bin/sh
# Starts the program for the current user. The program keeps its question bank (with the user's favourites, notes
# and scores), its log and its settings in its own folder, and the installed folder is shared and read-only: each
# user runs a private copy. The program's files are refreshed from the installation at every start; the bank is
# copied once and then belongs to the user.
set -eu
installed="$(dirname "$(readlink -f "$0")")/../lib/vo-ru"
own="${XDG_DATA_HOME:-$HOME/.local/share}/vo-ru"

mkdir -p "$own/data" "$own/log"
cp -R "$installed/images" "$installed/Images" "$own/"
cp "$installed/config.ini" "$installed/predate.ini" "$own/"
if ! cmp -s "$installed/Vo_Ru" "$own/Vo_Ru"; then
  # Replaced by renaming, so that a copy still running keeps its file.
  cp "$installed/Vo_Ru" "$own/.Vo_Ru.new"
  mv -f "$own/.Vo_Ru.new" "$own/Vo_Ru"
fi
if [ ! -e "$own/data/Qx_Data.db3" ]; then
  cp "$installed/data/Qx_Data.db3" "$own/data/.Qx_Data.db3.new"
  mv "$own/data/.Qx_Data.db3.new" "$own/data/Qx_Data.db3"
fi
exec "$own/Vo_Ru" "$@"
