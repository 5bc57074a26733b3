"""The links of README.md and docs/*.md: every relative link names a file
that is there and, into a Markdown file, a heading that is there. Pure
Python: no Wine."""
import re
from pathlib import Path

import pytest

from conftest import REPO

DOCS = [REPO / "README.md"] + sorted((REPO / "docs").glob("*.md"))

FENCE = re.compile(r"^ {0,3}(```|~~~)")
INLINE_CODE = re.compile(r"`[^`]*`")
LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)")
HEADING = re.compile(r"^ {0,3}#{1,6}\s+(.*?)\s*#*\s*$")
EXTERNAL = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def prose_lines(text):
    """The lines outside fenced and indented code blocks, with their numbers."""
    fenced, blank_before = False, True
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            fenced = not fenced
        elif not fenced and not (blank_before and line.startswith("    ")):
            yield number, line
        if not line.strip():
            blank_before = True
        elif not line.startswith("    "):
            blank_before = False


def anchors(path):
    """The anchors a page viewer gives the file's headings: lower case,
    punctuation dropped, blanks as hyphens, a repeated one numbered."""
    seen, found = {}, set()
    for _, line in prose_lines(path.read_text(encoding="utf-8")):
        heading = HEADING.match(line)
        if not heading:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading.group(1).lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        found.add(slug if count == 0 else f"{slug}-{count}")
    return found


def link_targets(path):
    """(line number, target) of every link in the file's prose."""
    for number, line in prose_lines(path.read_text(encoding="utf-8")):
        prose = INLINE_CODE.sub("", line)
        for match in list(LINK.finditer(prose)) + list(REFERENCE.finditer(prose)):
            yield number, match.group(1)


def broken_links(path):
    """Each relative link of the file that leads nowhere, as 'line: target'."""
    broken = []
    for number, target in link_targets(path):
        if EXTERNAL.match(target):
            continue
        file_part, _, anchor = target.partition("#")
        destination = (path.parent / file_part).resolve() if file_part else path
        if not destination.exists():
            broken.append(f"{number}: {target}")
        elif anchor and destination.suffix == ".md" and anchor not in anchors(destination):
            broken.append(f"{number}: {target} (no such heading)")
    return broken


@pytest.mark.parametrize("doc", DOCS, ids=[str(d.relative_to(REPO)) for d in DOCS])
def test_every_relative_link_leads_somewhere(doc):
    assert broken_links(doc) == []


def test_the_readme_leads_to_every_document():
    readme = REPO / "README.md"
    reached = {(readme.parent / t.partition("#")[0]).resolve()
               for _, t in link_targets(readme) if not EXTERNAL.match(t)}
    assert [d for d in DOCS[1:] if d.resolve() not in reached] == []


def test_a_broken_link_is_found_and_code_is_not_read_as_links(tmp_path):
    (tmp_path / "there.md").write_text("# A `b`: c\n\n## Twice\n\n## Twice\n", encoding="utf-8")
    doc = tmp_path / "doc.md"
    doc.write_text(
        "[ok](there.md) [ok](there.md#a-b-c) [ok](there.md#twice-1) [ok](#top)\n"
        "[gone](missing.md) and [gone too](there.md#nowhere)\n"
        "[web](https://example.org/missing.md) `[code](missing.md)`\n"
        "\n    [indented](missing.md)\n\n"
        "```\n[fenced](missing.md)\n```\n"
        "# Top\n"
        "[ref]: sub/missing.txt\n",
        encoding="utf-8")
    assert broken_links(doc) == ["2: missing.md", "2: there.md#nowhere (no such heading)",
                                 "11: sub/missing.txt"]
