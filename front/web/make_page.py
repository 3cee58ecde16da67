#!/usr/bin/env python3
"""Writes the page: the HTML template with the start script placed in its text area.

Usage: make_page.py TEMPLATE SCRIPT FALLBACK OUT
The script is taken from SCRIPT, or from FALLBACK when SCRIPT does not exist.
"""
import html
import os
import sys

PLACEHOLDER = "@START_APP@"


def main(argv):
    if len(argv) != 5:
        sys.exit("usage: make_page.py TEMPLATE SCRIPT FALLBACK OUT")
    template_path, script_path, fallback_path, out_path = argv[1:]
    source = script_path if os.path.isfile(script_path) else fallback_path
    with open(source, "rb") as f:
        script = f.read().decode("latin-1")
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    if template.count(PLACEHOLDER) != 1:
        sys.exit(f"make_page.py: {template_path} must hold {PLACEHOLDER} exactly once")
    # The HTML parser drops one line break right after <textarea>; keep the script's own.
    text = html.escape(script, quote=False)
    if text.startswith(("\n", "\r")):
        text = "\n" + text
    tmp = out_path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="") as f:
        f.write(template.replace(PLACEHOLDER, text))
    os.replace(tmp, out_path)


if __name__ == "__main__":
    main(sys.argv)
