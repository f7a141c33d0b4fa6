# new's setting files: a UTF-8 byte-order mark at the start is dropped; a
# file that is not a regular file, or larger than 1 MiB, is refused unread;
# --axes takes group,image,x,y rows as celbind-inspect axes prints them
# (heading optional) beside name,x,y rows, so a fix made in the viewer page
# survives a script made again from the folder.
run() {
  celbind-script "$@" >out.txt 2>err.txt
  echo "== $* -> status $?"
  cat err.txt
  grep -v '^;' out.txt | tr '\n' ' '
  echo
}
mkdir fr sub
celbind-mkpcx fr/walk1.pcx 8x8 --border 1 >/dev/null
celbind-mkpcx fr/walk2.pcx 8x8 --border 2 >/dev/null
celbind-mkpcx fr/run_1.pcx 8x8 >/dev/null
printf '\357\273\277walk 4\r\nrun 5\r\n' > groups.txt
printf '\357\273\277name,x,y\r\nwalk2.pcx,1,2\r\n' > axes.csv
run new --groups groups.txt --axes axes.csv fr
printf 'group,image,x,y\n4,1,-3,9\n5,1,10,11\n' > axes.csv
run new --groups groups.txt --axes axes.csv fr
printf '4,2,7,7\nwalk1.pcx,1,1\n' > axes.csv
run new --groups groups.txt --axes axes.csv fr
printf 'walk1.pcx,1,1\n4,1,7,7\n' > axes.csv
run new --groups groups.txt --axes axes.csv fr
printf '4,1,7,7\n4,9,7,7\n' > axes.csv
run new --groups groups.txt --axes axes.csv fr
printf '4,1,7,7,0\n' > axes.csv
run new --groups groups.txt --axes axes.csv fr
printf '4,1,7,7\n4,1,8,8\n' > axes.csv
run new --groups groups.txt --axes axes.csv fr
run new --groups sub fr
head -c 1048577 /dev/zero > big.txt
run new --axes big.txt fr
head -c 1048576 /dev/zero | tr '\0' ' ' > edge.txt
run new --axes edge.txt fr
exit 0
