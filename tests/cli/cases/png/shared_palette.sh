# Two frames of one picture whose indexed PNG files order the same colours
# differently, in a shared-palette archive: the second is stored in the
# first frame's palette order, so it reads back (extract, extract --png)
# exactly as the first. A frame with a colour the first frame's palette
# lacks is refused with the colour and its first pixel; the archive keeps
# the frames before it.
celbind-mkpcx f1.png 16x8 --png indexed8 --border 1 --seed 3
celbind-mkpcx f2.png 16x8 --png indexed8 --border 1 --seed 3 --rotate-palette 7
celbind-mkpcx f3.png 16x8 --png rgba --border 1 --seed 3 --palette-seed 9
cmp -s f1.png f2.png || echo "f1.png and f2.png differ"
printf '#\n1\n2\nshared.kpx\nf1.png\n0\n0\n0\n0\nf2.png\n0\n1\n0\n0\n\n' | celbind -s
rc=$?
celbind-inspect extract shared.kpx x > /dev/null
celbind-inspect extract --png shared.kpx y > /dev/null
cmp x/sprite-0000.pcx x/sprite-0001.pcx && echo "PCX: frame 1 shows as frame 0"
cmp y/sprite-0000.png y/sprite-0001.png && echo "PNG: frame 1 shows as frame 0"
printf '#\n1\n2\nrefused.kpx\nf1.png\n0\n0\n0\n0\nf3.png\n0\n1\n0\n0\n\n' | celbind -q
echo "== status $?"
show_archive refused.kpx
exit $rc
