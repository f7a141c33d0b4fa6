# The group register grows without limit: 4097 distinct groups, one file
# linked by name after the first.
printf 'abc' > a.bin
{
  echo out.kpx
  for g in $(seq 0 4096); do printf 'a.bin\n%d\n0\n0\n0\n' "$g"; done
} | celbind -s
rc=$?
echo "length: $(wc -c < out.kpx)"
celbind-inspect list out.kpx | sed -n '2p;$p'
exit $rc
