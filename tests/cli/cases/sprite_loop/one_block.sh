# One block at quiet level 0: every prompt in order, then the sprite's
# subheader and data as written.
celbind-mkpcx a.pcx 3x2 --seed 5
celbind <<'ANSWERS'
out.kpx
a.pcx
0
0
10
20

ANSWERS
rc=$?
show_archive out.kpx
hex out.kpx 0 48
echo "nonzero bytes in 33..511: $(nonzero out.kpx 33 479)"
hex out.kpx 512 32
tail -c +545 out.kpx | cmp - a.pcx && echo "data: a.pcx unchanged"
exit $rc
