# new refuses with one line a problem on standard error, status 2 and
# nothing on standard output; setting files may have CR LF line ends.
run() {
  celbind-script "$@" >out.txt 2>err.txt
  echo "== $* -> status $?, $(wc -c <out.txt) bytes out"
  cat err.txt
}
mkdir empty frames
run new empty
celbind-mkpcx frames/walk1.pcx 8x8 --border 1 >/dev/null
celbind-mkpcx frames/walk01.pcx 8x8 --border 2 --png indexed8 >/dev/null
run new frames
rm frames/walk01.pcx
celbind-mkpcx frames/run_2.pcx 8x8 >/dev/null
printf 'walk 10\r\nrun ten\r\n' > groups.txt
run new --groups groups.txt frames
printf 'walk 10\r\n' > groups.txt
celbind-mkpcx frames/kick.pcx 8x8 >/dev/null
run new --groups groups.txt frames
rm frames/kick.pcx
printf 'name,x,y\r\nwalk1.pcx,4,x\r\n' > axes.csv
run new --axes axes.csv frames
printf 'walk1.pcx,4,8\r\nwalk2.pcx,4,8\r\n7,7,1,1\r\n' > axes.csv
run new --axes axes.csv frames
run new frames extra
run check
run make frames
printf 'walk 10\r\n; runs\r\nrun 11\r\n' > groups.txt
printf 'name,x,y\r\nwalk1.pcx,4,8\r\n' > axes.csv
celbind-script new --shared --groups groups.txt --axes axes.csv --archive hero.kpx frames
rc=$?
echo "== status $rc"
exit $rc
