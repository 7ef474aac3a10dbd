"""Checks that a PDF of notes shows its pictures, pins and remarks where the printable page places them.

    check_pdf.py NOTES.pdf TEMPLATES PAGE:X,Y ...

TEMPLATES is the folder of the page templates, whose sizes and places are the expectation. Each PAGE:X,Y is a pin
on that PDF page (from 1) at a normalised place of its screenshot, in the note's order. The page is rendered by
pdftoppm at one pixel a point, and its words are read by pdftotext.
"""
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

TOLERANCE = 2.0
ACCENT = (0x2E, 0x5E, 0x5A)


def template(folder, name):
    return json.loads((Path(folder) / f"{name}.json").read_text())


def child(node, name):
    return next(c for c in node.get("children", []) if c["name"] == name)


def render(pdf, page, folder):
    stem = Path(folder) / f"page{page}"
    subprocess.run(["pdftoppm", "-r", "72", "-f", str(page), "-l", str(page), "-singlefile", pdf, str(stem)],
                   check=True)
    data = (stem.with_suffix(".ppm")).read_bytes()
    parts = data.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    return width, height, parts[4]


def pixel(image, x, y):
    width, _, rgb = image
    at = 3 * (y * width + x)
    return rgb[at], rgb[at + 1], rgb[at + 2]


def words(pdf):
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True, text=True).stdout
    pages = []
    for page in out.split("<page ")[1:]:
        pages.append([(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in re.findall(
            r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', page)])
    return pages


def near(what, found, expected, failures):
    if abs(found - expected) > TOLERANCE:
        failures.append(f"{what}: {found:.2f} where the page has {expected:.2f}")


def main():
    pdf, folder = sys.argv[1], sys.argv[2]
    pins = {}
    for argument in sys.argv[3:]:
        page, place = argument.split(":")
        x, y = (float(v) for v in place.split(","))
        pins.setdefault(int(page), []).append((x, y))

    page_template = template(folder, "print_page")
    height = page_template["rect"]["size"][1]
    shot = child(page_template, "Screenshot")["rect"]
    shot_x, shot_top = shot["position"][0], -shot["position"][1]
    shot_w, shot_h = shot["size"]
    remarks = child(page_template, "Remarks")
    remarks_x = remarks["rect"]["position"][0]
    column = remarks["components"][0]
    row = template(folder, "print_row")
    badge_w = child(row, "Badge")["rect"]["size"][0]
    text_x = remarks_x + badge_w + row["components"][0]["spacing"]

    failures = []
    all_words = words(pdf)
    with tempfile.TemporaryDirectory() as scratch:
        for page, page_pins in sorted(pins.items()):
            image = render(pdf, page, scratch)

            # The screenshot: the box of what is not white paper around it.
            inside = [(x, y) for y in range(int(shot_top) - 12, int(shot_top + shot_h) + 12)
                      for x in range(int(shot_x) - 12, int(shot_x + shot_w) + 12)
                      if min(pixel(image, x, y)) < 240]
            near(f"page {page} picture left", min(x for x, _ in inside), shot_x, failures)
            near(f"page {page} picture right", max(x for x, _ in inside) + 1, shot_x + shot_w, failures)
            near(f"page {page} picture top", min(y for _, y in inside), shot_top, failures)
            near(f"page {page} picture bottom", max(y for _, y in inside) + 1, shot_top + shot_h, failures)

            # Each pin: its disc of the accent colour around the normalised place.
            for number, (nx, ny) in enumerate(page_pins, start=1):
                cx, cy = shot_x + nx * shot_w, shot_top + (1 - ny) * shot_h
                disc = [(x, y) for y in range(int(cy) - 16, int(cy) + 17) for x in range(int(cx) - 16, int(cx) + 17)
                        if all(abs(a - b) <= 8 for a, b in zip(pixel(image, x, y), ACCENT))]
                if not disc:
                    failures.append(f"page {page} pin {number}: no disc near ({cx:.1f}, {cy:.1f})")
                    continue
                near(f"page {page} pin {number} x", (min(x for x, _ in disc) + max(x for x, _ in disc) + 1) / 2, cx,
                     failures)
                near(f"page {page} pin {number} y", (min(y for _, y in disc) + max(y for _, y in disc) + 1) / 2, cy,
                     failures)

            # The remarks: each begins at the text column.
            starts = [w for w in all_words[page - 1] if w[0] > remarks_x + badge_w and w[1] >= column["padding"]["top"] - 4
                      and w[1] < height - column["padding"]["bottom"]]
            first_of_line = {}
            for word in starts:
                line = round(word[1])
                if line not in first_of_line or word[0] < first_of_line[line][0]:
                    first_of_line[line] = word
            if not first_of_line:
                failures.append(f"page {page}: no remark")
            for word in first_of_line.values():
                near(f"page {page} remark line \"{word[4]}\" left", word[0], text_x, failures)
            top = min(first_of_line)
            near(f"page {page} first remark top", top, column["padding"]["top"], failures)

    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print("every element within 2 points")


if __name__ == "__main__":
    main()
