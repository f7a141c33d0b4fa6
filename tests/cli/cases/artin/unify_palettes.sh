# How unify chooses the one palette, on small drawn frames. Each output is
# shown by its palette file's first entries and its pixels' indices (the
# run-length data of a frame of few pixels, literal bytes below 0xC0).
draw() {  # FILE PIXEL...: a 4x1 frame, each pixel a colour or "none"
  local file=$1 x=0 pixel
  shift
  local args=(-size 4x1 xc:none +antialias)
  for pixel in "$@"; do args+=(-fill "$pixel" -draw "point $x,0"); x=$((x + 1)); done
  convert "${args[@]}" "$file"
}
pcx8() {  # FILE INDEX INDEX INDEX INDEX: a 4x1 8-bit PCX on $PALETTE (printf escapes)
  {
    printf '\012\005\001\010\000\000\000\000\003\000\000\000\110\000\110\000'
    head -c 48 /dev/zero
    printf '\000\001\004\000\001\000'
    head -c 58 /dev/zero
    printf "\\$(printf %03o "$2")\\$(printf %03o "$3")\\$(printf %03o "$4")\\$(printf %03o "$5")"
    printf '\014'
    printf "$PALETTE"
    head -c $((768 - $(printf "$PALETTE" | wc -c))) /dev/zero
  } >"$1"
}
indices() { od -A n -t u1 -j 128 -N 4 "$1"; }
entries() { sed -n "5,$(($1 + 4))p" "$2"; }

echo "== the union: frames in natural order, colours as they first appear"
mkdir union
draw union/walk10.png '#0000ff' '#ff0000' none '#00ff00'
draw union/walk2.png '#ff0000' '#00ff00' '#ff0000' none
draw union/stand.png none '#123456' none none
celbind-script unify union out-union
entries 5 out-union/palette.gpl
for f in stand walk2 walk10; do echo "$f: $(indices out-union/$f.pcx)"; done

echo "== indexed frames that share their palette keep it, indices and all"
mkdir shared
PALETTE='\000\000\000\377\000\000\000\377\000\377\000\000\000\000\377'
pcx8 shared/a.pcx 0 3 1 1
pcx8 shared/b.pcx 4 2 0 3
celbind-script unify shared out-shared
entries 5 out-shared/palette.gpl
for f in a b; do echo "$f: $(indices out-shared/$f.pcx)"; done

echo "== --palette: each colour at its lowest index; a frame showing the file's colours keeps its indices"
printf 'GIMP Palette\n0 0 0\n255 0 0\n0 255 0\n255 0 0\n0 0 255\n' >swap.gpl
mkdir given
draw given/hit1.png '#0000ff' '#ff0000' none '#00ff00'
PALETTE='\000\000\000\000\000\000\000\000\000\377\000\000\000\000\377'
pcx8 given/hit2.pcx 3 3 0 4
celbind-script unify --palette swap.gpl given out-given
for f in hit1 hit2; do echo "$f: $(indices out-given/$f.pcx)"; done
cmp swap.gpl out-given/palette.gpl >/dev/null || echo "palette.gpl: the given colours, written again"
od -A n -t u1 -N 15 out-given/palette.act

echo "== --key: the background colour of old art becomes index 0"
mkdir keyed
convert -size 4x1 xc:'#ff00ff' +antialias -fill '#ff0000' -draw 'point 1,0' -type truecolor keyed/boom.pcx
celbind-script unify --key '#FF00ff' keyed out-keyed
echo "boom: $(indices out-keyed/boom.pcx)"

echo "== --alpha-threshold: alpha of N or more is opaque, below it transparent"
mkdir soft
convert -size 4x1 xc:none +antialias -fill '#ff000080' -draw 'point 0,0' -fill '#00ff007f' -draw 'point 1,0' \
  -fill '#0000ffff' -draw 'point 2,0' soft/glow.png
celbind-script unify soft out-soft-refused 2>&1
celbind-script unify --alpha-threshold 128 soft out-soft
rc=$?
echo "glow: $(indices out-soft/glow.pcx)"
entries 3 out-soft/palette.gpl
exit $rc
