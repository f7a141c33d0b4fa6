# Extract never writes through a link planted under one of its output names.
# Wine shows a POSIX link planted from outside as the file it points to, so
# this checks the Windows means that hold there too: the name counts as taken
# (no --force: refused), and --force replaces the name itself, never the
# file behind it.
celbind-mkpcx a.pcx 2x2 >/dev/null
printf 'out.kpx\na.pcx\n0\n0\n0\n0\n' | celbind -q >/dev/null
mkdir x
echo "outside, keep me" > outside.txt
ln -s ../outside.txt x/sprite-0000.pcx
celbind-inspect extract out.kpx x
echo "exit $?"
cat outside.txt
celbind-inspect extract --force out.kpx x
rc=$?
echo "exit $rc"
cat outside.txt
exists x/sprite-0000.pcx
[ -L x/sprite-0000.pcx ] && echo "x/sprite-0000.pcx: still a link"
exit $rc
