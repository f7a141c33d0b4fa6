# A menu answer whose first byte is NUL is no text: a zero byte in a line is
# what UTF-16 without its byte-order mark gives, so the run stops there with
# a line that says so, before the archive is made.
printf 'abc' > a.bin
printf '#\n\0001\n1\n\0002\n2\nout.kpx\n#\n\0001\n1\n\0001\n2\na.bin\n0\n0\n0\n0\n' | celbind -s
rc=$?
exists out.kpx
exit $rc
