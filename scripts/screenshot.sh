#!/bin/sh
# Screenshot of the program in a virtual display, for looking at the windows.
# Usage: scripts/screenshot.sh OUT.png [seconds] [program arguments...]
set -eu
out=${1:-/tmp/qzlink.png}
wait=${2:-3}
[ $# -ge 2 ] && shift 2 || shift $#
here=$(cd "$(dirname "$0")/.." && pwd)
settings=$(mktemp -d)
export QZLINK_SETTINGS="$settings/settings.ini"
[ -n "${QZ_SCREENSHOT_SETTINGS:-}" ] && cp "$QZ_SCREENSHOT_SETTINGS" "$QZLINK_SETTINGS"
xvfb-run -a -s "-screen 0 1280x860x24" sh -c "
  '$here/build/src/qzlink' $* &
  pid=\$!
  sleep $wait
  import -window root '$out'
  kill \$pid
"
rm -rf "$settings"
echo "$out"
