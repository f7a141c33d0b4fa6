# With the answers from a pipe, the files they name next are cropped ahead
# on a second thread. A file written again after that (in place, its length
# kept: the run has it open from its name on), before its sprite's numbers
# come, is stored as it is then: the crop made from its old bytes is not
# used. new-c.pcx is the same length as c.pcx, with other bytes.
celbind-mkpcx a.pcx 20x10 --border 2 --seed 1
celbind-mkpcx b.pcx 20x10 --border 3 --seed 2
celbind-mkpcx c.pcx 30x20 --border 5 --seed 3
celbind-mkpcx new-c.pcx 30x20 --border 5 --seed 3 --palette-seed 9
# The second thread works ahead whatever the machine's cores.
export CELBIND_WORK_AHEAD=on
start_celbind -c
answer out.kpx a.pcx 0 0 0 0 b.pcx 0 1 0 0 c.pcx
# The third group prompt: the run holds c.pcx's name and waits for its
# numbers, long after c.pcx was named. Without it the file would be
# written again at no known point, and the case would show nothing: it
# fails instead.
tries=0
until [ "$(grep -o 'Group no:' .celbind.out | wc -l)" -ge 3 ]; do
  tries=$((tries + 1))
  if [ $tries -gt 3000 ]; then
    echo "the third group prompt never came"
    exit 1
  fi
  sleep 0.01
done
cat new-c.pcx >c.pcx
answer 0 2 0 0 ""
finish_celbind
rc=$?
show_archive out.kpx
celbind -c <<'ANSWERS' >/dev/null
alone.kpx
new-c.pcx
0
2
0
0
ANSWERS
echo "the same bytes as new-c.pcx cropped alone:" \
  "$(celbind-inspect list out.kpx | awk '$1 == 2 { print $NF }')" \
  "$(celbind-inspect list alone.kpx | awk '$1 == 0 { print $NF }')"
exit $rc
