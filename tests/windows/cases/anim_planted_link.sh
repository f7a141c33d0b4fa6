# anim never writes through a link planted under its GIF's name. Wine shows
# a POSIX link planted from outside as the file it points to: the name
# counts as taken (no --force: refused), and --force replaces the name
# itself, leaving the file behind it as it was.
celbind-mkpcx a.pcx 2x2 >/dev/null
printf 'out.kpx\na.pcx\n0\n0\n0\n0\n' | celbind -q >/dev/null
echo "outside, keep me" > outside.txt
ln -s outside.txt walk.gif
celbind-inspect anim out.kpx 0 walk.gif 2>&1
echo "exit $?"
cat outside.txt
celbind-inspect anim --force out.kpx 0 walk.gif
rc=$?
echo "exit $rc"
cat outside.txt
[ -L walk.gif ] && echo "walk.gif: still a link"
head -c 6 walk.gif; echo
exit $rc
