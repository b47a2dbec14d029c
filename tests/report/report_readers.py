#!/usr/bin/env python3
"""Reads report files back with readers of their own, for the tests: prints
every table row as tab-separated cells.

    report_readers.py html FILE    the rows of the HTML page's tables
    report_readers.py xlsx FILE    the rows of the workbook's first sheet
"""
import sys
from html.parser import HTMLParser


class Rows(HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.row, self.cell = [], None, None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.row = []
        elif tag in ("td", "th"):
            self.cell = ""
        elif tag == "br" and self.cell is not None:
            self.cell += "\n"

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.row is not None:
            self.row.append(self.cell)
            self.cell = None
        elif tag == "tr":
            self.rows.append(self.row)
            self.row = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def main():
    kind, name = sys.argv[1], sys.argv[2]
    if kind == "html":
        parser = Rows()
        with open(name, encoding="utf-8") as f:
            parser.feed(f.read())
        rows = parser.rows
    else:
        import openpyxl
        sheet = openpyxl.load_workbook(name).worksheets[0]
        rows = [["" if v is None else str(v) for v in r] for r in sheet.iter_rows(values_only=True)]
    for r in rows:
        print("\t".join(c.replace("\n", "\\n") for c in r))


main()
