"""What the menu tools share: their command line (--content, --check) and writing a generated
file only when its contents changed, or, with --check, only saying that they did."""

import argparse
import os


def parse_args(doc, what):
    """--content (the content folder, default the repository's) and --check (write nothing;
    fail when `what` is out of date)."""
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=doc.split("\n")[0])
    ap.add_argument("--content", default=os.path.join(here, "..", "..", "content"))
    ap.add_argument("--check", action="store_true", help="write nothing; fail when %s is out of date" % what)
    return ap.parse_args()


def update(path, data, check):
    """Writes `data` (bytes) to `path` unless it already holds them. Returns "same", "stale"
    (with `check`: it differs and was left alone) or "written"."""
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return "same"
    except OSError:
        pass
    if check:
        return "stale"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return "written"
