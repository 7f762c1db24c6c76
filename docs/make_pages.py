"""Makes the programs' user pages: each docs/programs/<page>.md becomes a
standalone HTML file <page>.html in the output folder (its title the
text of the page's first heading, its charset UTF-8), the Markdown copied
beside it for the items that open a page in a text editor. Links to
another page (<page>.md) lead to its HTML file.

Usage: make_pages.py OUTPUT PAGE.md...
"""
import html
import pathlib
import re
import shutil
import sys

import markdown

TEMPLATE = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>{title}</title>
<style>
body {{ font-family: sans-serif; max-width: 50em; margin: 1em auto; padding: 0 1em; line-height: 1.4; }}
pre, code {{ font-family: monospace; }}
pre {{ background: #f4f4f4; padding: 0.5em; overflow-x: auto; }}
table {{ border-collapse: collapse; }}
th, td {{ border: 1px solid #bbb; padding: 0.2em 0.5em; text-align: left; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""

LINK = re.compile(r'href="([\w.-]+)\.md(#[\w-]*)?"')


def page(source):
    text = source.read_text(encoding="utf-8")
    first = text.splitlines()[0] if text else ""
    if not first.startswith("# "):
        raise SystemExit("%s:1: a page starts with its title line (\"# <Program> - <purpose>\")" % source)
    title = first[2:].strip()
    body = markdown.markdown(text, extensions=["tables", "fenced_code"], output_format="html")
    body = LINK.sub(lambda m: 'href="%s.html%s"' % (m.group(1), m.group(2) or ""), body)
    return TEMPLATE.format(title=html.escape(title, quote=False), body=body)


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name in sys.argv[2:]:
        source = pathlib.Path(name)
        target = out / (source.stem + ".html")
        written = target.with_suffix(".html.new")
        written.write_text(page(source), encoding="utf-8")
        written.replace(target)
        shutil.copyfile(source, out / source.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
