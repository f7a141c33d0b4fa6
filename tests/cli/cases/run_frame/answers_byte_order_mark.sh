# An answer script saved as "UTF-8 with BOM": the three bytes EF BB BF at the
# very start of the input are no part of the first answer, whether it is the
# archive's name or a comment; the same bytes later in the input (two
# scripts joined) end the run with a line that names the mark.
printf 'abc' > a.bin
printf '\357\273\277out.kpx\r\na.bin\r\n0\r\n0\r\n0\r\n0\r\n' | celbind -q
echo "status $?"
exists out.kpx
printf '\357\273\277; my sprites\r\nsecond.kpx\r\na.bin\r\n7\r\n8\r\n0\r\n0\r\n' | celbind -q
echo "status $?"
exists second.kpx
celbind-inspect list second.kpx | sed -n '4p'
printf 'third.kpx\n\357\273\277a.bin\n' | celbind -q
rc=$?
ls
exit $rc
