# The quick start: a folder of frames (a stand frame, a walk cycle whose
# steps differ in width and border, one of them a PNG, a file that is no
# frame and a subfolder) becomes an answer script, which checks clean and
# builds; the walk's sprites share one axis.
mkdir -p frames/old
celbind-mkpcx frames/stand.pcx 24x40 --box 6,4,12,36 >/dev/null
celbind-mkpcx frames/walk_1.pcx 32x40 --box 10,2,12,38 >/dev/null
celbind-mkpcx frames/walk_2.pcx 32x40 --box 6,3,20,37 >/dev/null
celbind-mkpcx frames/walk_10.pcx 32x40 --box 8,5,16,34 >/dev/null
celbind-mkpcx frames/walk_3.png 32x40 --box 12,1,9,39 --png rgba >/dev/null
celbind-mkpcx frames/old/walk_4.pcx 32x40 >/dev/null
echo 'sketch' > frames/notes.txt
celbind-script new frames > answers.txt
echo "== new: status $?"
cat answers.txt
echo "== check"
celbind-script check answers.txt
echo "== check: status $?"
exists frames.kpx
celbind -s < answers.txt
rc=$?
celbind-inspect list frames.kpx | cut -c1-56
exit $rc
