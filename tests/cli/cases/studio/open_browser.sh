# --open hands the address to xdg-open without waiting for the browser;
# where xdg-open cannot be run at all, the studio says so (the address is
# on its first line) and goes on serving. The stand-in browser's line is
# waited for as the studio's are (bounded by `read -t`).
studio_bin=$(command -v celbind-studio)
mkdir hero bin
celbind-mkpcx hero/walk1.pcx 8x8 --border 1 >/dev/null
mkfifo .opened
printf '#!/bin/sh\necho "opened $1" >%s/.opened\n' "$PWD" >bin/xdg-open
chmod +x bin/xdg-open
masked() { sed -E 's/:[0-9]+\//:PORT\//; s/token=[0-9a-f]{32}/token=TOKEN/' "$@"; }
stop() {
  stop_studio
  wait_studio
  echo "== status $?"
  masked .err
}

echo "== no xdg-open"
start_studio env PATH=/nonexistent "$studio_bin" hero --open
studio_line
studio_line
stop

echo "== a browser"
start_studio env PATH="$PWD/bin" "$studio_bin" hero --open
studio_line
read -r -t 60 opened <.opened || { echo "no browser opened"; end_studio; exit 1; }
echo "$opened" | masked
studio_line
stop
exit 0
