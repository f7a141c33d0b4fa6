# new on a folder as file systems leave it: two frames whose names differ
# only by case both get stored (the later answers "don't link this file"),
# and check names such a link in a hand-made script; links to nothing,
# loops of links and named pipes are named as left out; frames readers of
# 8-bit archives cannot show are named on standard error and in the script;
# an archive that is a frame under another name (a hard link) is refused.
# POSIX names: case-sensitive, with links and pipes.
mkdir fr
celbind-mkpcx fr/Walk1.pcx 8x8 --border 1 >/dev/null
celbind-mkpcx fr/walk1.pcx 8x8 --border 2 >/dev/null
celbind-mkpcx fr/walk2.pcx 8x8 --depth 24 >/dev/null
ln -s nowhere.pcx fr/gone.pcx
ln -s loop2.pcx fr/loop1.pcx
ln -s loop1.pcx fr/loop2.pcx
mkfifo fr/pipe.pcx
echo sketch > fr/notes.txt
celbind-script new fr > answers.txt 2> err.txt
echo "== new: status $?"
cat err.txt
cat answers.txt
celbind-script check answers.txt | tail -n 1
celbind -q < answers.txt
celbind-inspect list fr.kpx | sed -n '3,6p' | cut -c1-62
echo "== the same names without the menu"
printf 'fr.kpx\nfr/Walk1.pcx\n0\n1\n4\n7\nfr/walk1.pcx\n0\n2\n4\n7\n' > plain.txt
celbind-script check plain.txt
echo "== status $?"
echo "== an archive that is a frame under another name"
ln fr/walk2.pcx hard.kpx
celbind-script new --archive hard.kpx fr 2>&1
rc=$?
echo "== status $rc"
exit $rc
