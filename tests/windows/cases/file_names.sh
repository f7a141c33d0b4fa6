# Windows file names differ from Linux ones by nature: letters in another
# case name the same file, trailing blanks and dots are dropped, NUL is the
# null device in every folder, and a name is UTF-8 (the manifest's code
# page) or names nothing.
celbind-mkpcx a.pcx 2x2 >/dev/null
celbind-mkpcx "$(printf 'caf\303\251.pcx')" 3x3 >/dev/null
{
  printf 'out.kpx  \n'
  printf 'A.PCX\n0\n0\n0\n0\n'
  printf 'a.pcx \n0\n1\n0\n0\n'
  printf 'a.pcx.\n0\n2\n0\n0\n'
  printf 'caf\303\251.pcx\n0\n3\n0\n0\n'
  printf 'CAF\303\251.PCX\n0\n4\n0\n0\n'
} | celbind -q
rc=$?
echo "== files:"
ls -1 | LC_ALL=C sort | cat -v
celbind-inspect list out.kpx | cut -c1-80
echo "== a Latin-1 name is no Windows name:"
printf 'x.kpx\ncaf\351.pcx\n0\n0\n0\n0\n' | celbind -q | cat -v
echo "== the archive NUL is the null device:"
printf 'NUL\na.pcx\n0\n0\n0\n0\n' | celbind -q
echo "exit $?"
echo "== a graphic file NUL is the null device, no regular file:"
printf 'y.kpx\nNUL\n0\n0\n0\n0\n' | celbind -q
echo "exit $?"
ls -1 | LC_ALL=C sort | cat -v
exit $rc
