# Frames of art size in every PNG and PCX kind come out of unify as 8-bit
# PCX files showing every pixel in its source colour. The judge is another
# program's decoder: each file, source and output, read as RGBA, with the
# games' transparent index 0 (of 8-bit PCX sources and of the outputs) made
# transparent by giving its palette entry a colour no frame uses, and every
# transparent pixel's colour made black.
sentinel() {  # FILE: a copy, p.pcx, whose palette entry 0 is #FE01FD
  cp "$1" p.pcx
  printf '\376\001\375' | dd of=p.pcx bs=1 seek=$(($(wc -c <p.pcx) - 768)) conv=notrunc 2>/dev/null
}
pixels() {  # FILE [-transparent COLOUR]: the RGBA bytes' digest
  convert "$@" -depth 8 -alpha on -background '#000000' -alpha background rgba:- | md5sum | cut -c1-32
}
judge() {  # OUTDIR SOURCE...: one line a frame
  local out=$1 source base want
  shift
  for source in "$@"; do
    base=$(basename "${source%.*}")
    case $source in
      # The other program shows one bit in one plane the other way round:
      # set bits black.
      *1x1.pcx) want=$(pixels "$source" -negate) ;;
      *.pcx) if [ "$(od -A n -t u1 -j 3 -N 1 "$source" | tr -d ' ')$(od -A n -t u1 -j 65 -N 1 "$source" | tr -d ' ')" = 81 ]; then
               sentinel "$source"; want=$(pixels p.pcx -transparent '#FE01FD')
             else
               want=$(pixels "$source")
             fi ;;
      *) want=$(pixels "$source") ;;
    esac
    sentinel "$out/$base.pcx"
    if [ "$want" = "$(pixels p.pcx -transparent '#FE01FD')" ]; then echo "$base: same"; else echo "$base: DIFFERENT"; fi
  done
}
mkdir rich sixteen grey
# One picture in the kinds with many colours: an 8-bit PCX, indexed PNG
# with tRNS, RGB and RGBA PNG, and the other program's 24-bit PCX (from
# RGB art) and 8 bits in 4 planes (from RGBA art).
celbind-mkpcx rich/a_pcx8.pcx 640x512 --border 3 --seed 4 >/dev/null
celbind-mkpcx rich/b_indexed.png 640x512 --border 3 --seed 5 --png indexed8 --transparent-index 0 >/dev/null
celbind-mkpcx rich/c_rgb.png 640x512 --seed 6 --png rgb >/dev/null
celbind-mkpcx rich/d_rgba.png 640x512 --border 5 --seed 7 --png rgba >/dev/null
convert rich/c_rgb.png rich/e_pcx24.pcx
convert rich/d_rgba.png rich/f_pcx8x4.pcx
echo "e_pcx24: $(od -A n -t u1 -j 65 -N 1 rich/e_pcx24.pcx | tr -d ' ') planes; f_pcx8x4: $(od -A n -t u1 -j 65 -N 1 rich/f_pcx8x4.pcx | tr -d ' ') planes"
# The kinds of at most 16 colours, and grey.
for kind in 1x1 2x1 4x1 1x4; do celbind-mkpcx sixteen/k$kind.pcx 640x512 --kind $kind --border 2 >/dev/null; done
celbind-mkpcx grey/g4.png 640x512 --border 1 --png grey4 >/dev/null
celbind-mkpcx grey/g2.png 640x512 --png grey2 >/dev/null
celbind-mkpcx g8.png 640x512 --png grey8 >/dev/null
celbind-script unify rich out-rich
rc=$?
celbind-script unify sixteen out-sixteen || rc=$?
celbind-script unify grey out-grey || rc=$?
celbind-script unify g8.png out-g8 || rc=$?
judge out-rich rich/*
judge out-sixteen sixteen/*
judge out-grey grey/*
judge out-g8 g8.png
exit $rc
