# The frames of bench/colours_bench.sh, with Pillow:
#   colours_frames.py prepare SRC_DIR BIN_DIR TALL.png   the frames, alpha cut at 128, and them appended into one picture
#   colours_frames.py measure BIN_DIR OURS_DIR TALL.png...  mean/worst PSNR of each frame's opaque pixels: unify's PCX files, then each appended result cut apart
import sys, os, math
from PIL import Image, ImageChops, ImageStat
def names(d): return sorted(f for f in os.listdir(d) if f.lower().endswith('.png'))
def psnr(src, out):
    mask = src.getchannel('A')
    st = ImageStat.Stat(ImageChops.difference(src.convert('RGB'), out.convert('RGB')), mask)
    n = st.count[0]
    if n == 0: return None
    sse = sum(st.sum2)
    return 99.0 if sse == 0 else 10*math.log10(255*255*3*n/sse)
if sys.argv[1] == 'prepare':
    src, bindir, tall = sys.argv[2:5]
    os.makedirs(bindir, exist_ok=True)
    frames = []
    for n in names(src):
        im = Image.open(os.path.join(src, n)).convert('RGBA')
        a = im.getchannel('A').point(lambda v: 255 if v >= 128 else 0)
        im.putalpha(a)
        im.save(os.path.join(bindir, n))
        frames.append(im)
    w = max(f.width for f in frames); h = sum(f.height for f in frames)
    t = Image.new('RGBA', (w, h), (0, 0, 0, 0)); y = 0
    for f in frames: t.paste(f, (0, y)); y += f.height
    t.save(tall)
else:
    bindir, ours = sys.argv[2:4]; talls = sys.argv[4:]
    tims = [Image.open(t).convert('RGBA') for t in talls]
    res = [[] for _ in range(1 + len(talls))]; y = 0
    for n in names(bindir):
        src = Image.open(os.path.join(bindir, n))
        p = psnr(src, Image.open(os.path.join(ours, n[:-4] + '.pcx'))) if ours != '-' else psnr(src, src)
        if p is not None:
            res[0].append(p)
            for i, t in enumerate(tims): res[i+1].append(psnr(src, t.crop((0, y, src.width, y + src.height))))
        y += src.height
    print(' | '.join("%.2f/%.2f" % (sum(v)/len(v), min(v)) for v in res), "(%d frames)" % len(res[0]))
