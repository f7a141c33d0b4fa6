# An answer that does not begin with an integer is not taken: "Not a number"
# at every level, and the prompt again at level 0. '#' is not special here.
printf 'abc' > a.bin
answers() {
  cat <<'ANSWERS'
out.kpx
a.bin
x1

#5
1
- 3
+
;comment
2
.5
3
4
ANSWERS
}
answers | celbind
echo "== status $?"
show_archive out.kpx
answers | celbind -q
rc=$?
echo "== status $rc"
hex out.kpx 520 8
exit $rc
