# check names each slip of a hand-written script by its line and ends with
# status 1; the run's own options count (-p here); the archive's name is
# never created or emptied, and a clean script ends with status 0.
celbind-mkpcx stand.pcx 8x8 --border 1 >/dev/null
celbind-mkpcx walk1.pcx 8x8 --border 2 >/dev/null
mkdir frames
printf 'keep' > out.kpx
cat > answers.txt <<'ANSWERS'
; a character
out.kpx
stand.pcx
0
0
4
7
walk1.pcx
2O
70000
1.5
0x10

walk1.pcx
1
1
4
7
ANSWERS
celbind-script check -p answers.txt
echo "== status $?"
exists out.kpx
echo "== a forgotten line, then a folder, with CR LF line ends"
printf 'out.kpx\r\nstand.pcx\r\n0\r\n0\r\n4\r\n7\r\nwalk1.pcx\r\n0\r\n0\r\n4\r\nframes\r\n0\r\n1\r\n4\r\n7\r\nframes\r\n0\r\n2\r\n4\r\n7\r\n' > crlf.txt
celbind-script check crlf.txt
echo "== status $?"
echo "== a folder as a graphic file"
printf 'out.kpx\nframes\n0\n0\n4\n7\n' > folder.txt
celbind-script check folder.txt
echo "== status $?"
echo "== a menu without its answers"
printf '#\nout.kpx\n1\n2\nstand.pcx\n0\n0\n4\n7\n' > menu.txt
celbind-script check menu.txt
echo "== status $?"
echo "== a last block cut short"
printf 'out.kpx\nstand.pcx\n0\n0\n4\n7\nwalk1.pcx\n0\n1\n4' > cut.txt
celbind-script check cut.txt | tail -n 1
celbind-script check cut.txt | head -n 1
echo "== answers that are not there"
celbind-script check missing.txt 2>&1
echo "== status $?"
echo "== a name from a script saved as ANSI (Windows-1252), then the run on it"
printf 'ansi.kpx\nvol \351 1.pcx\n0\n0\n4\n7\n' > ansi.txt
celbind-script check ansi.txt | cat -v
celbind -q < ansi.txt | cat -v
echo "== a clean script"
printf 'out.kpx\nstand.pcx\n0\n0\n4\n7\n; done\n\n' > good.txt
celbind-script check good.txt
rc=$?
echo "== status $rc"
exists out.kpx
exit $rc
