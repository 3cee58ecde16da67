#!/usr/bin/env python3
"""Writes the page: the HTML template with the start script placed in its text area, and
the script that draws the page's first picture placed in the page itself.

Usage: make_page.py TEMPLATE SCRIPT FALLBACK FIRST_PICTURE OUT
The script is taken from SCRIPT, or from FALLBACK when SCRIPT does not exist; FIRST_PICTURE
is the joined, minified first_picture.mjs.
"""
import html
import os
import sys

PLACEHOLDER = "@START_APP@"
PICTURE_PLACEHOLDER = "@FIRST_PICTURE@"


def main(argv):
    if len(argv) != 6:
        sys.exit("usage: make_page.py TEMPLATE SCRIPT FALLBACK FIRST_PICTURE OUT")
    template_path, script_path, fallback_path, picture_path, out_path = argv[1:]
    source = script_path if os.path.isfile(script_path) else fallback_path
    with open(source, "rb") as f:
        script = f.read().decode("latin-1")
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    for placeholder in (PLACEHOLDER, PICTURE_PLACEHOLDER):
        if template.count(placeholder) != 1:
            sys.exit(f"make_page.py: {template_path} must hold {placeholder} exactly once")
    with open(picture_path, encoding="utf-8") as f:
        picture = f.read().strip()
    # Inside <script> the HTML parser ends the script at "</script" and treats "<!--" apart.
    if "</script" in picture.lower() or "<!--" in picture:
        sys.exit(f"make_page.py: {picture_path} holds text that would end its script early")
    # The HTML parser drops one line break right after <textarea>; keep the script's own.
    text = html.escape(script, quote=False)
    if text.startswith(("\n", "\r")):
        text = "\n" + text
    tmp = out_path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="") as f:
        f.write(template.replace(PLACEHOLDER, text).replace(PICTURE_PLACEHOLDER, picture))
    os.replace(tmp, out_path)


if __name__ == "__main__":
    main(sys.argv)
