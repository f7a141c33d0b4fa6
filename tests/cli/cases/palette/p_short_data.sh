# With -p: data of 768 bytes or fewer count as a palette but are never
# compared nor remembered; before any palette has been remembered nothing is
# compared (a palette of zero bytes is not taken for a stored one); data of
# 769 bytes have their last 768 as palette.
pattern() { yes 'abcdefghijklmnopqrstuvwxyz0123456789' | tr -d '\n' | head -c "$1"; }
pattern 500 > s500.bin
{ pattern 132; head -c 768 /dev/zero; } > zero900.bin
{ printf 'x'; head -c 768 /dev/zero; } > zero769.bin
head -c 768 /dev/zero > zero768.bin
{ pattern 50; head -c 768 /dev/zero; } > zero818.bin
celbind -p <<'ANSWERS'
out.kpx
s500.bin
0
0
0
0
zero900.bin
0
1
0
0
zero769.bin
0
2
0
0
zero768.bin
0
3
0
0
zero818.bin
0
4
0
0
ANSWERS
rc=$?
show_archive out.kpx
exit $rc
