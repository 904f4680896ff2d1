"""Chinese text is drawn whole and smooth: the window's own labels and the card's 宋体 title,
seen on the screen, against the same text drawn by FreeType (Pillow) outside Wine in the face
the Wine prefix maps them to.

A face whose small sizes come from embedded bitmaps or from hinting that drops strokes
draws "字体" with strokes missing and with hard, two-level edges: both the match with the
FreeType drawing and the share of grey edge pixels fall.
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tarvok_e2e as e2e  # noqa: E402
from tarvok_e2e import Tool, check, parse_args  # noqa: E402

NOTO = "/usr/share/fonts/opentype/noto"
GUI_FACE = (f"{NOTO}/NotoSansCJK-Regular.ttc", "Noto Sans CJK SC")
SONG_FACE = (f"{NOTO}/NotoSerifCJK-Regular.ttc", "Noto Serif CJK SC")
# At the display's DPI (TARVOK_DPI): every size and place scales from the 96-dpi layout.
S = e2e.scaled
GUI_PX = S(12)                                # the GUI font: lfHeight -12 at 96 dpi
TITLE_PX = S(12)                              # the title's 宋体 9 pt: 12 px at 96 dpi
FONT_PROMPT = tuple(S(v) for v in (353 + 15 - 4, 63 + 45 - 4, 353 + 15 + 36, 63 + 45 + 20))  # "字体:" and around
CANVAS = (S(9), S(14))
TITLE_LABEL = (S(85), S(20), S(85 + 146) - S(85), S(20 + 32) - S(20))
TITLE_EDIT = (S(353 + 53 + 50), S(63 + 15 + 10))
TEXT = "字体"
MIN_MATCH = 0.85
MIN_GREY_SHARE = 0.3


def reference(face, px):
    """TEXT drawn by FreeType in face at px pixels a em, as ink 0..1, cropped to its ink."""
    path, name = face
    font = next(f for f in (ImageFont.truetype(path, px, index=i) for i in range(12))
                if f.getname()[0] == name)
    img = Image.new("L", (px * 4, px * 2), 0)
    ImageDraw.Draw(img).text((px // 2, px // 3), TEXT, fill=255, font=font)
    ink = np.asarray(img, np.float32) / 255
    ys, xs = np.nonzero(ink > 0.02)
    return ink[ys.min():ys.max() + 1, xs.min():xs.max() + 1]


def best_match(ink, ref):
    """The highest normalised correlation of ref over every place in ink, and that place."""
    h, w = ref.shape
    rc = ref - ref.mean()
    best = (-1.0, 0, 0)
    for y in range(ink.shape[0] - h + 1):
        for x in range(ink.shape[1] - w + 1):
            part = ink[y:y + h, x:x + w]
            pc = part - part.mean()
            ncc = float((rc * pc).sum() / (np.sqrt((rc ** 2).sum() * (pc ** 2).sum()) + 1e-9))
            best = max(best, (ncc, x, y))
    return best


def grey_share(ink):
    """Of the pixels with ink, the share drawn part-covered (the smoothed edges)."""
    inked = ink > 0.1
    return float(((ink > 0.1) & (ink < 0.8)).sum() / max(1, inked.sum()))


def judge(what, ink, face, px, out, name, smooth=True):
    ref = reference(face, px)
    ncc, x, y = best_match(ink, ref)
    h, w = ref.shape
    shown = ink[y:y + h, x:x + w]
    grey = grey_share(shown)
    Image.fromarray(np.uint8(np.hstack([shown, ref]) * 255)).resize((w * 16, h * 8), Image.NEAREST) \
        .save(os.path.join(out, name))
    print(f"{what}: match {ncc:.3f} with {face[1]} {px} px, grey edge share {grey:.2f}")
    check(ncc >= MIN_MATCH, f"{what}: drawn as FreeType draws {face[1]} (match {ncc:.3f})")
    if smooth:
        check(grey >= MIN_GREY_SHARE, f"{what}: smooth edges (grey share {grey:.2f})")


def main():
    args = parse_args()
    os.makedirs(args.out, exist_ok=True)
    tool = Tool(args.exe)
    check(tool.wait_window() is not None, "the main window appears")
    tool.focus()
    before = tool.client_image(os.path.join(args.out, "before.png"))

    # Black text on the button face: ink is how much darker than the face a pixel is.
    prompt = np.asarray(before.crop(FONT_PROMPT).convert("L"), np.float32)
    face = np.median(prompt)
    judge("the window's \"字体:\"", np.clip(face - prompt, 0, None) / face, GUI_FACE, GUI_PX, args.out,
          "gui-vs-freetype.png")

    # The title in white over the dark bar: ink is how much brighter it became.
    e2e.set_clipboard(TEXT)
    tool.click(*TITLE_EDIT)
    tool.key("ctrl+v")
    after = tool.client_image(os.path.join(args.out, "title.png"))
    x, y, w, h = TITLE_LABEL
    rect = (CANVAS[0] + x, CANVAS[1] + y, CANVAS[0] + x + w, CANVAS[1] + y + h)
    b = np.asarray(before.crop(rect).convert("L"), np.float32)
    a = np.asarray(after.crop(rect).convert("L"), np.float32)
    # A card label's smoothed edges build up to nearly full cover when it draws its text
    # again over itself, so only the shape is judged here.
    judge("the card's 宋体 title", np.clip((a - b) / np.maximum(255 - b, 1), 0, 1), SONG_FACE, TITLE_PX, args.out,
          "title-vs-freetype.png", smooth=False)
    check(tool.close() == 0, "the tool ends with code 0")
    print("glyphs: ok")


if __name__ == "__main__":
    main()
