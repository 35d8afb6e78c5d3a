#!/bin/sh
# Starts an installed zupgraf. The program makes its work and log files in its program
# directory, so it runs in $ZUPGRAF_HOME (by default ~/.local/share/zupgraf), a folder of the
# user's own that links to the installed program files.
lib=$(cd "$(dirname "$(readlink -f "$0")")/../lib/zupgraf" && pwd) || exit 1
home=${ZUPGRAF_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/zupgraf}
mkdir -p "$home" || exit 1
for f in zupgraf.rcc vk_e7 summenh.pif; do
  # A file of the user's own (a changed copy) stays; links follow the installed copy.
  if [ ! -e "$home/$f" ] || [ -L "$home/$f" ]; then
    ln -sfn "$lib/$f" "$home/$f" || exit 1
  fi
done
ZUPGRAF_HOME=$home exec "$lib/zupgraf" "$@"
