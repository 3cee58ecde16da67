#!/usr/bin/env python3
"""Writes the page's service worker with its version: the build's, and a digest of the files it keeps.

Usage: make_worker.py TEMPLATE VERSION OUT FILE...
Each FILE's name and bytes go into the digest, so that a build whose files differ in any
byte has another version, and so another cache.
"""
import hashlib
import os
import sys

PLACEHOLDER = "@VERSION@"


def main(argv):
    if len(argv) < 5:
        sys.exit("usage: make_worker.py TEMPLATE VERSION OUT FILE...")
    template_path, version, out_path = argv[1:4]
    digest = hashlib.sha256()
    for path in sorted(argv[4:], key=os.path.basename):
        digest.update(os.path.basename(path).encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(f.read())
        digest.update(b"\0")
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    if template.count(PLACEHOLDER) != 1:
        sys.exit(f"make_worker.py: {template_path} must hold {PLACEHOLDER} exactly once")
    tmp = out_path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="") as f:
        f.write(template.replace(PLACEHOLDER, f"{version}-{digest.hexdigest()[:12]}"))
    os.replace(tmp, out_path)


if __name__ == "__main__":
    main(sys.argv)
