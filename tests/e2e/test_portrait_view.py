"""Pan and zoom of the portrait with the real mouse: the wheel over the card zooms, a drag
pans, a double-click gives the stretch back."""
import os
import subprocess
import sys
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tarvok_e2e import Tool, check, parse_args, xdo  # noqa: E402

BOX = (9 + 14, 14 + 59)  # the portrait's box in the window's client area
SAMPLES = [(60, 60), (150, 100), (250, 200)]


def position_png(path):
    """610 x 800, twice the box: red is x / 3, green y / 4."""
    img = Image.new("RGB", (610, 800))
    img.putdata([(x // 3, y // 4, 128) for y in range(800) for x in range(610)])
    img.save(path)


def shown_positions(tool, path):
    img = tool.client_image(path)
    out = []
    for x, y in SAMPLES:
        r, g, _ = img.getpixel((BOX[0] + x, BOX[1] + y))
        out.append((r * 3, g * 4))
    return out


def wait_positions(tool, out, name, test, timeout=10):
    deadline = time.time() + timeout
    while True:
        got = shown_positions(tool, os.path.join(out, name + ".png"))
        if test(got) or time.time() > deadline:
            return got
        time.sleep(0.4)


def menu(tool, downs):
    tool.click(BOX[0] + 150, BOX[1] + 420, button=3)
    time.sleep(0.5)
    tool.key(*(["Down"] * downs), "Return")


def main():
    args = parse_args()
    png = os.path.join(args.out, "portrait.png")
    position_png(png)
    tool = Tool(args.exe)
    try:
        check(tool.wait_window() is not None, "the window appears")
        subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-i", png], check=True,
                       timeout=10, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        tool.focus()
        # Pasted through the card's menu: export, export 2x, copy, then paste.
        menu(tool, 4)
        # Stretched: box point (x, y) shows picture point (2x, 2y).
        stretched = [(2 * x, 2 * y) for x, y in SAMPLES]
        near = lambda got, want, tol=8: all(abs(a - c) <= tol and abs(b - d) <= tol
                                            for (a, b), (c, d) in zip(got, want))
        start = wait_positions(tool, args.out, "pasted", lambda got: near(got, stretched), 15)
        check(near(start, stretched), f"the pasted picture shows stretched ({start})")

        ox, oy = tool.origin()
        xdo("mousemove", ox + BOX[0] + 150, oy + BOX[1] + 100)
        time.sleep(0.2)
        for _ in range(3):
            xdo("click", "4")
            time.sleep(0.15)
        # Three notches in about (150, 100): the scale is 0.5 x 1.331, the pointer's point stays.
        scale = 0.5 * 1.1 ** 3
        zoomed_want = [(round(300 + (x - 150) / scale), round(200 + (y - 100) / scale)) for x, y in SAMPLES]
        zoomed = wait_positions(tool, args.out, "zoomed", lambda got: near(got, zoomed_want))
        check(near(zoomed, zoomed_want), f"the wheel zooms about the pointer ({zoomed}, want {zoomed_want})")

        # Drag 40 left and 30 up: each box point shows what lay 40 right and 30 below.
        xdo("mousedown", "1")
        for step in range(1, 5):
            xdo("mousemove", ox + BOX[0] + 150 - 10 * step, oy + BOX[1] + 100 - 8 * step)
            time.sleep(0.1)
        xdo("mouseup", "1")
        panned_want = [(round(a + 40 / scale), round(b + 32 / scale)) for a, b in zoomed_want]
        panned = wait_positions(tool, args.out, "panned", lambda got: near(got, panned_want))
        check(near(panned, panned_want), f"a drag pans the picture ({panned}, want {panned_want})")

        xdo("click", "--repeat", "2", "--delay", "80", "1")
        restored = wait_positions(tool, args.out, "restored", lambda got: near(got, stretched))
        check(near(restored, stretched), f"a double-click restores the stretch ({restored})")

        # The menu's zoom works about the portrait's middle, and its restore gives the stretch back.
        menu(tool, 6)
        middle_want = [(round((x + 15.25) / 0.55), round((y + 20) / 0.55)) for x, y in SAMPLES]
        middle = wait_positions(tool, args.out, "menu_zoom", lambda got: near(got, middle_want))
        check(near(middle, middle_want), f"放大 zooms about the middle ({middle}, want {middle_want})")
        menu(tool, 5)
        restored = wait_positions(tool, args.out, "menu_restore", lambda got: near(got, stretched))
        check(near(restored, stretched), f"还原图片 restores the stretch ({restored})")
    finally:
        tool.close()


if __name__ == "__main__":
    main()
