# Every path of the sprite options menu at quiet level 0 in an Individual
# archive. Menu answers count by their first character; blanks, comments and
# other characters are passed over silently. Choices hold for their block only
# and the last one of a kind stands.
printf 'aaa' > a.bin
printf 'bb' > b.bin
celbind <<'ANSWERS'
out.kpx
; sprite 0: use previous palette, although it is the first
#
1
2
a.bin
0
0
0
0
; sprite 1: the same file, not linked
#
2
2
a.bin
0
1
0
0
; sprite 2: several menus, the last choice of each kind stands
#
;
 1
9
1x
 2
1
#
1
2
#2
2
2
#
2
1
a.bin
0
2
0
0
; sprite 3: a new block starts from the defaults again
b.bin
0
3
0
0
a.bin
0
4
0
0

ANSWERS
rc=$?
show_archive out.kpx
exit $rc
