# The archive's name is used exactly as typed, blanks included; so is a
# graphic file's name.
printf 'abc' > ' a.bin'
printf 'out.kpx  \n a.bin\n0\n0\n0\n0\n' | celbind -q
rc=$?
ls -1 | sed 's/^/[/; s/$/]/'
celbind-inspect list 'out.kpx  ' | sed -n '2p;$p'
exit $rc
