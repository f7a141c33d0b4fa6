# --open hands the address to xdg-open without waiting for the browser;
# where xdg-open cannot be run at all, the studio says so (the address is
# on its first line) and goes on serving. Every wait is for a line the
# studio or the stand-in browser writes (bounded by `read -t`), never a
# sleep.
studio_bin=$(command -v celbind-studio)
mkdir hero bin
celbind-mkpcx hero/walk1.pcx 8x8 --border 1 >/dev/null
mkfifo .opened
printf '#!/bin/sh\necho "opened $1" >%s/.opened\n' "$PWD" >bin/xdg-open
chmod +x bin/xdg-open

run() {
  env PATH="$1" "$studio_bin" hero --open >.out 2>.err &
  studio=$!
  rm -f .lines
  mkfifo .lines
  tail -n +1 -f .out >.lines &
  follower=$!
  exec 3<.lines
}
stop() {
  kill -INT "$studio"
  wait "$studio"
  echo "== status $?"
  kill "$follower"
  exec 3<&-
  sed -E 's/:[0-9]+\//:PORT\//; s/token=[0-9a-f]{32}/token=TOKEN/' .err
}
next_line() {
  read -r -t 60 line <&3 || { echo "no line from the studio"; kill -INT "$studio"; kill "$follower"; exit 1; }
  echo "$line" | sed -E 's/[0-9]+ ms/N ms/; s/:[0-9]+\//:PORT\//; s/token=[0-9a-f]{32}$/token=TOKEN/'
}

echo "== no xdg-open"
run /nonexistent
next_line
next_line
stop

echo "== a browser"
run "$PWD/bin"
next_line
read -r -t 60 opened <.opened || { echo "no browser opened"; exit 1; }
echo "$opened" | sed -E 's/:[0-9]+\//:PORT\//; s/token=[0-9a-f]{32}/token=TOKEN/'
next_line
stop
exit 0
