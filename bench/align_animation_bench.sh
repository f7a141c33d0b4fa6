#!/usr/bin/env bash
# "align the animation's frames" (alignAnimation in viewer/axis_alignment.js)
# on real animations drawn on one canvas, against the page's earlier way (each
# frame aligned to the one before, as aligned), in one run
# (bench/align_animation_bench.mjs): how many animations are left as drawn,
# and, with one frame displaced by 3 to 12 pixels, how often it is put back
# exactly and within a pixel, and how many other frames move.
#
# The art: the animations of Debian's game data packages, fetched with
# `apt-get download` into the scratch folder and unpacked there (nothing is
# installed, nothing kept): supertux-data (the actions of its .sprite files
# that list three images or more, all of one size), wesnoth-1.16-data (its
# units' numbered frames, NAME-1.png on, of one size) and flare-game (its
# enemies' animations, one direction each of two, placed by their offsets).
# Frames of one canvas have one true axis (the canvas's bottom centre); each
# frame is cut to its drawn pixels (alpha 128 and up), as -c stores it, its
# axis counted from the cut. Pillow (python3-pil) reads the PNG files.
#
#   bench/align_animation_bench.sh            every animation
#   BENCH_ALIGN_EVERY=4 bench/align_animation_bench.sh   every 4th (quicker)
set -euo pipefail
source "$(dirname "$0")/bench_lib.sh"
bench_need_pillow
bench_scratch
# nproc honours OMP_NUM_THREADS; the machine's own count is --all's. Other
# work on the machine shows in the load.
echo "machine: $(nproc --all) cores, load average $(cut -d ' ' -f 1-3 /proc/loadavg) (before)"
packages=(supertux-data wesnoth-1.16-data flare-game)
mkdir -p "$WORK/debs" "$WORK/art"
bench_log "fetching ${packages[*]}"
if ! (cd "$WORK/debs" && apt-get download "${packages[@]}" >/dev/null 2>&1); then
  bash "$bench_repo/scripts/apt-get-waiting.sh" update >/dev/null
  (cd "$WORK/debs" && apt-get download "${packages[@]}" >/dev/null)
fi
for deb in "$WORK"/debs/*.deb; do dpkg-deb -x "$deb" "$WORK/art"; done
rm -rf "$WORK/debs"
bench_log "cutting the animations' frames"
"$PYTHON" - "$WORK/art/usr/share/games" "$WORK/animations.jsonl" <<'PY'
import base64, json, os, re, sys
from PIL import Image

root, out_name = sys.argv[1], sys.argv[2]
out = open(out_name, "w")

def opaque_rgba(image):
    rgba = bytearray(image.convert("RGBA").tobytes())
    for i in range(3, len(rgba), 4):
        if rgba[i] < 128:
            rgba[i - 3:i + 1] = b"\0\0\0\0"
        else:
            rgba[i] = 255
    return Image.frombytes("RGBA", image.size, bytes(rgba))

def emit(source, name, frames):
    """frames: (RGBA image, true axis x, y counted from its corner)."""
    cut = []
    for image, ax, ay in frames:
        box = image.getchannel("A").getbbox()
        if box is None:
            return
        part = image.crop(box)
        cut.append({"width": part.width, "height": part.height, "axisX": ax - box[0], "axisY": ay - box[1],
                    "rgba": base64.b64encode(part.tobytes()).decode()})
    out.write(json.dumps({"source": source, "name": name, "frames": cut}) + "\n")

def one_canvas(paths):
    images = [opaque_rgba(Image.open(p)) for p in paths]
    if len({im.size for im in images}) != 1:
        return None
    w, h = images[0].size
    return [(im, w // 2, h - 1) for im in images]

found = []
for dirpath, _, files in os.walk(os.path.join(root, "supertux2")):
    for f in sorted(files):
        if not f.endswith(".sprite"):
            continue
        text = open(os.path.join(dirpath, f), encoding="utf-8", errors="replace").read()
        for m in re.finditer(r'\(name\s+"([^"]+)"\).*?\(images((?:\s+"[^"]+")+)\s*\)', text, re.S):
            if "(action" in m.group(0)[1:]:
                continue
            paths = [os.path.join(dirpath, i) for i in re.findall(r'"([^"]+)"', m.group(2))]
            if len(paths) >= 3 and all(os.path.exists(p) for p in paths):
                found.append(("supertux", os.path.relpath(os.path.join(dirpath, f), root) + " " + m.group(1), paths))
for dirpath, _, files in os.walk(os.path.join(root, "wesnoth")):
    if "/units" not in dirpath:
        continue
    numbered = {}
    for f in files:
        m = re.match(r"^(.+)-(\d+)\.png$", f)
        if m:
            numbered.setdefault(m.group(1), {})[int(m.group(2))] = os.path.join(dirpath, f)
    for stem in sorted(numbered):
        run = []
        while len(run) + 1 in numbered[stem]:
            run.append(numbered[stem][len(run) + 1])
        if len(run) >= 3:
            found.append(("wesnoth", os.path.relpath(os.path.join(dirpath, stem), root), run))
seen = set()
for source, name, paths in sorted(found):
    if tuple(paths) in seen:
        continue
    seen.add(tuple(paths))
    try:
        frames = one_canvas(paths)
    except Exception:
        continue
    if frames:
        emit(source, name, frames)
mod = os.path.join(root, "flare", "mods", "fantasycore")
enemies = os.path.join(mod, "animations", "enemies")
for f in sorted(os.listdir(enemies)) if os.path.isdir(enemies) else []:
    text = open(os.path.join(enemies, f)).read()
    sheet = re.search(r"^image=(.+)$", text, re.M)
    if not sheet or not os.path.exists(os.path.join(mod, sheet.group(1).strip())):
        continue
    image = opaque_rgba(Image.open(os.path.join(mod, sheet.group(1).strip())))
    for section in re.split(r"^\[", text, flags=re.M)[1:]:
        rows = [list(map(int, m.groups())) for m in
                re.finditer(r"^frame=(\d+),(\d+),(\d+),(\d+),(\d+),(\d+),(-?\d+),(-?\d+)", section, re.M)]
        for direction in (2, 6):
            frames = sorted((r for r in rows if r[1] == direction), key=lambda r: r[0])
            if len(frames) >= 3:
                emit("flare", "%s %s direction %d" % (f[:-4], section.split("]")[0], direction),
                     [(image.crop((x, y, x + w, y + h)), ox, oy) for _, _, x, y, w, h, ox, oy in frames])
PY
rm -rf "$WORK/art"
node "$bench_repo/bench/align_animation_bench.mjs" "$WORK/animations.jsonl" "${BENCH_ALIGN_EVERY:-1}"
echo "load average $(cut -d ' ' -f 1-3 /proc/loadavg) (after)"
