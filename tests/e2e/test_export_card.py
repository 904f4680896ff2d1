"""Export the card at print size through its context menu and the real save dialog, as PNG,
JPEG and BMP, and copy it to the clipboard; read every file back with Pillow and the
clipboard with xclip. Faults: a read-only target, a deleted portrait, Esc in the dialog."""
import hashlib
import io
import os
import re
import stat
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy  # noqa: E402
from PIL import Image  # noqa: E402

import tarvok_e2e as e2e  # noqa: E402
from test_save_card import (CHOOSE_PICTURE, TITLE_EDIT, dismiss, fill_file_dialog, wait_for_window,  # noqa: E402
                            wait_gone, windows_path)

CARD_MIDDLE = (9 + 168, 14 + 200)
SKILL1_NOTE_EDIT = (353 + 82 + 63, 227 + 46 + 23)
# Print-size points: inside the frame's window, and on its border.
WINDOW_POINT = (370, 420)
BORDER_POINT = (12, 520)
EXPORT_TITLES = {1: "导出高清图片 (741×1039)", 2: "导出超清图片 (1482×2078)"}


def menu_choose(tool, downs, right_click=True):
    """Opens the card's menu (right-click, or Shift+F10) and takes its downs-th item."""
    if right_click:
        tool.click(*CARD_MIDDLE, button=3)
    else:
        tool.key("shift+F10")
    time.sleep(0.6)
    tool.key(*(["Down"] * downs), "Return")


def dialog_title(downs):
    """The export dialog's title, a pattern for xdotool: the menu item's own words."""
    return re.escape(EXPORT_TITLES[downs])


def choose_filter(entry, downs=1):
    """Picks the save dialog's file type: Tab from the name to the type list, its first
    entry, then Down; the dialog remembers the last type otherwise."""
    dialog = wait_for_window(dialog_title(downs))
    e2e.check(dialog is not None, "the export dialog opened")
    e2e.xdo("windowfocus", "--sync", dialog)
    time.sleep(0.2)
    e2e.xdo("key", "--delay", "60", "Tab", "Home", *(["Down"] * (entry - 1)), "shift+Tab")
    time.sleep(0.3)
    return dialog


def second_window(title, first, timeout):
    """A window titled like the dialog but other than it: the question the dialog asks
    carries the dialog's own title."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                           capture_output=True, text=True)
        others = [w for w in r.stdout.split() if w != first]
        if others:
            time.sleep(0.3)
            return others[-1]
        time.sleep(0.2)
    return None


def export(tool, downs, path, entry=1, timeout=20):
    menu_choose(tool, downs)
    choose_filter(entry, downs)
    fill_file_dialog(dialog_title(downs), windows_path(path))
    deadline = time.time() + timeout
    while time.time() < deadline:
        if os.path.exists(path) and os.path.getsize(path) > 0:
            time.sleep(0.5)
            return True
        if wait_for_window("导出失败", 0.1):
            return False
        time.sleep(0.2)
    return False


def export_over(tool, path):
    """Exports as PNG over an existing file, answering yes when the dialog asks to replace it."""
    menu_choose(tool, 1)
    dialog = choose_filter(1)
    e2e.xdo("key", "End", "shift+Home", "BackSpace")
    e2e.xdo("type", "--delay", "20", windows_path(path))
    e2e.xdo("key", "Return")
    confirm = second_window(dialog_title(1), dialog, 10)
    e2e.check(confirm is not None, "the dialog asked before replacing the file")
    e2e.xdo("windowfocus", "--sync", confirm)
    e2e.xdo("key", "Return")


def psnr(a, b):
    mse = numpy.mean((numpy.asarray(a, dtype=numpy.float64) - numpy.asarray(b, dtype=numpy.float64)) ** 2)
    return float("inf") if mse == 0 else 10 * numpy.log10(255.0 ** 2 / mse)


def over_white(rgba):
    white = Image.new("RGBA", rgba.size, (255, 255, 255, 255))
    return Image.alpha_composite(white, rgba).convert("RGB")


def clipboard(target):
    r = subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"], capture_output=True, timeout=20)
    return r.stdout if r.returncode == 0 else b""


def main():
    args = e2e.parse_args()
    out = os.path.abspath(args.out)
    e2e.clear_folder(out)
    portrait = os.path.join(out, "portrait.jpg")
    Image.new("RGB", (610, 800), (30, 160, 230)).save(portrait, quality=95)

    tool = e2e.Tool(args.exe)
    try:
        e2e.check(tool.wait_window() is not None, "the main window appeared")
        tool.click(*TITLE_EDIT)
        tool.type("Tarvok")
        tool.click(*SKILL1_NOTE_EDIT)
        tool.type("Deal one damage to a hero of your choice, then draw two cards")

        # No portrait: PNG at print size, transparent inside the frame's window.
        bare = os.path.join(out, "bare.png")
        e2e.check(export(tool, 1, bare), "the print-size PNG was written")
        tool.screenshot(os.path.join(out, "01-exported.png"))
        img = Image.open(bare)
        e2e.check(img.format == "PNG" and img.size == (741, 1039), f"741 x 1039 PNG ({img.format}, {img.size})")
        rgba = img.convert("RGBA")
        e2e.check(rgba.getpixel(WINDOW_POINT)[3] == 0, "transparent inside the frame's window")
        e2e.check(rgba.getpixel(BORDER_POINT)[3] == 255, "opaque on the frame's border")

        # A portrait, then the portrait file deleted: the export uses the bytes held.
        tool.click(*CHOOSE_PICTURE)
        fill_file_dialog("打开", windows_path(portrait))
        time.sleep(0.8)
        os.remove(portrait)
        card_png = os.path.join(out, "card.png")
        e2e.check(export(tool, 1, card_png), "the PNG with a portrait was written")
        rgba = Image.open(card_png).convert("RGBA")
        px = rgba.getpixel(WINDOW_POINT)
        e2e.check(px[3] == 255 and max(abs(a - b) for a, b in zip(px[:3], (30, 160, 230))) <= 6,
                  f"the portrait fills the window, opaque, from the deleted file's bytes ({px})")

        # JPEG, chosen by the second filter entry, ".jpg" added to the bare name.
        card_jpg = os.path.join(out, "card.jpg")
        e2e.check(export(tool, 1, os.path.join(out, "card"), entry=2) or os.path.exists(card_jpg),
                  "the JPEG export finished")
        e2e.check(os.path.exists(card_jpg), "the name got .jpg")
        jpg = Image.open(card_jpg)
        e2e.check(jpg.format == "JPEG" and jpg.size == (741, 1039) and jpg.mode == "RGB", "741 x 1039 JPEG")
        quality = psnr(jpg, over_white(rgba))
        e2e.check(quality >= 40, f"the JPEG is within 40 dB PSNR of the PNG ({quality:.1f} dB)")

        # BMP at twice print size.
        card_bmp = os.path.join(out, "card2x.bmp")
        e2e.check(export(tool, 2, card_bmp, entry=3, timeout=30), "the 2x BMP was written")
        data = open(card_bmp, "rb").read()
        bmp = Image.open(card_bmp)
        e2e.check(data[:2] == b"BM" and int.from_bytes(data[28:30], "little") == 24, "a 24-bit BMP")
        e2e.check(bmp.size == (1482, 2078), f"1482 x 2078 ({bmp.size})")

        # Copy from the menu: a 741 x 1039 PNG on the clipboard.
        menu_choose(tool, 3)
        time.sleep(1.5)
        targets = clipboard("TARGETS").decode(errors="replace")
        png = clipboard("image/png")
        e2e.check(png[:8] == b"\x89PNG\r\n\x1a\n", f"a PNG on the clipboard (targets: {targets.split()})")
        clip = Image.open(io.BytesIO(png))
        e2e.check(clip.size == (741, 1039) and clip.mode == "RGBA", f"741 x 1039 with alpha ({clip.size}, {clip.mode})")

        # Ctrl+Shift+C from a text box copies the card again, with the new title.
        subprocess.run(["xclip", "-selection", "clipboard"], input=b"other", timeout=10,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        tool.click(*TITLE_EDIT)
        tool.key("ctrl+shift+c")
        time.sleep(1.5)
        e2e.check(clipboard("image/png")[:8] == b"\x89PNG\r\n\x1a\n", "Ctrl+Shift+C put the card on the clipboard")

        # Esc in the export dialog: nothing written, the card unchanged, the tool running.
        shot = os.path.join(out, "02-before-esc.png")
        before = tool.client_image(shot)
        menu_choose(tool, 1, right_click=False)
        dialog = wait_for_window(dialog_title(1))
        e2e.check(dialog is not None, "Shift+F10 opened the card's menu and the export dialog")
        e2e.xdo("windowfocus", "--sync", dialog)
        e2e.xdo("key", "Escape")
        e2e.check(wait_gone(dialog_title(1), 10), "Esc closed the dialog")
        time.sleep(0.5)
        after = tool.client_image(os.path.join(out, "03-after-esc.png"))
        e2e.check(list(before.crop((9, 14, 345, 501)).getdata()) == list(after.crop((9, 14, 345, 501)).getdata()),
                  "the card is as it was")
        e2e.check(tool.wait_window(1) is not None, "the tool is still running")

        # A read-only target: the export is refused, the user is told, the old file survives.
        old = hashlib.sha256(open(card_png, "rb").read()).hexdigest()
        os.chmod(card_png, stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
        export_over(tool, card_png)
        box = wait_for_window("导出失败", 15)
        tool.screenshot(os.path.join(out, "04-export-failed.png"))
        e2e.check(box is not None, "a failed export shows a message")
        dismiss(box, "导出失败")
        e2e.check(hashlib.sha256(open(card_png, "rb").read()).hexdigest() == old, "the read-only file is unchanged")
        e2e.check(not any(n.startswith("~tvk") for n in os.listdir(out)), "no temporary file was left behind")
        e2e.check(tool.wait_window(1) is not None, "the tool is still running")

        # A full disk: a small file system holding an old card that a new export cannot replace.
        full = os.path.join(out, "full")
        os.makedirs(full, exist_ok=True)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", full],
                          capture_output=True).returncode != 0:
            print("skipped: a full disk needs a tmpfs mount")
            return
        try:
            target = os.path.join(full, "card.png")
            with open(target, "wb") as f:
                f.write(b"the old card")
            with open(os.path.join(full, "filler"), "wb") as f:
                f.write(b"\0" * (200 * 1024))
            export_over(tool, target)
            box = wait_for_window("导出失败", 20)
            e2e.check(box is not None, "an export to a full disk shows a message")
            dismiss(box, "导出失败")
            e2e.check(open(target, "rb").read() == b"the old card", "the old file on the full disk is unchanged")
            e2e.check(sorted(os.listdir(full)) == ["card.png", "filler"], "nothing else was left on the disk")
        finally:
            subprocess.run(["umount", full], capture_output=True)
    finally:
        tool.close()
        for name in os.listdir(out):
            p = os.path.join(out, name)
            if os.path.isfile(p):
                os.chmod(p, stat.S_IWUSR | stat.S_IRUSR)


if __name__ == "__main__":
    main()
