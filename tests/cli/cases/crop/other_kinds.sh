# -c on sound PCX files of the kinds that cannot be cropped (1, 2 or 4 bits
# in 1 plane, 16 colours in 4 planes, 8 bits in 4 planes, 24-bit): each is
# stored whole with "Can't crop non 8-bit image" and the run goes on, also
# in a shared archive. Such a file with its data cut short, or of another
# kind (8 bits in 2 planes), is refused and ends the run.
celbind-mkpcx a.pcx 6x5 --border 1
for kind in 1x1 2x1 4x1 1x4 8x4; do
  celbind-mkpcx "k$kind.pcx" 21x5 --kind "$kind" --border 1
done
celbind-mkpcx t.pcx 40x30 --depth 24
sprites() {
  local image=0
  for name in "$@"; do
    printf '%s\n0\n%d\n3\n4\n' "$name" "$image"
    image=$((image + 1))
  done
}
{
  printf '#\n1\n2\nout.kpx\n'
  sprites a.pcx k1x1.pcx k2x1.pcx k4x1.pcx k1x4.pcx k8x4.pcx t.pcx
} | celbind -c
celbind-inspect list out.kpx | sed -n '3,$p'
celbind-inspect verify out.kpx
sprite=1
for name in k1x1.pcx k2x1.pcx k4x1.pcx k1x4.pcx k8x4.pcx t.pcx; do
  stored_whole out.kpx $sprite $name
  sprite=$((sprite + 1))
done
echo "== cut short"
head -c $(($(wc -c <k4x1.pcx) - 1)) k4x1.pcx >cut.pcx
{ printf 'out.kpx\n'; sprites a.pcx cut.pcx a.pcx; } | celbind -c -s
echo "status $?"
celbind-inspect list out.kpx | sed -n '3,$p'
echo "== 8 bits in 2 planes"
{ head -c 65 t.pcx; printf '\002'; tail -c +67 t.pcx; } >planes2.pcx
{ printf 'out.kpx\n'; sprites planes2.pcx; } | celbind -c -s
rc=$?
exit $rc
