#!/usr/bin/python3
"""Makes the picture corpus: BMP, GIF, ICO and CUR files written by independent tools
(ImageMagick, Pillow, gifsicle, icotool) and the test pictures of the Debian source
packages we build (giflib's pics, libjpeg-turbo's testimages), each with the reference
rendering of an independent decoder (Pillow): frame 0 of a GIF, the image Windows
picks of an icon. Byte-level edits of those files add damaged and rule-bending ones,
whose reference is the tool's own rule built from the undamaged file's rendering: what
decodes before the fault, the rest transparent.

    tools/make-picture-corpus.py OUT_DIR

OUT_DIR/files/* are the pictures; OUT_DIR/ref/<name>.rgba the references (32-bit
little-endian width and height, then RGBA rows, top first); OUT_DIR/manifest.txt one
line per picture the reference decodes: name width height. Reused while its stamp exists.
"""
import glob
import io
import os
import shutil
import struct
import subprocess
import sys

from PIL import Image, ImageDraw

out = sys.argv[1]
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
stamp = os.path.join(out, ".made")
if os.path.exists(stamp) and os.path.getmtime(stamp) >= os.path.getmtime(__file__):
    sys.exit(0)
shutil.rmtree(out, ignore_errors=True)
files = os.path.join(out, "files")
work = os.path.join(out, "work")
for d in (files, work, os.path.join(out, "ref")):
    os.makedirs(d)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def source(w=61, h=37, alpha=False):
    """A picture with gradients, edges and (when asked) partial transparency."""
    im = Image.new("RGBA", (w, h))
    px = im.load()
    for y in range(h):
        for x in range(w):
            a = 255 if not alpha else (0 if x < w // 4 else (128 if x < w // 2 else 255))
            px[x, y] = (x * 255 // (w - 1), y * 255 // (h - 1), (x * y) % 256, a)
    ImageDraw.Draw(im).ellipse((w // 5, h // 5, w * 4 // 5, h * 4 // 5), fill=(250, 20, 40, 255 if not alpha else 200))
    return im


src = os.path.join(work, "src.png")
source().save(src)
src_alpha = os.path.join(work, "src-alpha.png")
source(alpha=True).save(src_alpha)

# ImageMagick: BMP2/BMP3/BMP4 headers, depths, RLE, bit fields.
magick = [
    ("im-bmp2-24", [src, "BMP2:{}"]),
    ("im-bmp2-8", [src, "-colors", "200", "-type", "palette", "BMP2:{}"]),
    ("im-bmp2-4", [src, "-colors", "16", "-type", "palette", "BMP2:{}"]),
    ("im-bmp2-1", [src, "-monochrome", "BMP2:{}"]),
    ("im-bmp3-24", [src, "BMP3:{}"]),
    ("im-bmp3-8", [src, "-colors", "256", "-type", "palette", "BMP3:{}"]),
    ("im-bmp3-4", [src, "-colors", "16", "-type", "palette", "BMP3:{}"]),
    ("im-bmp3-1", [src, "-monochrome", "BMP3:{}"]),
    ("im-bmp3-rle8", [src, "-colors", "64", "-type", "palette", "-compress", "RLE", "BMP3:{}"]),
    ("im-bmp3-rle4", [src, "-colors", "12", "-type", "palette", "-compress", "RLE", "BMP3:{}"]),
    ("im-bmp3-565", [src, "-define", "bmp:subtype=RGB565", "BMP3:{}"]),
    ("im-bmp3-555", [src, "-define", "bmp:subtype=RGB555", "BMP3:{}"]),
    ("im-bmp4-24", [src, "-alpha", "off", "-define", "bmp:format=bmp4", "BMP:{}"]),
    ("im-bmp4-32a", [src_alpha, "-define", "bmp:format=bmp4", "BMP:{}"]),
    ("im-bmp4-4444", [src_alpha, "-define", "bmp:subtype=ARGB4444", "-define", "bmp:format=bmp4", "BMP:{}"]),
    ("im-bmp4-1555", [src_alpha, "-define", "bmp:subtype=ARGB1555", "-define", "bmp:format=bmp4", "BMP:{}"]),
    ("im-bmp4-565", [src, "-define", "bmp:subtype=RGB565", "-define", "bmp:format=bmp4", "BMP:{}"]),
    ("im-bmp4-8888", [src_alpha, "-define", "bmp:subtype=ARGB32", "-define", "bmp:format=bmp4", "BMP:{}"]),
    ("im-bmp5-32a", [src_alpha, "BMP:{}"]),
    ("im-bmp5-gray", [src, "-colorspace", "gray", "-type", "grayscale", "BMP:{}"]),
    ("im-bmp5-rle8", [src, "-colors", "100", "-type", "palette", "-compress", "RLE", "BMP:{}"]),
]
for name, args in magick:
    target = os.path.join(files, name + ".bmp")
    try:
        run("convert", *[a.format(target) for a in args])
    except subprocess.CalledProcessError:
        print("make-picture-corpus: ImageMagick could not write", name, file=sys.stderr)

# A top-down BMP: the 24-bit rows of a BMP3 file turned over, its height negated.
data = bytearray(open(os.path.join(files, "im-bmp3-24.bmp"), "rb").read())
w, h = struct.unpack_from("<ii", data, 18)
at = struct.unpack_from("<I", data, 10)[0]
stride = (w * 3 + 3) & ~3
rows = [data[at + r * stride: at + (r + 1) * stride] for r in range(h)]
data[at:at + stride * h] = b"".join(reversed(rows))
struct.pack_into("<i", data, 22, -h)
open(os.path.join(files, "hand-topdown-24.bmp"), "wb").write(bytes(data))

# Pillow: BMP modes and GIFs.
im = Image.open(src).convert("RGB")
im.convert("1").save(os.path.join(files, "pil-1.bmp"))
im.convert("L").save(os.path.join(files, "pil-l.bmp"))
im.convert("P", palette=Image.ADAPTIVE, colors=200).save(os.path.join(files, "pil-p.bmp"))
im.save(os.path.join(files, "pil-rgb.bmp"))
im.convert("P", palette=Image.ADAPTIVE, colors=64).save(os.path.join(files, "pil-still.gif"))
pal = im.convert("P", palette=Image.ADAPTIVE, colors=32)
pal.save(os.path.join(files, "pil-transparent.gif"), transparency=3)
frames = [im.rotate(a).convert("P", palette=Image.ADAPTIVE, colors=64) for a in (0, 30, 60)]
frames[0].save(os.path.join(files, "pil-anim.gif"), save_all=True, append_images=frames[1:], duration=100, loop=0)

# gifsicle: disposal, transparency, local tables, interlace, frames past the edge.
part = [os.path.join(work, "part%d.gif" % i) for i in range(3)]
for i, p in enumerate(part):
    source(23 + 7 * i, 17 + 5 * i).convert("RGB").convert("P", palette=Image.ADAPTIVE, colors=16 + 20 * i).save(p)
g = os.path.join(files, "gs-{}.gif")
run("gifsicle", "-S", "64x48", "-p", "5,4", part[0], "-o", g.format("small-first"))
run("gifsicle", "-S", "64x48", "-t", "#000000", "-p", "9,3", part[1], "-o", g.format("transparent-small"))
for disposal in ("none", "background", "previous"):
    run("gifsicle", "-S", "64x48", "-D", disposal, "-p", "0,0", part[2], "-D", disposal, "-p", "20,10", part[0],
        "-o", g.format("dispose-" + disposal))
run("gifsicle", "--colors", "256", "-S", "64x48", part[0], part[1], "-o", g.format("local-tables"))
run("gifsicle", "-i", part[2], "-o", g.format("interlaced"))
run("gifsicle", "-S", "30x20", "-p", "15,10", part[2], "-o", g.format("past-edge"))

# icotool: icons and cursors of every depth, with masks, and PNG images.
def png_of(name, mode, colors=None, size=32, alpha=True):
    p = os.path.join(work, name + ".png")
    s = source(size, size, alpha and mode != "P")
    if mode == "P":
        # Few colours and alpha only 0 or 255: icotool writes a paletted image and a mask.
        s = s.convert("RGB").quantize(colors).convert("RGBA")
        for y in range(size):
            for x in range(size // 4):
                s.putpixel((x, y), (0, 0, 0, 0))
    elif mode == "RGB":
        s = s.convert("RGB").convert("RGBA")
        for y in range(size):
            for x in range(size // 4):
                s.putpixel((x, y), (0, 0, 0, 0))
    s.save(p)
    return p


for depth in (1, 4, 8, 24, 32):
    mode = "P" if depth <= 8 else ("RGB" if depth == 24 else "RGBA")
    p = png_of("ico%d" % depth, mode, colors=2 ** min(depth, 8), alpha=True)
    for kind, ext, extra in (("ico", "ico", []), ("cur", "cur", ["--cursor", "--hotspot-x=1", "--hotspot-y=2"])):
        try:
            run("icotool", "-c", "-b", str(depth), *extra, "-o", os.path.join(files, "ico-%d.%s" % (depth, ext)), p)
        except subprocess.CalledProcessError:
            pass
sizes = [png_of("multi%d" % s, "RGBA", size=s) for s in (16, 32, 48)]
run("icotool", "-c", "-o", os.path.join(files, "ico-multi.ico"), *sizes)
run("icotool", "-c", "-o", os.path.join(files, "ico-png.ico"), "--raw=" + png_of("raw64", "RGBA", size=64), sizes[0])
Image.open(src).resize((48, 48)).save(os.path.join(files, "pil-sizes.ico"), sizes=[(16, 16), (32, 32), (48, 48)])

# The test pictures of the source packages we build.
deps = os.path.join(root, "build", "deps", "src")
for pattern in ("giflib-*/pic/*.gif", "giflib-*/pic/*.ico", "libjpeg-turbo-*/testimages/*.bmp"):
    for f in glob.glob(os.path.join(deps, pattern)):
        shutil.copy(f, os.path.join(files, "deb-" + os.path.basename(f)))


def magick_reference(path):
    """ImageMagick's rendering of the first image, as RGBA."""
    size = subprocess.run(["identify", "-format", "%w %h\\n", path + "[0]"], check=True, capture_output=True,
                          text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path + "[0]", "-depth", "8", "RGBA:-"], check=True,
                         capture_output=True).stdout
    return Image.frombytes("RGBA", (w, h), raw)


def drops_alpha_in_pillow(path):
    """Pillow leaves out the AND mask of cursors and the alpha bit field of BMPs."""
    if path.endswith(".cur"):
        return True
    head = open(path, "rb").read(70)
    if head[:2] != b"BM" or len(head) < 70:
        return False
    size, compression = struct.unpack_from("<I", head, 14)[0], struct.unpack_from("<I", head, 30)[0]
    return size >= 56 and compression in (3, 6) and struct.unpack_from("<I", head, 66)[0] != 0


def reference(path):
    """Pillow's rendering (ImageMagick's where Pillow fails or drops alpha). A GIF's
    screen outside its first frame is transparent, as browsers show it."""
    if drops_alpha_in_pillow(path):
        return magick_reference(path)
    try:
        im = Image.open(path)
        if im.format == "ICO":
            # The largest image, and of those the deepest.
            best = max(im.ico.entry, key=lambda e: (e["width"] * e["height"], e["bpp"]))
            return im.ico.getimage((best["width"], best["height"]), best["bpp"]).convert("RGBA")
        im.seek(0)
        rgba = im.convert("RGBA")
        if im.format == "GIF":
            left, top, right, bottom = im.dispose_extent
            clear = Image.new("RGBA", im.size, (0, 0, 0, 0))
            clear.paste(rgba.crop((left, top, right, bottom)), (left, top))
            rgba = clear
        return rgba
    except Exception:
        return magick_reference(path)


# Damaged and odd files: byte-level edits of the files above. The reference of a damaged
# file is the tool's own rule, not another decoder's guess: what decodes before the fault
# shows, the rest of the picture is transparent (the box's background).
own = {}  # name -> reference made here


def read(name):
    return bytearray(open(os.path.join(files, name), "rb").read())


def edited(name, data, ref):
    with open(os.path.join(files, name), "wb") as f:
        f.write(bytes(data))
    own[name] = ref


def clear_rows(im, rows):
    """`im` with the picture rows in `rows` made transparent."""
    out = im.copy()
    blank = Image.new("RGBA", (im.width, 1), (0, 0, 0, 0))
    for y in rows:
        if 0 <= y < im.height:
            out.paste(blank, (0, y))
    return out


def bmp_layout(data):
    """Where a BMP's pixels start, its width, height (negative: top-down) and bits a pixel."""
    w, h = struct.unpack_from("<ii", data, 18)
    return struct.unpack_from("<I", data, 10)[0], w, h, struct.unpack_from("<H", data, 28)[0]


def rle_row_ends(data, at, four):
    """The offsets just past each end-of-line code of the RLE pixels that start at `at`."""
    ends = []
    while at + 1 < len(data):
        n, v = data[at], data[at + 1]
        at += 2
        if n:
            continue
        if v == 0:
            ends.append(at)
        elif v == 1:
            break
        elif v == 2:
            at += 2
        else:
            at += (((v + 1) // 2 if four else v) + 1) & ~1
    return ends


# BMP rows that end early: a file cut inside its pixels shows the whole rows before the
# cut (those of a bottom-up file are its lowest); a last row short of its padding is whole.
for base, keep in (("im-bmp3-24.bmp", 20), ("pil-p.bmp", 11), ("im-bmp3-4.bmp", 30), ("hand-topdown-24.bmp", 15)):
    data = read(base)
    at, w, h, bits = bmp_layout(data)
    stride = (w * bits + 31) // 32 * 4
    lost = range(keep, -h) if h < 0 else range(0, h - keep)
    edited("cut-" + base, data[:at + keep * stride + stride // 2], clear_rows(reference(os.path.join(files, base)), lost))
data = read("im-bmp3-24.bmp")
at, w, h, bits = bmp_layout(data)
edited("cut-padding-im-bmp3-24.bmp", data[:at + (h - 1) * ((w * 3 + 3) & ~3) + w * 3],
       reference(os.path.join(files, "im-bmp3-24.bmp")))

# RLE: cut after a row's end; an absolute run claiming more bytes than are left; stored
# top-down (its first row is the top one); rows running past a lowered height.
for base in ("im-bmp3-rle8.bmp", "im-bmp3-rle4.bmp"):
    data = read(base)
    at, w, h, bits = bmp_layout(data)
    ref = reference(os.path.join(files, base))
    ends = rle_row_ends(data, at, bits == 4)
    keep = len(ends) // 2
    lower_part = clear_rows(ref, range(0, h - keep))
    edited("cut-" + base, data[:ends[keep - 1]], lower_part)
    edited("broken-run-" + base, data[:ends[keep - 1]] + b"\x00\x7f" + bytes(10), lower_part)
    flipped = bytearray(data)
    struct.pack_into("<i", flipped, 22, -h)
    edited("topdown-" + base, flipped, ref.transpose(Image.FLIP_TOP_BOTTOM))
    lowered = bytearray(data)
    struct.pack_into("<i", lowered, 22, h - 5)
    edited("past-height-" + base, lowered, ref.crop((0, 5, w, h)))

# A plane count other than 1.
for base, planes in (("im-bmp3-24.bmp", 0), ("pil-p.bmp", 3)):
    data = read(base)
    struct.pack_into("<H", data, 26, planes)
    edited("planes-%d-%s" % (planes, base), data, reference(os.path.join(files, base)))

# Palette indexes past a colour table said to be shorter: those pixels are opaque black.
data = read("im-bmp3-8.bmp")
pal8 = Image.open(os.path.join(files, "im-bmp3-8.bmp"))
entries = struct.unpack_from("<I", data, 46)[0] or 256
fewer = entries // 3
struct.pack_into("<I", data, 46, fewer)
colours = pal8.getpalette()
short = Image.new("RGBA", pal8.size)
short.putdata([tuple(colours[3 * i:3 * i + 3]) + (255,) if i < fewer else (0, 0, 0, 255) for i in pal8.getdata()])
edited("short-palette-im-bmp3-8.bmp", data, short)


def gif_first_frame(data):
    """Where the first frame's LZW code size byte lies, and its left, top, width, height
    and interlace flag."""
    at = 13 + ((3 << ((data[10] & 7) + 1)) if data[10] & 0x80 else 0)
    while data[at] == 0x21:
        at += 2
        while data[at]:
            at += 1 + data[at]
        at += 1
    left, top, w, h, flags = struct.unpack_from("<HHHHB", data, at + 1)
    at += 10 + ((3 << ((flags & 7) + 1)) if flags & 0x80 else 0)
    return at, left, top, w, h, bool(flags & 0x40)


def gif_pixels(data, at):
    """The pixels the whole LZW codes of the data sub-blocks from `at` give, those of a
    sub-block the file cuts short included."""
    size = data[at]
    codes = bytearray()
    at += 1
    while at < len(data) and data[at]:
        codes += data[at + 1:at + 1 + data[at]]
        at += 1 + data[at]
    clear, bits, pos, pixels = 1 << size, size + 1, 0, 0
    lengths, prev = {}, None
    while pos + bits <= 8 * len(codes):
        code = (int.from_bytes(codes[pos // 8:pos // 8 + 3].ljust(3, b"\0"), "little") >> (pos % 8)) & ((1 << bits) - 1)
        pos += bits
        if code == clear:
            bits, lengths, prev = size + 1, {}, None
            continue
        if code == clear + 1:
            break
        nxt = clear + 2 + len(lengths)
        length = 1 if code < clear else lengths.get(code, (lengths.get(prev, 1) + 1) if code == nxt else 0)
        if prev is not None and nxt < 4096:
            lengths[nxt] = lengths.get(prev, 1) + 1
            if nxt + 1 == 1 << bits and bits < 12:
                bits += 1
        pixels += length
        prev = code
    return pixels


# GIF frames cut short: the rows decoded before the cut show (an interlaced frame's in
# the order of its passes), the rest of the screen stays transparent.
for base in ("pil-still.gif", "gs-small-first.gif", "gs-interlaced.gif"):
    data = read(base)
    at, left, top, w, h, interlaced = gif_first_frame(data)
    cut = data[:at + (len(data) - at) // 2]
    rows = [y for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)) for y in range(start, h, step)] \
        if interlaced else list(range(h))
    shown = set(rows[:gif_pixels(cut, at) // w])
    lost = [top + y for y in range(h) if y not in shown]
    edited("cut-" + base, cut, clear_rows(reference(os.path.join(files, base)), lost))

# GIFs with no colour table at all show through a default one: black, white, and black
# for every other index.
bw = Image.open(src).convert("1")
two = Image.new("P", bw.size)
two.putpalette([0, 0, 0, 255, 255, 255])
two.putdata([1 if v else 0 for v in bw.getdata()])
two.save(os.path.join(work, "two.gif"))
for base, path in (("two.gif", os.path.join(work, "two.gif")), ("pil-still.gif", os.path.join(files, "pil-still.gif"))):
    data = bytearray(open(path, "rb").read())
    table = (3 << ((data[10] & 7) + 1)) if data[10] & 0x80 else 0
    data[13:13 + table] = b""
    data[10] &= 0x70
    indexed = Image.open(path)
    default = Image.new("RGBA", indexed.size)
    default.putdata([(255, 255, 255, 255) if i == 1 else (0, 0, 0, 255) for i in indexed.getdata()])
    edited("no-table-" + base, data, default)

# Cursors of a monochrome image with its mask and of a grey one (ImageMagick's rendering);
# pixels the mask leaves to the screen where the monochrome image is white would invert
# the screen: they show black.
mono = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
ImageDraw.Draw(mono).ellipse((2, 2, 29, 29), fill=(255, 255, 255, 255))
ImageDraw.Draw(mono).rectangle((9, 9, 22, 22), fill=(0, 0, 0, 255))
mono.save(os.path.join(work, "mono.png"))
grey = source(32, 32, True).convert("LA")
grey.putalpha(grey.getchannel("A").point(lambda a: 255 if a > 100 else 0))
grey.save(os.path.join(work, "grey.png"))
for name, depth, png in (("cur-mono.cur", 1, "mono.png"), ("cur-grey.cur", 8, "grey.png")):
    run("icotool", "-c", "-b", str(depth), "--cursor", "--hotspot-x=3", "--hotspot-y=4", "-o",
        os.path.join(files, name), os.path.join(work, png))
data = read("cur-mono.cur")
dib = struct.unpack_from("<I", data, 18)[0]
assert data[dib + 44:dib + 47] == b"\xff\xff\xff", "index 1 is white"
xor = dib + 40 + 8
inverted = magick_reference(os.path.join(files, "cur-mono.cur"))
for y in range(10):
    row = 31 - y  # bottom-up
    for x in range(32):
        bit = 0x80 >> (x % 8)
        if data[xor + 128 + 4 * row + x // 8] & bit:
            data[xor + 4 * row + x // 8] = data[xor + 4 * row + x // 8] | bit
            inverted.putpixel((x, y), (0, 0, 0, 255))
edited("cur-mono-inverting.cur", data, inverted)
# Pillow's icon of a grey image, made a cursor by its type and hot spot.
ico = io.BytesIO()
source(32, 32).convert("L").save(ico, "ICO", bitmap_format="bmp", sizes=[(32, 32)])
data = bytearray(ico.getvalue())
struct.pack_into("<H", data, 2, 2)
struct.pack_into("<HH", data, 10, 5, 6)
with open(os.path.join(files, "pil-grey.cur"), "wb") as f:
    f.write(data)


with open(os.path.join(out, "manifest.txt"), "w") as manifest:
    for path in sorted(glob.glob(os.path.join(files, "*"))):
        name = os.path.basename(path)
        try:
            ref = own[name] if name in own else reference(path)
        except Exception:
            continue  # what the reference cannot decode is not counted
        if ref.width * ref.height > 1024 * 1024:
            continue
        with open(os.path.join(out, "ref", name + ".rgba"), "wb") as f:
            f.write(struct.pack("<II", ref.width, ref.height) + ref.tobytes())
        manifest.write("%s %d %d\n" % (name, ref.width, ref.height))
shutil.rmtree(work)
open(stamp, "w").close()
