"""Card files through the real program: a card saved with Ctrl+S through the real dialog,
read by Pillow and pngcheck as a plain PNG, its portrait without the photo's position;
the tool quit and started with the file as its argument (a path relative to the caller's
folder), the card back as it was; the file dropped on the window (XDND, as a Linux file
manager drops it under Wine); the recent list with a file gone; and the card recovered
after the process was killed in the middle of typing."""
import io
import os
import signal
import subprocess
import sys
import time
import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from PIL import Image  # noqa: E402

import tarvok_e2e as e2e  # noqa: E402
import xdnd  # noqa: E402
from test_export_card import CARD_MIDDLE, SKILL1_NOTE_EDIT  # noqa: E402
from test_save_card import (CHOOSE_PICTURE, TITLE_EDIT, fill_file_dialog, wait_for_window,  # noqa: E402
                            wait_gone, windows_path)

INFO = (353, 63)
NAME_EDIT = (INFO[0] + 53 + 50, INFO[1] + 73 + 10)
TITLE_SPIN_UP = (INFO[0] + 196 + 8, INFO[1] + 15 + 5)
CAMP_COMBO = (INFO[0] + 53 + 31, INFO[1] + 126 + 10)
CANVAS = (9, 14, 336, 487)
CARD = e2e.sample_card("lamplighter")
# The card menu's last items, counted from its end (Up from no selection starts there).
MENU_FROM_END = {"set": 1, "restore": 2, "recent": 3, "save as": 4, "save": 5, "open": 6}


def canvas(tool, out, name):
    img = tool.client_image(os.path.join(out, name + ".png"))
    return img.crop((CANVAS[0], CANVAS[1], CANVAS[0] + CANVAS[2], CANVAS[1] + CANVAS[3]))


def paste_into(tool, at, text):
    e2e.set_clipboard(text.replace("\r\n", "\n"))
    tool.click(*at)
    tool.key("ctrl+v")


def card_menu(tool, from_end):
    tool.click(*CARD_MIDDLE, button=3)
    time.sleep(0.6)
    tool.key(*(["Up"] * from_end))


def differing(a, b):
    pa, pb = a.load(), b.load()
    return sum(pa[x, y] != pb[x, y] for y in range(a.height) for x in range(a.width))


def make_card(tool, photo):
    paste_into(tool, TITLE_EDIT, CARD["title"])
    paste_into(tool, NAME_EDIT, CARD["name"])
    paste_into(tool, SKILL1_NOTE_EDIT, CARD["skill1Note"])
    for _ in range(5):
        tool.click(*TITLE_SPIN_UP)
    tool.click(*CAMP_COMBO)
    tool.key("Home", "Down", "Down", "Return")
    tool.click(*CHOOSE_PICTURE)
    fill_file_dialog("打开", windows_path(photo))
    time.sleep(1.0)
    # One notch of the wheel over the portrait zooms it.
    ox, oy = tool.origin()
    e2e.xdo("mousemove", ox + 170, oy + 200)
    e2e.xdo("click", "4")
    time.sleep(0.8)


def check_plain_png(path):
    """Pillow and pngcheck read the card file as an ordinary PNG, without a warning."""
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        img = Image.open(path)
        img.load()
    e2e.check(img.size == (741, 1039) and img.mode == "RGBA", f"Pillow reads a 741 x 1039 RGBA picture ({img.size})")
    e2e.check(not seen, f"Pillow gave no warning ({[str(w.message) for w in seen]})")
    r = subprocess.run(["pngcheck", path], capture_output=True, text=True)
    e2e.check(r.returncode == 0 and r.stdout.startswith("OK:") and "warning" not in r.stdout.lower(),
              f"pngcheck finds the file sound: {r.stdout.strip()}")


def check_portrait_has_no_position(path):
    with open(path, "rb") as f:
        chunks = e2e.png_chunks(f.read())
    portrait = b"".join(d for t, d in chunks if t == "tvPT")
    e2e.check(portrait[:2] == b"\xff\xd8", "the card file carries the photo itself")
    exif = Image.open(io.BytesIO(portrait)).getexif()
    e2e.check(0x8825 not in exif, f"no GPS position in the portrait's Exif ({dict(exif)})")
    e2e.check(exif.get(0x0112) == 6, "the photo's orientation is kept")
    e2e.check(b"http://ns.adobe.com/xap/1.0/" not in portrait, "no XMP packet in the portrait")
    source = e2e.card_source(path)
    e2e.check(source["portrait"]["fileName"] == "gps-photo.jpg",
              f"the source names the picture's file without its folder ({source['portrait']['fileName']})")
    e2e.check(source["texts"]["name"] == CARD["name"], "the source holds the hero's name in UTF-8")


def kill_tool():
    """Kills the running tool at once (SIGKILL), the Windows process and its launcher, but
    nothing else whose command line names the executable (this test's own does)."""
    me = os.getpid()
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == me:
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        if any(a.endswith(b"tarvokdiy.exe") for a in argv) and not any(b"python" in a for a in argv[:1]):
            try:
                os.kill(int(pid), signal.SIGKILL)
            except OSError:
                pass


def recent_list():
    path = os.path.join(e2e.app_data(), "recent.txt")
    return open(path, encoding="utf-8").read().splitlines() if os.path.exists(path) else []


def main():
    args = e2e.parse_args()
    out = os.path.abspath(args.out)
    e2e.clear_folder(out)
    os.makedirs(e2e.app_data(), exist_ok=True)
    e2e.clear_folder(e2e.app_data())
    photo = os.path.join(out, "gps-photo.jpg")
    subprocess.run(["/usr/bin/python3", os.path.join(e2e.ROOT, "tools", "make-gps-photo.py"), photo], check=True)
    card = os.path.join(out, "card.png")

    # Make a card and save it with Ctrl+S, which asks for a file the first time.
    tool = e2e.Tool(args.exe)
    try:
        e2e.check(tool.wait_window() is not None, "the main window appeared")
        tool.focus()
        make_card(tool, photo)
        made = canvas(tool, out, "made")
        tool.click(*TITLE_EDIT)
        tool.key("ctrl+s")
        e2e.check(wait_for_window("卡牌另存为") is not None, "Ctrl+S asks where, under its own title")
        fill_file_dialog("卡牌另存为", windows_path(os.path.join(out, "card")))
        deadline = time.time() + 15
        while time.time() < deadline and not os.path.exists(card):
            time.sleep(0.2)
        time.sleep(0.5)
        e2e.check(os.path.exists(card), "the card file was written, .png added")
        e2e.check(not [f for f in os.listdir(out) if f.endswith(".tmp")], "no temporary file left behind")
    finally:
        code = tool.close()
    e2e.check(code == 0, f"Esc ends the tool with exit code 0 (got {code})")
    check_plain_png(card)
    check_portrait_has_no_position(card)
    e2e.check(any(line.endswith("\\card.png") for line in recent_list()), f"the recent list has it ({recent_list()})")

    # Started with the file as its argument, relative to the caller's folder.
    tool = e2e.Tool(args.exe, cwd=out, args=["card.png"])
    try:
        e2e.check(tool.wait_window() is not None, "started with a card file, the main window appeared")
        time.sleep(1.5)
        opened = canvas(tool, out, "opened")
        e2e.check(differing(opened, made) == 0, f"the card is back as it was made ({differing(opened, made)} differ)")
    finally:
        code = tool.close()
    e2e.check(code == 0, f"the tool ends with exit code 0 (got {code})")

    # Dropped on the window of a fresh start, the card file opens as a card.
    tool = e2e.Tool(args.exe)
    try:
        window = tool.wait_window()
        e2e.check(window is not None, "the main window appeared again")
        tool.focus()
        blank = canvas(tool, out, "blank")
        ox, oy = tool.origin()
        e2e.check(xdnd.drop_file(int(window), card, ox + 170, oy + 200), "the window took the dropped file")
        time.sleep(1.5)
        dropped = canvas(tool, out, "dropped")
        e2e.check(differing(dropped, made) == 0, f"the dropped card file opened as the card ({differing(dropped, made)})")
        e2e.check(differing(dropped, blank) > 1000, "the card changed")

        # The recent list: a file that is gone leaves it with a message.
        moved = os.path.join(out, "moved.png")
        os.rename(card, moved)
        card_menu(tool, MENU_FROM_END["recent"])
        tool.key("Right", "Return")
        box = wait_for_window("打开卡牌", 10)
        e2e.check(box is not None, "choosing a card file that is gone says so")
        e2e.xdo("windowfocus", "--sync", box, check=False)
        tool.key("Return")
        e2e.check(wait_gone("打开卡牌", 10), "the message was dismissed")
        e2e.check(not any(line.endswith("\\card.png") for line in recent_list()),
                  f"the file that is gone left the recent list ({recent_list()})")
    finally:
        code = tool.close()
    e2e.check(code == 0, f"the tool ends with exit code 0 (got {code})")

    # Killed in the middle of typing: at most the last two seconds are missing.
    tool = e2e.Tool(args.exe)
    typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    try:
        e2e.check(tool.wait_window() is not None, "the main window appeared for typing")
        tool.focus()
        tool.click(*TITLE_EDIT)
        for ch in typed:
            e2e.xdo("type", ch)
            time.sleep(0.2)
        kill_tool()
        tool.proc.wait(20)
    finally:
        if tool.site:
            tool.site.stop()
    time.sleep(1)
    tool = e2e.Tool(args.exe)
    try:
        e2e.check(tool.wait_window() is not None, "the tool started again after it was killed")
        tool.focus()
        time.sleep(1.0)  # the last run's recovery file is set apart at start
        last = os.path.join(e2e.app_data(), "recovery-last.png")
        e2e.check(os.path.exists(last), "the last run's card was kept")
        title = e2e.card_source(last)["texts"]["title"]
        e2e.check(typed.startswith(title) and len(title) >= len(typed) - 10,
                  f"at most two seconds of typing are missing ('{title}' of '{typed}')")
        before = canvas(tool, out, "before-restore")
        card_menu(tool, MENU_FROM_END["restore"])
        tool.key("Return")
        time.sleep(1.5)
        restored = canvas(tool, out, "restored")
        title_band = before.crop((80, 20, 240, 52)), restored.crop((80, 20, 240, 52))
        e2e.check(differing(*title_band) > 30, "恢复上次的卡牌 brings the typed title back onto the card")
    finally:
        code = tool.close()
    e2e.check(code == 0, f"the tool ends with exit code 0 (got {code})")


if __name__ == "__main__":
    main()
