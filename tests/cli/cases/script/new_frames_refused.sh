# new refuses an archive that is one of the frames, however it is spelled
# (the run would empty that frame), and names every frame it cannot read,
# all at once, one line each; a frame readers of 8-bit archives cannot show
# is named on standard error and in the script's notes, and the script is
# still written.
mkdir fr
celbind-mkpcx fr/walk1.pcx 8x8 --border 1 >/dev/null
celbind-mkpcx fr/walk2.pcx 8x8 --kind 1x4 >/dev/null
celbind-script new fr > answers.txt
echo "== status $?"
grep '^;' answers.txt
for name in fr/walk2.pcx fr/../fr/walk1.pcx; do
  celbind-script new --archive $name fr 2>&1
  echo "== status $?"
done
exists fr/walk1.pcx
celbind-mkpcx fr/walk3.png 8x8 --png rgba --damage truncated >/dev/null
celbind-mkpcx fr/walk4.png 8x8 --png indexed8 --damage bad-index >/dev/null
celbind-mkpcx fr/walk5.png 8x8 --png rgba --damage bad-crc >/dev/null
celbind-script new fr 2>&1
rc=$?
echo "== status $rc"
exit $rc
