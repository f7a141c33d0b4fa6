# A first sprite set to use the previous palette is still stored whole, keeps
# the byte 1, counts as a palette and becomes the last palette stored, so the
# next sprite with that palette loses it under -p.
celbind-mkpcx a.pcx 4x4 --seed 1 --palette-seed 1
celbind-mkpcx b.pcx 4x4 --seed 2 --palette-seed 1
celbind -p -s <<'ANSWERS'
out.kpx
#
1
2
a.pcx
0
0
0
0
b.pcx
0
1
0
0
ANSWERS
rc=$?
show_archive out.kpx
hex out.kpx 512 20
exit $rc
