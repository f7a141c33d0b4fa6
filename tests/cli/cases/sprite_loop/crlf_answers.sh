# Answer lines may end in CR LF; the CR is no part of the answer (names open,
# numbers parse, a CR-only line is empty and ends the sprites). A last line
# ending in CR without LF is an ordinary answer.
printf 'abc' > a.bin
printf 'out.kpx\r\n#\r\n1\r\n2\r\na.bin\r\n1\r\n2\r\n3\r\n4\r\n\r\nmissing\r\n' | celbind -s
echo "== status $?"
ls
show_archive out.kpx
printf 'out.kpx\r\na.bin\r\n1\r\n2\r\n3\r\n4\r' | celbind -s
rc=$?
celbind-inspect list out.kpx | sed -n '4,$p'
exit $rc
