# A file another program holds open, letting no one else at it (an image
# editor, say), is named as in use by another program: check names the
# archive's name before the run would fail on it, the run says why it cannot
# create it, unify names the frame and writes nothing, and the inspector
# names the archive it cannot open. celbind-hold-file holds the file until
# its input ends, and says so once it holds it.
hold() {
  rm -f .hold .held
  mkfifo .hold
  celbind-hold-file "$1" <.hold >.held &
  held_pid=$!
  exec 4>.hold
  local tries=0
  until grep -q '^holding' .held 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -le 6000 ] || { echo "celbind-hold-file never held $1"; return 1; }
    sleep 0.01
  done
}
release() {
  exec 4>&-
  wait "$held_pid"
}
mkdir art
for i in 1 2 3; do celbind-mkpcx art/walk$i.pcx 8x8 --border $i --palette-seed $i >/dev/null; done
printf 'out.kpx\nart/walk1.pcx\n0\n0\n4\n7\n' > answers.txt
celbind -q < answers.txt >/dev/null
echo "== the archive's name held by another program"
hold out.kpx
celbind-script check answers.txt
echo "== status $?"
celbind -q < answers.txt
echo "== the run: status $?"
celbind-inspect list out.kpx 2>&1
echo "== list: status $?"
release
echo "== a frame held by another program"
hold 'art\walk2.pcx'
celbind-script unify art unified 2>&1
echo "== status $?"
exists unified
release
celbind-script unify art unified | tail -n 1
rc=${PIPESTATUS[0]}
exists unified/walk2.pcx
exit $rc
