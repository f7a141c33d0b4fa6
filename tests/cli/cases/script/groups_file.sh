# The groups file round trip: new writes the groups it used (--write-groups;
# an action no line can name is left out, and said), never over a file
# with other names, and reads it back (--groups); view carries it in the
# page byte for byte and sheet heads its rows with it; view, sheet and anim
# refuse a line they cannot read, by its line.
run() {
  "$@" >out.txt 2>err.txt
  echo "== ${*:2} -> status $?"
  cat err.txt
}
mkdir fr sub
celbind-mkpcx fr/walk1.pcx 8x8 --border 1 >/dev/null
celbind-mkpcx fr/walk2.pcx 8x8 --border 2 >/dev/null
celbind-mkpcx fr/run_1.pcx 8x8 >/dev/null
celbind-mkpcx 'fr/look left 1.pcx' 8x8 >/dev/null
mkdir numbered
celbind-mkpcx numbered/7.pcx 8x8 >/dev/null
celbind-mkpcx numbered/hit1.pcx 8x8 >/dev/null
run celbind-script new --write-groups numbered.txt numbered
cat numbered.txt
run celbind-script new --write-groups groups.txt fr
cat groups.txt
grep '^; ' out.txt | grep -v 'left out'
echo "-- again: the same groups, the file stays"
run celbind-script new --write-groups groups.txt fr
echo "-- renamed by hand: kept, until given as --groups"
sed -i 's/^walk 2$/walk 10/' groups.txt
run celbind-script new --write-groups groups.txt fr
printf '; kept as it is\nrun d2 20\n' >>groups.txt
run celbind-script new --groups groups.txt --write-groups groups.txt fr
cp out.txt answers.txt
cat groups.txt
run celbind-script new --write-groups fr/walk1.pcx fr
run celbind-script new --write-groups sub fr
echo "-- the archive's page and sheet"
celbind -s <answers.txt >/dev/null
run celbind-inspect view --groups groups.txt fr.kpx fr.html
cat out.txt
tr -d '\n' <fr.html | sed -n 's/.*id="groups-data" data-name="\([^"]*\)">\([^<]*\)<\/script>.*/\1 \2/p' >block.txt
read -r name data <block.txt
echo "the page's groups file: $name, $(printf '%s' "$data" | base64 -d | cmp - groups.txt && echo "the same bytes")"
run celbind-inspect sheet --groups groups.txt fr.kpx fr.png
tail -n 1 out.txt
echo "-- refusals"
printf 'walk 10\r\nrun ten\r\n' >bad.txt
run celbind-inspect view --groups bad.txt fr.kpx bad.html
run celbind-inspect sheet --groups bad.txt fr.kpx bad.png
run celbind-inspect anim --groups bad.txt fr.kpx 10 bad.gif
run celbind-inspect sheet --groups missing.txt fr.kpx bad.png
printf 'walk1.pcx,80\nwalk,*,100,sideways\n' >bad.csv
run celbind-inspect view --groups groups.txt --timing bad.csv fr.kpx bad.html
printf 'walk1.pcx,80\n' >times.csv
run celbind-inspect view --timing times.csv fr.kpx bad.html
run celbind-inspect view --groups groups.txt fr.kpx groups.txt
run celbind-inspect view --force --groups groups.txt --timing times.csv fr.kpx times.csv
ls bad.* | tr '\n' ' '
echo
exit 0
