# Output that cannot be written (a full disk) is trouble, status 2, with one
# line saying why; every command checks it, however little it printed.
celbind-mkpcx a.pcx 8x8 >/dev/null
printf 'a.kpx\na.pcx\n0\n0\n0\n0\na.pcx\n0\n1\n0\n0\n' | celbind -s >/dev/null
for command in "list a.kpx" "list --csv a.kpx" "verify a.kpx" "extract a.kpx out"; do
  # shellcheck disable=SC2086
  celbind-inspect $command >/dev/full 2>err.txt
  rc=$?
  echo "$command: status $rc"
  cat err.txt
done
exit $rc
