# A file that is neither an archive nor the zero placeholder of an unfinished
# one is refused by every command (status 2, one line on standard error)
# instead of being listed as noise. What a failed run leaves, and the
# placeholder cut short, are still taken as unfinished archives.
celbind-mkpcx sprite.pcx 8x8 >/dev/null
printf 'hello' > short.txt
head -c 100 /dev/zero > zeros.bin
printf 'out.kpx\nsprite.pcx\n0\n0\n0\n0\nmissing.pcx\n' | celbind -s >/dev/null
for file in sprite.pcx short.txt; do
  for command in "list" "list --csv" "verify" "extract" "sheet"; do
    case $command in extract) target=out ;; sheet) target=sheet.png ;; *) target= ;; esac
    # shellcheck disable=SC2086
    celbind-inspect $command $file $target 2>&1
    echo "$command $file: status $?"
  done
done
exists out
exists sheet.png
celbind-inspect verify zeros.bin
echo "verify zeros.bin: status $?"
celbind-inspect verify out.kpx
rc=$?
echo "verify out.kpx: status $rc"
exit $rc
