# check names the archive names the run could not create, creating nothing
# itself: a folder this user cannot write, a read-only archive file, a name
# longer than the system allows, as the run itself finds them. Access rights do not bind the superuser, so
# as root the checks run as the unprivileged user nobody. POSIX rights.
as_user() { "$@"; }
if [ "$(id -u)" = 0 ]; then
  chmod 755 .. && chmod 777 .
  as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; }
fi
celbind-mkpcx s.pcx 4x4 >/dev/null
mkdir locked
celbind-mkpcx locked/t.pcx 4x4 >/dev/null
chmod 444 locked/t.pcx
chmod 555 locked
printf 'keep' > held.kpx
chmod 444 held.kpx
long=$(printf 'n%.0s' $(seq 300)).kpx
for archive in locked/out.kpx held.kpx "$long" locked/t.pcx; do
  printf '%s\ns.pcx\n0\n0\n2\n3\n' "$archive" > answers.txt
  chmod 644 answers.txt
  as_user celbind-script check answers.txt | sed "s/$long/LONG.kpx/"
  echo "== status ${PIPESTATUS[0]}"
  as_user celbind -q < answers.txt | sed "s/$long/LONG.kpx/"
  echo "== the run: status ${PIPESTATUS[0]}"
done
ls locked
exists held.kpx
echo "== a folder that can be written"
printf 'new.kpx\ns.pcx\n0\n0\n2\n3\n' > answers.txt
as_user celbind-script check answers.txt | tail -n 1
rc=${PIPESTATUS[0]}
exists new.kpx
exit $rc
