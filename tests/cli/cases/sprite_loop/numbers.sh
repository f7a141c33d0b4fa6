# Numeric answers: comment lines before each number (no new prompt), leading
# white space, a sign, trailing text ignored.
printf 'abc' > a.bin
celbind <<'ANSWERS'
out.kpx
; the name may follow comments too
a.bin
; group
;; still a comment
12 the walking frames
;image
+7
 	-3
;x
   0042xyz
ANSWERS
rc=$?
show_archive out.kpx
hex out.kpx 512 20
exit $rc
