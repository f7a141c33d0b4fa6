# A graphic file and an archive named by 300 characters each (a path through
# folders, as one component may not be that long).
d=$(printf 'd%.0s' $(seq 1 99))/$(printf 'e%.0s' $(seq 1 99))/$(printf 'f%.0s' $(seq 1 80))
mkdir -p "$d"
gname=$d/$(printf 'g%.0s' $(seq 1 15)).bin
aname=$d/$(printf 'k%.0s' $(seq 1 15)).kpx
echo "name lengths: ${#gname} ${#aname}"
printf 'abc' > "$gname"
printf '%s\n%s\n0\n0\n0\n0\n%s\n0\n1\n0\n0\n' "$aname" "$gname" "$gname" | celbind | sed "s|$d|DIR|"
rc=${PIPESTATUS[1]}
celbind-inspect list "$aname" | sed -n '2,$p'
printf 'out.kpx\n%sX\n0\n' "$gname" | celbind -q | sed "s|$d|DIR|"
rc=${PIPESTATUS[1]}
exit $rc
