# The file table grows without limit: 8193 distinct files are stored, and the
# last one answered again links to its own sprite.
mkdir f
ln -s f F
for i in $(seq 0 8192); do printf '%d' "$i" > f/$i; done
{
  echo out.kpx
  for i in $(seq 0 8192); do printf 'f/%d\n0\n%d\n0\n0\n' "$i" "$i"; done
  printf 'F/8192\n0\n0\n0\n0\nf/8192\n1\n0\n0\n0\n'
} | celbind -s
rc=$?
celbind-inspect list out.kpx | sed -n '2p;$p'
celbind-inspect list out.kpx | tail -3 | head -2 | cut -c1-80
exit $rc
