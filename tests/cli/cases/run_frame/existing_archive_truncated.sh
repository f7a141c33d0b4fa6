# An existing archive of the same name is cut to length 0 and rewritten.
head -c 5000 /dev/zero | tr '\0' 'z' > out.kpx
celbind <<'ANSWERS'
out.kpx

ANSWERS
rc=$?
show_archive out.kpx
echo "z bytes left: $(tr -cd z < out.kpx | wc -c)"
exit $rc
