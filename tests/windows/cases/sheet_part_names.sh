# A sheet too tall for one picture continues in numbered parts beside OUT:
# on Windows '\' separates folders as '/' does, so the number goes into the
# last component, never into a dotted folder's name, and a folder named as
# that wrong part would be (pics-1.d) receives nothing.
celbind-mkpcx a.pcx 4x1000 >/dev/null
{
  printf 'a.kpx\n'
  for group in $(seq 0 39); do printf 'a.pcx\n%d\n0\n0\n0\n' "$group"; done
} | celbind -q >/dev/null
mkdir pics.d pics-1.d
for out in 'pics.d\sheet' 'pics.d\sheet.png' 'pics.d/sub.x\tall'; do
  mkdir -p pics.d/sub.x
  celbind-inspect sheet --scale 1 a.kpx "$out"
  echo "exit $?"
done
echo "== in pics.d:"
(cd pics.d && find . -type f | LC_ALL=C sort)
echo "== in pics-1.d: $(ls -A pics-1.d | wc -l) files"
exit 0
