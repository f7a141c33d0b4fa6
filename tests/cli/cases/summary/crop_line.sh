# With -c the summary's last line gives the pixels removed by cropping, in
# kb above 102400: a 400 x 300 image holding one 1 x 1 dot saves 119999.
celbind-mkpcx big.pcx 400x300 --box 0,0,1,1
celbind-mkpcx small.pcx 2x2
celbind -c -s <<'ANSWERS'
out.kpx
big.pcx
0
0
0
0
ANSWERS
echo "== only the whole-image sprite"
celbind -c -s <<'ANSWERS'
out.kpx
small.pcx
0
0
0
0
ANSWERS
rc=$?
exit $rc
