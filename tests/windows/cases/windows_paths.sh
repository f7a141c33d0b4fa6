# Folders as Windows users give them: a full path with its drive and
# backslashes, and one past 260 characters. new writes every name in the
# folder's own style (never Z:\...\frames/walk1.pcx), the script checks
# clean and builds with -f, linking the duplicate by its content; a folder
# deeper than 260 characters is listed and read like any other, never taken
# for an empty one. An archive's name with a step longer than Windows
# takes is named by check, as the run finds it.
mkdir frames
celbind-mkpcx frames/walk1.pcx 8x8 --border 1 >/dev/null
celbind-mkpcx frames/walk2.pcx 8x8 --border 2 >/dev/null
cp frames/walk1.pcx frames/walk3.pcx
full=$(printf 'Z:%s\\frames' "$PWD" | tr / '\\')
celbind-script new "$full" > a.txt
echo "== status $?"
grep -v '^;' a.txt | sed "s|$(printf '%s' "$PWD" | tr / '\\' | sed 's/\\/\\\\/g')|HERE|"
celbind-script check -f a.txt | tail -n 1
celbind -q -f < a.txt
rc=$?
celbind-inspect list frames.kpx | cut -c1-56
deep=d$(printf '%0100d' 0)/e$(printf '%0100d' 0)/f$(printf '%0100d' 0)/frames
mkdir -p "$deep"
cp frames/walk*.pcx "$deep/"
length=$(printf 'Z:%s\\%s' "$PWD" "$deep" | wc -c)
[ "$length" -gt 300 ] && echo "== a folder of more than 300 characters"
celbind-script new "$deep" | grep -c '\.pcx$'
celbind-script unify "$deep" "$deep/../unified" | sed "s|$deep|DEEP|"
ls "$deep/../unified"
echo "== a name longer than the system allows"
long=$(printf 'n%.0s' $(seq 300)).kpx
printf '%s\nframes\\walk1.pcx\n0\n0\n4\n6\n' "$long" > long.txt
celbind-script check long.txt | sed "s/$long/LONG.kpx/"
echo "== status ${PIPESTATUS[0]}"
celbind -q < long.txt | sed "s/$long/LONG.kpx/"
echo "== the run: status ${PIPESTATUS[0]}"
exit $rc
