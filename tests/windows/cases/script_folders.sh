# Windows folders written with backslashes: new takes the folder as given
# (a trailing backslash, a .\ in front), the script it prints names the
# frames through it, checks clean and builds; a check names a folder given
# with backslashes as no graphic file.
mkdir -p frames/sub
celbind-mkpcx frames/walk1.pcx 8x8 --border 1 >/dev/null
celbind-mkpcx frames/walk2.pcx 8x8 --border 2 >/dev/null
celbind-script new 'frames\' > a.txt
echo "== status $?"
cat a.txt
celbind-script new '.\frames' > b.txt
echo "== status $?"
grep -v '^;' b.txt
celbind-script check b.txt | tail -n 1
celbind -q < b.txt
rc=$?
celbind-inspect list frames.kpx | cut -c1-56
printf 'out.kpx\r\nframes\\sub\r\n0\r\n0\r\n4\r\n7\r\n' > c.txt
celbind-script check c.txt
echo "== status $?"
exit $rc
