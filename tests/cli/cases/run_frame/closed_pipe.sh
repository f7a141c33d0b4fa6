# Standard output is a pipe nobody reads any more (`celbind < answers | head`
# once head has ended): the run ignores the broken pipe's signal, finishes
# the archive, says so on standard error and exits 1, whether or not the
# caller ignored the signal itself.
celbind-mkpcx a.pcx 8x6 >/dev/null
celbind-mkpcx b.pcx 4x4 --seed 2 >/dev/null
# A pipe whose only reader is closed before celbind starts: its first write
# fails at once, with no race against a reader that is still ending.
mkfifo pipe
exec 3<>pipe 4>pipe 3<&-
trap - PIPE
celbind >&4 <<'ANSWERS'
out.kpx
a.pcx
0
0
0
0
b.pcx
1
0
0
0
ANSWERS
rc=$?
exec 4>&-
echo "status $rc"
celbind-inspect list out.kpx
exit $rc
