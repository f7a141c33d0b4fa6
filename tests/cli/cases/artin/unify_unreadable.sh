# A frame in a source folder that cannot be opened is named, every one of
# them, and nothing is written: a palette made without its colours would
# fail that frame later. With --force the earlier output stays as it was.
# Access rights do not bind the superuser, so as root unify runs as the
# unprivileged user nobody. POSIX rights (Windows: tests/windows/cases/held_files.sh).
as_user() { "$@"; }
if [ "$(id -u)" = 0 ]; then
  chmod 755 .. && chmod 777 .
  as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; }
fi
mkdir art
for i in 1 2 3 4; do celbind-mkpcx art/walk$i.pcx 8x8 --border $i --palette-seed $i >/dev/null; done
chmod 644 art/*.pcx
as_user celbind-script unify art out
echo "status $?"
chmod 000 art/walk2.pcx art/walk4.pcx
as_user celbind-script unify art out2 2>&1
echo "status $?"
exists out2
as_user celbind-script unify --force art out 2>&1
rc=$?
echo "status $rc"
ls out
exit $rc
