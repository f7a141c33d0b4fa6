# Numbers keep their low 16 bits, so image 65536 lands on image 0: verify
# warns of each sprite a game cannot tell from an earlier one, and of stored
# data that are no PCX image (a plain run stores any file unchanged). They
# are warnings, counted apart from faults: the archive stays sound, status 0.
# list marks the row of such a sprite.
celbind-mkpcx a.pcx 4x4 >/dev/null
celbind-mkpcx b.pcx 4x4 --seed 2 >/dev/null
printf 'just text\n' > notes.txt
printf 'w.kpx\na.pcx\n1\n0\n0\n0\nb.pcx\n1\n65536\n0\n0\nnotes.txt\n2\n0\n0\n0\na.pcx\n1\n0\n0\n0\n' | celbind -q
celbind-inspect verify w.kpx
rc=$?
echo "verify: status $rc"
celbind-inspect list w.kpx | sed -n '4,7p'
exit $rc
