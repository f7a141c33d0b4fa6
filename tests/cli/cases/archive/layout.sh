# The chain of subheaders: each nextOffset is its own offset + 32 + stored
# length, the last one is the file's length; data are the files' bytes
# unchanged, PCX or not; reserved bytes are zero; equal group and image
# numbers are both stored, in answer order.
printf 'hello' > a.txt
head -c 1000 /dev/zero | tr '\0' '\377' > b.bin
: > empty.bin
celbind -s <<'ANSWERS'
out.kpx
a.txt
3
3
-1
65541
b.bin
3
3
0
0
empty.bin
-2
0
1
1
ANSWERS
rc=$?
show_archive out.kpx
hex out.kpx 0 36
echo "nonzero bytes in 33..511: $(nonzero out.kpx 33 479)"
hex out.kpx 512 37
hex out.kpx 549 32
hex out.kpx 1581 32
tail -c +582 out.kpx | head -c 1000 | cmp - b.bin && echo "b.bin stored unchanged"
exit $rc
