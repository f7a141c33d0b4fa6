# A linked sprite's axis moves by the shifts of the row it links to, in
# 16-bit arithmetic: the crop's left and top edges taken away (here 10,4 and
# 1,1); a row whose image was not cut has shifts 0.
celbind-mkpcx crop.pcx 20x10 --box 10,4,5,5
celbind-mkpcx one.pcx 4x4 --box 1,1,3,3 --seed 2
celbind-mkpcx whole.pcx 3x3 --seed 3
cp crop.pcx copy.pcx
celbind -c -f <<'ANSWERS'
out.kpx
crop.pcx
0
0
50
60
crop.pcx
0
1
50
60
copy.pcx
0
2
-32768
-32768
one.pcx
1
0
0
0
one.pcx
1
1
-32768
-32768
whole.pcx
2
0
7
-32768
whole.pcx
2
1
7
-32768
ANSWERS
rc=$?
show_archive out.kpx | cut -c1-90
exit $rc
