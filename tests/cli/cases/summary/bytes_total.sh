# "Bytes total" counts the header, and the subheader and stored bytes of each
# sprite stored with data: not the subheaders of linked sprites, nor palettes
# left out. "saved by optimization" counts the linked files' lengths only.
celbind-mkpcx a.pcx 8x8 --seed 1
celbind-mkpcx b.pcx 9x7 --seed 2
echo "a.pcx $(wc -c < a.pcx), b.pcx $(wc -c < b.pcx)"
celbind <<'ANSWERS'
out.kpx
a.pcx
0
0
0
0
a.pcx
0
1
0
0
#
1
2
b.pcx
1
0
0
0
ANSWERS
rc=$?
show_archive out.kpx
exit $rc
