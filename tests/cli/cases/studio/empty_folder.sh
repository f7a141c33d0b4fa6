# celbind-studio on a folder with no frame yet (a character just begun):
# the failed build says no archive was written (there is none to keep),
# the first frame saved builds it, counted as one frame. Every wait is for
# a line the studio prints (bounded by `read -t`), never a sleep.
mkdir hero
celbind-studio hero >.out 2>.err &
studio=$!
mkfifo .lines
tail -n +1 -f .out >.lines &
follower=$!
exec 3<.lines
stop() { pkill -INT -P "$studio" 2>/dev/null || kill -INT "$studio"; }
next_line() {
  read -r -t 60 line <&3 || { echo "no line from the studio"; stop; kill "$follower"; exit 1; }
  echo "$line" | sed -E 's/[0-9]+ ms/N ms/; s/:[0-9]+\//:PORT\//; s/token=[0-9a-f]{32}$/token=TOKEN/'
}
next_line
next_line
next_line
celbind-mkpcx hero/walk1.pcx 8x8 --border 1 >/dev/null
next_line
stop
next_line
wait "$studio"
rc=$?
kill "$follower"
echo "== status $rc"
exit $rc
