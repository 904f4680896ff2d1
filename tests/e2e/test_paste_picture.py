"""A picture copied in another program (a PNG on the X clipboard, as an image viewer puts it
there) and pasted with Ctrl+V becomes the card's portrait."""
import os
import subprocess
import sys
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tarvok_e2e import Tool, check, parse_args  # noqa: E402

# The middle of the portrait, where it shows through the frame's window (client coordinates).
PORTRAIT_MIDDLE = (9 + 14 + 152, 14 + 59 + 150)
COLOUR = (200, 40, 160)


def set_clipboard_png(path):
    """xclip serves the PNG as image/png until another selection owner takes over; it stays
    behind, so it must not hold our output pipes."""
    subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-i", path], check=True, timeout=10,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def near(a, b, tolerance=6):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def main():
    args = parse_args()
    png = os.path.join(args.out, "portrait.png")
    Image.new("RGB", (305, 400), COLOUR).save(png)

    tool = Tool(args.exe)
    try:
        check(tool.wait_window() is not None, "the window appears")
        before = tool.client_image(os.path.join(args.out, "before.png")).getpixel(PORTRAIT_MIDDLE)
        check(not near(before, COLOUR), f"the portrait starts empty ({before})")

        set_clipboard_png(png)
        tool.focus()
        # The title box has the focus; the clipboard holds a picture and no text, so the
        # picture is pasted and the title stays as it is.
        tool.key("ctrl+v")
        shown = None
        deadline = time.time() + 15
        while time.time() < deadline:
            shown = tool.client_image(os.path.join(args.out, "pasted.png")).getpixel(PORTRAIT_MIDDLE)
            if near(shown, COLOUR):
                break
            time.sleep(0.5)
        check(near(shown, COLOUR), f"Ctrl+V shows the copied PNG on the card ({shown})")
    finally:
        tool.close()


if __name__ == "__main__":
    main()
