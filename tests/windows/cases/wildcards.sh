# cmd hands a program its arguments as typed, wildcards and all: the
# programs expand them as Windows programs do, in the folder as written,
# with its backslashes; a pattern that matches nothing stays as typed and
# is named as missing. Through cmd itself too.
mkdir art
for i in 1 2 3; do celbind-mkpcx art/walk$i.pcx 8x8 --border $i --palette-seed $i >/dev/null; done
celbind-mkpcx art/stand.png 8x8 --png rgba >/dev/null
printf 'notes' > art/notes.txt
celbind-script unify 'art\walk*.pcx' out
echo "== status $?"
ls out
celbind-script unify 'art\*.gif' out2 2>&1
echo "== status $?"
windows-cmd /c 'celbind-script unify --force art\*.pcx art\*.png out' </dev/null
echo "== status $?"
ls out
celbind-inspect list 'out\*.kpx' 2>&1
rc=$?
echo "== status $rc"
exit $rc
