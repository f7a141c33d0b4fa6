# celbind-inspect view: the page it writes (the archive deflated, as base64
# in a data block, the name escaped; names with <, > or " are in the browser tests, as
# Windows has no such names), its refusals (exit 2, one line), --force, and
# an archive too large for one page.
celbind-mkpcx a.pcx 8x6 --seed 2 >/dev/null
celbind -s <<'ANSWERS' >/dev/null
out.kpx
a.pcx
3
1
4
5
ANSWERS
rc=$?
celbind-inspect view out.kpx page.html
echo "exit $?"
grep -o '<script type="application/octet-stream"[^>]*>' page.html
# The deflated bytes come back whole in the unit tests and the browser
# tests; here, the block holds base64 text only.
block=$(grep -o 'id="archive-data"[^>]*>[^<]*' page.html | sed 's/^[^>]*>//')
[ -n "$block" ] && [ -z "$(printf '%s' "$block" | tr -d 'A-Za-z0-9+/=')" ] && echo "the data block holds base64 text"
cp out.kpx "Tom & Jerry's.kpx"
celbind-inspect view "Tom & Jerry's.kpx" named.html
grep -o 'data-name="[^"]*"' named.html
echo "-- again, without --force"
celbind-inspect view out.kpx page.html 2>&1
echo "exit $?"
echo "-- with --force"
celbind-inspect view --force out.kpx page.html
echo "exit $?"
echo "-- with --force over a planted link: the link is replaced, its target kept"
printf 'keep me' > victim.txt
ln -s victim.txt link.html
celbind-inspect view --force out.kpx link.html
cat victim.txt; echo
[ -L link.html ] && echo "link.html: still a link" || echo "link.html: a file of its own"
echo "-- the archive itself, a folder, not an archive, bad usage"
celbind-inspect view --force out.kpx out.kpx 2>&1
echo "exit $?"
mkdir folder
celbind-inspect view --force out.kpx folder 2>&1
echo "exit $?"
printf 'not an archive' > text.kpx
celbind-inspect view text.kpx text.html 2>&1
echo "exit $?"
exists text.html
celbind-inspect view out.kpx 2>&1
echo "exit $?"
echo "-- larger than 256 MiB"
head -c 512 out.kpx > big.kpx
truncate -s 268435457 big.kpx
celbind-inspect view big.kpx big.html 2>&1
echo "exit $?"
exists big.html
exit $rc
