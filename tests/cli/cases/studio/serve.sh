# celbind-studio on a folder of frames, on loopback: its address (with a
# 128-bit token) comes first; the page, and the state with the token; a
# frame added, the build it brings and the state that says so; a second
# studio on the folder refused; Ctrl+C ends it cleanly. On Windows the same
# runs under the emulator. Every wait is for a line the studio prints
# (bounded by `read -t`), never a sleep.
mkdir hero
celbind-mkpcx hero/walk1.pcx 8x8 --border 1 >/dev/null
celbind-mkpcx hero/walk2.pcx 8x8 --border 2 >/dev/null
# Its output goes to a file (under the emulator a pipe would be held back
# until it ends), followed line by line through a pipe.
celbind-studio hero >.out 2>.err &
studio=$!
mkfifo .lines
tail -n +1 -f .out >.lines &
follower=$!
exec 3<.lines
# Ctrl+C: under the emulator the program is the wrapper's child.
stop() { pkill -INT -P "$studio" 2>/dev/null || kill -INT "$studio"; }
next_line() {
  read -r -t 60 line <&3 || { echo "no line from the studio"; stop; kill "$follower"; exit 1; }
  echo "$line" | sed -E 's/[0-9]+ ms/N ms/; s/:[0-9]+\//:PORT\//; s/token=[0-9a-f]{32}$/token=TOKEN/'
}
next_line
address=$(echo "$line" | sed 's/?token=.*//')
token=${line##*token=}
next_line
curl -s -o page.html -w 'page: %{http_code} %{content_type}\n' "$address"
grep -c 'EventSource' page.html
curl -s -w 'no token: %{http_code}\n' -o /dev/null "${address}state"
curl -s "${address}state?token=$token" | grep -o '"archive":[0-9]*,\|"frames":[0-9]*\|"ok":[a-z]*' | tr -d ','
celbind-mkpcx hero/walk3.pcx 8x8 --border 3 >/dev/null
next_line
curl -s "${address}state?token=$token" | grep -o '"archive":[0-9]*,\|"frames":[0-9]*\|"ok":[a-z]*' | tr -d ','
celbind-studio hero 2>&1 | sed -E 's/:[0-9]+\//:PORT\//'
echo "== second studio: status ${PIPESTATUS[0]}"
stop
next_line
wait "$studio"
rc=$?
kill "$follower"
echo "== status $rc"
celbind-inspect list hero.kpx | tail -n 3
exit $rc
