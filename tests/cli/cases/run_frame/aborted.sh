# An empty first answer, or no answer at all, aborts the run with status 0 at
# every quiet level and creates no file; comment lines before do not matter.
for args in "" "-q" "-s"; do
  echo "== celbind $args, empty answer"
  printf '\nout.kpx\n' | celbind $args
  echo "== status $?"
done
echo "== no input at all"
celbind </dev/null
echo "== status $?"
echo "== comment lines, then the end of input"
printf '; only a remark\n;another\n' | celbind
rc=$?
echo "== status $rc"
ls
exit $rc
