# Names are compared with the letters A-Z folded to a-z and nothing else: a
# name differing only in ASCII case links (whatever its bytes), a trailing
# blank, another path to the same file, or a non-ASCII letter in another case
# make another file.
printf 'aaaa' > a.pcx
printf 'AAAAAAAA' > A.PCX
printf 'blank' > 'a.pcx '
printf 'e-acute' > "$(printf 'n\351.bin')"
printf 'E-ACUTE' > "$(printf 'N\311.bin')"
printf 'out.kpx\na.pcx\n0\n0\n0\n0\nA.PCX\n0\n1\n0\n0\na.pcx \n0\n2\n0\n0\n./a.pcx\n0\n3\n0\n0\nn\351.bin\n0\n4\n0\n0\nN\311.bin\n0\n5\n0\n0\nN\351.BIN\n0\n6\n0\n0\n' >answers
printf 'E-ACUTE-2' > "$(printf 'N\351.BIN')"
# cat -v shows byte 0xE9 as M-i and 0xC9 as M-I.
celbind <answers | cat -v
rc=${PIPESTATUS[0]}
show_archive out.kpx
exit $rc
