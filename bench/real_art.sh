# The real-art bench set (sourced by the benchmark scripts, not run).
#
# bench_real_art DIR: fills DIR with s000000.pcx, s000001.pcx, ... made from
# the 2D game art of Debian packages (sprites, tiles and backgrounds at
# their real sizes), fetched with `apt-get download` into the scratch folder
# and unpacked there with `dpkg-deb -x`; nothing is installed. Each PNG
# image becomes an 8-bit PCX file (Pillow): an indexed image keeps its
# indices and palette, any other is reduced to at most 255 colours at
# indices 1 up, fully or mostly transparent pixels becoming index 0 (the
# games' transparent colour, which the crop cuts away). Sets REAL_ART_COUNT
# (files made) and REAL_ART_PIXELS (mean pixels an image).
#
#   BENCH_REAL_ART_PACKAGES   the packages (default: lbreakout2-data
#                             freedroid-data pingus-data)
#
# Needs WORK (bench_scratch) and Pillow (bench_need_pillow).

bench_real_art() {
  local dir=$1
  local packages
  read -r -a packages <<<"${BENCH_REAL_ART_PACKAGES:-lbreakout2-data freedroid-data pingus-data}"
  local debs=$WORK/real-art-debs unpacked=$WORK/real-art-unpacked
  mkdir -p "$debs" "$unpacked" "$dir"
  if ! (cd "$debs" && apt-get download "${packages[@]}" >/dev/null 2>&1); then
    # The package lists may be missing or stale: one update, then again.
    bash "$bench_repo/scripts/apt-get-waiting.sh" update >/dev/null
    (cd "$debs" && apt-get download "${packages[@]}" >/dev/null)
  fi
  local deb
  for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$unpacked"; done
  find "$unpacked" -type f -iname '*.png' | LC_ALL=C sort >"$WORK/real-art-sources.txt"
  "$PYTHON" - "$dir" "$WORK/real-art-sources.txt" >"$WORK/real-art-made.txt" <<'PY'
import sys
from PIL import Image

out_dir = sys.argv[1]
opaque_index = bytes(min(i + 1, 255) for i in range(256))
made = pixels = 0
for path in open(sys.argv[2]).read().split("\n"):
    if not path:
        continue
    try:
        image = Image.open(path)
        image.load()
    except Exception:
        continue
    if image.width < 2 or image.height < 2 or max(image.size) > 16384:
        continue
    if image.mode == "P" and "transparency" not in image.info:
        indexed = image
        palette = bytes(image.getpalette()[:768])
    else:
        rgba = image.convert("RGBA")
        reduced = rgba.convert("RGB").quantize(colors=255)
        shifted = Image.frombytes("L", rgba.size, reduced.tobytes().translate(opaque_index))
        seen = rgba.getchannel("A").point(lambda a: 255 if a >= 128 else 0)
        indices = Image.composite(shifted, Image.new("L", rgba.size, 0), seen)
        indexed = Image.frombytes("P", rgba.size, indices.tobytes())
        palette = bytes(3) + bytes(reduced.getpalette()[:765])
    indexed.putpalette(palette + bytes(768 - len(palette)))
    indexed.save("%s/s%06d.pcx" % (out_dir, made), format="PCX")
    made += 1
    pixels += image.width * image.height
print(made, pixels // max(made, 1))
PY
  read -r REAL_ART_COUNT REAL_ART_PIXELS <"$WORK/real-art-made.txt"
  rm -rf "$debs" "$unpacked"
}
