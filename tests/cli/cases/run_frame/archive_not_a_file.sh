# An existing archive name that is neither a regular file nor a character
# device is refused at once, without blocking and without touching it: a
# FIFO (which would block the run once its pipe is full) and a folder.
# Character devices are written as before.
printf 'abc' > a.bin
mkfifo pipe
mkdir folder
for name in pipe folder; do
  echo "== $name"
  timeout 10 celbind -q <<ANSWERS
$name
a.bin
0
0
0
0
ANSWERS
  rc=$?
  echo "== status $rc"
done
ls -F
echo "== /dev/null"
celbind -q <<'ANSWERS'
/dev/null
a.bin
0
0
0
0
ANSWERS
echo "== status $?"
exit $rc
