# A setting file that is a named pipe or a device is refused unread: a pipe
# would wait for ever for a writer, /dev/zero never end. POSIX names.
mkdir fr
celbind-mkpcx fr/walk1.pcx 8x8 --border 1 >/dev/null
mkfifo groups.pipe
celbind-script new --groups groups.pipe fr 2>&1
echo "== status $?"
celbind-script new --axes /dev/zero fr 2>&1
rc=$?
echo "== status $rc"
exit $rc
