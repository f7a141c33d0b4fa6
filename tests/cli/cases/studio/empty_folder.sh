# celbind-studio on a folder with no frame yet (a character just begun):
# the failed build says no archive was written (there is none to keep),
# the first frame saved builds it, counted as one frame.
mkdir hero
start_studio celbind-studio hero
studio_line
studio_line
studio_line
celbind-mkpcx hero/walk1.pcx 8x8 --border 1 >/dev/null
studio_line
stop_studio
studio_line
wait_studio
rc=$?
echo "== status $rc"
exit $rc
