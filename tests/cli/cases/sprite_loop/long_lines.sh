# One line is one answer whatever its length: long comment, menu and number
# lines are never split into further answers.
printf 'abc' > a.bin
long() { printf "$1"; printf '%*s' "$2" '' | tr ' ' "$3"; printf '\n'; }
{
  echo out.kpx
  long '#' 700 x
  long '1' 700 2
  long '2' 700 1
  long ';' 900 1
  echo a.bin
  long ';' 600 5
  long '' 1000 0 | sed 's/$/7/'
  long '8' 600 ' '
  long '9 ' 600 z
  echo 10
} | celbind -s
rc=$?
celbind-inspect list out.kpx | sed -n '2,$p'
exit $rc
