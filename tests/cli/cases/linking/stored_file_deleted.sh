# A stored file that has gone: nothing is said while no file of its size
# arrives; a file of its size ends the run with "Where" (status 1), even when
# a later row would have matched. The archive keeps the sprites before.
printf '0123456789' > a.bin
printf 'abcdefghij' > e.bin
printf 'twenty bytes, really' > b.bin
cp b.bin c.bin
cp e.bin d.bin
start_celbind -f -s
answer out1.kpx a.bin 0 0 0 0 e.bin 0 1 0 0 b.bin 0 2 0 0
wait_length out1.kpx $((512 + 42 + 42 + 52))
rm a.bin
answer c.bin 0 3 0 0 d.bin 0 4 0 0
finish_celbind
rc=$?
echo "== status $rc"
show_archive out1.kpx
echo "== a name match needs no content pass, so nothing misses the gone file"
printf '0123456789' > a.bin
printf 'abcdefghij' > e.bin
start_celbind -f
answer out2.kpx a.bin 0 0 0 0 e.bin 0 1 0 0
wait_length out2.kpx $((512 + 42 + 42))
rm e.bin
answer a.bin 0 2 0 0
finish_celbind
echo "== status $?"
echo "== a missing file is not linked by name: the run ends"
printf 'abc' > a.bin
start_celbind -q
answer out3.kpx a.bin 0 0 0 0
wait_length out3.kpx $((512 + 35))
rm a.bin
answer a.bin 0 1 0 0
finish_celbind
rc=$?
echo "== status $rc, $(wc -c < out3.kpx) bytes"
exit $rc
