# Answers as editors and tools leave them: lines ended by a lone CR (older
# editors) build the same archive as LF lines; a UTF-16 script with one
# byte appended (echo >> answers.txt) builds whole, with a note; U+0000 in
# UTF-16 with its byte-order mark is named as such; endless zero bytes stop
# the run at the first line, with no more memory than a line needs.
celbind-mkpcx s.pcx 3x2 >/dev/null
printf 'out.kpx\ns.pcx\n0\n1\n2\n3\n' > lf.txt
celbind -q < lf.txt
mv out.kpx lf.kpx
echo "== CR alone"
printf 'out.kpx\rs.pcx\r0\r1\r2\r3\r' | celbind -q
echo "== status $?"
cmp lf.kpx out.kpx && echo "the same archive as with LF"
rm out.kpx
echo "== UTF-16 and one byte more"
{ printf '\377\376'; iconv -f UTF-8 -t UTF-16LE lf.txt; echo; } | celbind -s
echo "== status $?"
cmp lf.kpx out.kpx && echo "the same archive as in UTF-8"
rm out.kpx
echo "== U+0000 in UTF-16 with its mark"
{ printf '\377\376'; printf 'out.kpx\ns.pcx\n0\n' | iconv -f UTF-8 -t UTF-16LE; printf '\0\0\n\0'; } | celbind -q
echo "== status $?"
exists out.kpx
echo "== endless zero bytes"
# A native program runs under a memory limit far below what a read to the
# end would need. The sanitizer build reserves more than that limit for its
# shadow memory, and the Windows build's emulator for itself: they go
# without (the unit tests bound the read there).
(
  program=$(command -v celbind)
  if head -c 4 "$program" | grep -q ELF && ! ldd "$program" 2>/dev/null | grep -q libasan; then
    ulimit -v 200000
  fi
  celbind -q < /dev/zero
)
rc=$?
echo "== status $rc"
exit $rc
