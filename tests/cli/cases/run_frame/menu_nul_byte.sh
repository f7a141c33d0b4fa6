# A menu answer whose first byte is NUL is an answer like any other that is
# not an accepted choice: passed over, not taken as the end of the input.
printf 'abc' > a.bin
printf '#\n\0001\n1\n\0002\n2\nout.kpx\n#\n\0001\n1\n\0001\n2\na.bin\n0\n0\n0\n0\n' | celbind -s
rc=$?
exists out.kpx
celbind-inspect list out.kpx | sed -n '2,$p'
exit $rc
