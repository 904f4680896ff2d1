"""A set of cards through the real program: the command line on a GBK table and on a UTF-8
table with a byte-order mark (files, exit codes, the problems on standard error); the PDF of
print sheets read back by independent readers (pdfinfo for pages and size, pdfimages for one
300 dpi image per distinct card, pdftoppm for a page whose cards and cut marks are found by
their pixels); and the 批量制作 dialog driven through Start, Cancel half-way and its summary."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from PIL import Image, ImageDraw  # noqa: E402

import tarvok_e2e as e2e  # noqa: E402
from test_card_files import card_menu, MENU_FROM_END  # noqa: E402
from test_save_card import wait_for_window, wait_gone  # noqa: E402

COLUMNS = ["称号", "名字", "技能1名字", "技能1注释", "技能2名字", "技能2注释", "阵营", "体力", "图片", "数量"]
CAMPS, HEALTHS = ["君", "臣", "民"], ["三血", "四血"]
MM = 72 / 25.4
CARD_W, CARD_H = 741 / 300 * 72, 1039 / 300 * 72


def picture(path, hue):
    img = Image.new("RGB", (400, 300), (hue, 90, 255 - hue))
    ImageDraw.Draw(img).ellipse((80, 40, 320, 260), fill=(255, 230 - hue // 2, 40))
    img.save(path, quality=92)


def table_text(rows, sep=","):
    def cell(v):
        v = str(v)
        return '"' + v.replace('"', '""') + '"' if any(c in v for c in ',;\t"\r\n') else v
    lines = [sep.join(COLUMNS)] + [sep.join(cell(v) for v in row) for row in rows]
    return "\r\n".join(lines) + "\r\n"


def card_rows(n, picture_for):
    rows = []
    for i in range(n):
        c = e2e.sample_card(["lamplighter", "ironsmith", "emberrider"][i % 3])
        rows.append([c["title"], f"{c['name']}{i + 1}", c["skill1Name"], c["skill1Note"], c["skill2Name"],
                     c["skill2Note"], CAMPS[i % 3], HEALTHS[i % 2], picture_for(i), 1 + (i % 2)])
    return rows


def run_cli(exe, args, cwd):
    r = subprocess.run(["wine", exe, *args], cwd=cwd, env=e2e.wine_env(), capture_output=True, timeout=600)
    return r.returncode, r.stdout.decode("gbk", "replace"), r.stderr.decode("gbk", "replace")


def check_card_files(folder, names):
    for name in names:
        path = os.path.join(folder, name)
        e2e.check(os.path.exists(path), f"{name} was written")
        img = Image.open(path)
        img.load()
        e2e.check(img.size == (741, 1039), f"{name} is a whole 741 x 1039 picture")


def check_pdf(pdf, distinct, copies):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    pages = int(next(line.split()[-1] for line in info.splitlines() if line.startswith("Pages:")))
    e2e.check(pages == (copies + 8) // 9, f"pdfinfo: {pages} pages for {copies} cards, nine to an A4 page")
    e2e.check("595.276 x 841.89 pts (A4)" in info, "pdfinfo: the pages are A4")
    images = [line.split() for line in subprocess.run(["pdfimages", "-list", pdf], capture_output=True,
                                                      text=True).stdout.splitlines()[2:]]
    # pdfimages lists every placement; copies of a card draw the same image object.
    e2e.check(len(images) == copies, f"pdfimages: a placement per copy ({len(images)} of {copies})")
    objects = {im[10] for im in images}
    e2e.check(len(objects) == distinct, f"pdfimages: one image object per distinct card ({len(objects)} of {distinct})")
    e2e.check(all(im[3] == "741" and im[4] == "1039" and im[12] == "300" and im[13] == "300" for im in images),
              "pdfimages: each a 741 x 1039 card at 300 dpi")
    # The first page rendered at 150 dpi: the cards where the grid puts them, the marks around it.
    out = pdf[:-4]
    subprocess.run(["pdftoppm", "-r", "150", "-f", "1", "-l", "1", "-png", pdf, out], check=True)
    page = Image.open(out + "-1.png").convert("L")
    k = 150 / 72
    left, top = (595.276 - 3 * CARD_W) / 2, (841.89 - 3 * CARD_H) / 2
    px = page.load()
    for row in range(3):
        for col in range(3):
            x, y = left + col * CARD_W + CARD_W / 2, top + row * CARD_H + CARD_H / 2
            e2e.check(px[int(x * k), int(y * k)] < 250, f"a card lies at grid cell {row},{col}")
    # A card's art, measured on the page: its edges where the white around the grid ends.
    ys = int((top + CARD_H / 2) * k)
    inked = [x for x in range(page.width) if px[x, ys] < 245]
    width_mm = (inked[-1] - inked[0] + 1) / k / MM / 3
    e2e.check(abs(width_mm - 62.74) < 0.4, f"each card is 62.7 mm wide on the page ({width_mm:.2f} mm)")
    # Each vertical cut line's mark above the grid: dark pixels in the margin, on the line.
    for col in range(4):
        x = int((left + col * CARD_W) * k)
        band = [px[xx, y] for xx in range(x - 1, x + 2) for y in range(int((top - 5 * MM) * k), int((top - MM) * k))]
        e2e.check(min(band) < 100, f"a cut mark marks vertical cut line {col} above the grid")
    for row in range(4):
        y = int((top + row * CARD_H) * k)
        band = [px[x, yy] for yy in range(y - 1, y + 2) for x in range(int((left - 5 * MM) * k), int((left - MM) * k))]
        e2e.check(min(band) < 100, f"a cut mark marks horizontal cut line {row} left of the grid")


def main():
    args = e2e.parse_args()
    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(os.path.join(out, "pics"))
    for i in range(6):
        picture(os.path.join(out, "pics", f"p{i}.jpg"), 40 * i)

    # A GBK table, as WPS saves it with the system's code page, run from its own folder.
    with open(os.path.join(out, "set-gbk.csv"), "wb") as f:
        f.write(table_text(card_rows(6, lambda i: f"pics\\p{i}.jpg")).encode("gb18030"))  # GBK, its user-defined area as Windows maps it
    os.makedirs(os.path.join(out, "gbk"))
    code, stdout, stderr = run_cli(args.exe, ["--batch", "set-gbk.csv", "--out", "gbk", "--pdf", "gbk.pdf"], out)
    e2e.check(code == 0, f"the GBK table: exit code 0 ({code}; {stderr.strip()})")
    e2e.check("6 / 6" in stdout, "progress lines count the cards")
    names = [f"{e2e.sample_card(['lamplighter', 'ironsmith', 'emberrider'][i % 3])['name']}{i + 1}.png" for i in range(6)]
    check_card_files(os.path.join(out, "gbk"), names)
    check_pdf(os.path.join(out, "gbk.pdf"), 6, sum(1 + (i % 2) for i in range(6)))

    # A UTF-8 table with a byte-order mark, tab-separated, with a row whose picture is missing.
    rows = card_rows(3, lambda i: os.path.join(out, "pics", f"p{i}.jpg").replace("/", "\\") if i != 1 else "gone.jpg")
    for r in rows:
        r[8] = r[8] if r[8] == "gone.jpg" else "Z:" + r[8]
    with open(os.path.join(out, "set-utf8.txt"), "wb") as f:
        f.write(b"\xef\xbb\xbf" + table_text(rows, "\t").encode("utf-8"))
    os.makedirs(os.path.join(out, "utf8"))
    code, stdout, stderr = run_cli(args.exe, ["--batch", "set-utf8.txt", "--out", "utf8", "--format", "jpg"], out)
    e2e.check(code == 1, f"a missing picture: exit code 1 ({code})")
    e2e.check("第 3 行“图片”" in stderr and "gone.jpg" in stderr, f"the row is named on standard error: {stderr.strip()}")
    e2e.check(len(os.listdir(os.path.join(out, "utf8"))) == 3, "every row was still drawn")

    # Usage errors and a table that cannot be read: exit code 2, nothing written.
    for what, argv in [("no output folder", ["--batch", "set-gbk.csv"]),
                       ("an unknown option", ["--batch", "set-gbk.csv", "--out", "gbk", "--colour", "red"]),
                       ("a missing table", ["--batch", "nothing.csv", "--out", "gbk"]),
                       ("a bleed too large", ["--batch", "set-gbk.csv", "--out", "gbk", "--bleed", "4"])]:
        code, _, stderr = run_cli(args.exe, argv, out)
        e2e.check(code == 2 and stderr.strip(), f"{what}: exit code 2 and a message ({code})")

    # The dialog: a long set, Cancel half-way, then the summary.
    for i in range(60):
        picture(os.path.join(out, "pics", f"big{i}.jpg"), (7 * i) % 255)
    with open(os.path.join(out, "long.csv"), "wb") as f:
        f.write(table_text(card_rows(60, lambda i: f"pics\\big{i}.jpg")).encode("utf-8"))
    os.makedirs(os.path.join(out, "dialog"))
    tool = e2e.Tool(args.exe)
    try:
        e2e.check(tool.wait_window() is not None, "the main window appeared")
        tool.focus()
        card_menu(tool, MENU_FROM_END["set"])
        tool.key("Return")
        dialog = wait_for_window("批量制作", 10)
        e2e.check(dialog is not None, "批量制作… opened its dialog")
        e2e.xdo("windowfocus", "--sync", dialog)
        e2e.xdo("type", "--delay", "10", "Z:" + os.path.join(out, "long.csv").replace("/", "\\"))
        tool.key("Tab", "Tab", "Tab")
        e2e.xdo("type", "--delay", "10", "Z:" + os.path.join(out, "dialog").replace("/", "\\"))
        tool.key("Return")  # 开始, the default button
        deadline = time.time() + 60
        while time.time() < deadline and len(os.listdir(os.path.join(out, "dialog"))) < 5:
            time.sleep(0.1)
        e2e.xdo("windowfocus", "--sync", dialog, check=False)
        tool.key("Escape")  # 取消
        summary = wait_for_window("批量制作完成", 60)
        e2e.check(summary is not None, "after Cancel the summary shows")
        made = [f for f in os.listdir(os.path.join(out, "dialog")) if f.endswith(".png")]
        e2e.check(5 <= len(made) < 60, f"Cancel stopped the set part-way ({len(made)} of 60)")
        e2e.check(not [f for f in os.listdir(os.path.join(out, "dialog")) if f.endswith(".tmp")],
                  "no file half-written")
        for f in made:
            img = Image.open(os.path.join(out, "dialog", f))
            img.load()
        e2e.check(True, "every card written is whole")
        tool.screenshot(os.path.join(out, "summary.png"))
        e2e.xdo("windowfocus", "--sync", summary, check=False)
        tool.key("Escape")
        e2e.check(wait_gone("批量制作完成", 10), "the summary closes")
    finally:
        code = tool.close()
    e2e.check(code == 0, f"the tool ends with exit code 0 (got {code})")


if __name__ == "__main__":
    main()
