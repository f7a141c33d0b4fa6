# The sheet never writes through a link planted under its picture's name.
# Wine shows a POSIX link planted from outside as the file it points to: the
# name counts as taken (no --force: refused), and --force replaces the name
# itself, leaving the file behind it as it was.
celbind-mkpcx a.pcx 2x2 >/dev/null
printf 'out.kpx\na.pcx\n0\n0\n0\n0\n' | celbind -q >/dev/null
echo "outside, keep me" > outside.txt
ln -s outside.txt sheet.png
celbind-inspect sheet out.kpx sheet.png 2>&1
echo "exit $?"
cat outside.txt
celbind-inspect sheet --force out.kpx sheet.png
rc=$?
echo "exit $rc"
cat outside.txt
[ -L sheet.png ] && echo "sheet.png: still a link"
head -c 4 sheet.png | od -An -c
exit $rc
