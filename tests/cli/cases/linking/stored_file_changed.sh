# The content pass never links to data that differ from the new file: a
# stored file rewritten after it was stored matches neither a file equal to
# its new bytes (not what was stored) nor one equal to its old bytes (not
# what the file holds now). A later row that does match still wins.
printf 'XXXXXXXXXX' > a.bin
printf 'YYYYYYYYYY' > b.bin
printf 'XXXXXXXXXX' > c.bin
printf 'YYYYYYYYYY' > d.bin
start_celbind -f
answer out.kpx a.bin 0 0 0 0
wait_length out.kpx $((512 + 42))
printf 'YYYYYYYYYY' > a.bin
answer b.bin 0 1 0 0 c.bin 0 2 0 0 d.bin 0 3 0 0
finish_celbind
rc=$?
show_archive out.kpx
exit $rc
