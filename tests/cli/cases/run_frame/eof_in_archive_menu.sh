# The end of input inside the archive options menu counts as the end of input
# at the name prompt: "Aborted." with status 0 and no file, at every level.
echo "== in the first menu"
printf '#\n;x\n 1\n' | celbind
echo "== status $?"
echo "== in the palette type menu, quiet"
printf '#\n1\n3\n' | celbind -q
echo "== status $?"
echo "== after a complete menu"
printf '#\n1\n2\n' | celbind -s
rc=$?
echo "== status $rc"
ls
exit $rc
