#!/usr/bin/env python3
"""Prints the library graph drawn from the CMake link lines under src/.

    scripts/layer-graph.py                 prints the graph (Markdown)
    scripts/layer-graph.py --check FILE    exits 1 when FILE's graph block
                                           differs from the link lines

The block in FILE sits between "<!-- layer-graph -->" and
"<!-- /layer-graph -->"; paste the printed text there.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BEGIN, END = "<!-- layer-graph -->", "<!-- /layer-graph -->"


def calls(text, name):
    # Whole calls, over several lines, comments dropped.
    text = re.sub(r"#[^\n]*", "", text)
    for m in re.finditer(r"\b%s\s*\(([^)]*)\)" % name, text):
        yield m.group(1).split()


def read_graph():
    libs = {}
    private = {}
    executables = {}
    for path in sorted((ROOT / "src").rglob("CMakeLists.txt")):
        text = path.read_text()
        for args in calls(text, "qz_library"):
            name, rest = args[0], args[1:]
            folder, links, mode = "", [], None
            for a in rest:
                if a in ("FOLDER", "HEADERS", "LINKS"):
                    mode = a
                elif mode == "FOLDER":
                    folder = a
                elif mode == "LINKS":
                    links.append(a)
            libs[name] = (folder, links)
        for args in calls(text, "add_executable"):
            executables.setdefault(args[0], [])
        for args in calls(text, "target_link_libraries"):
            target, rest = args[0], [a for a in args[1:] if a not in ("PUBLIC", "PRIVATE", "INTERFACE")]
            if target in libs:
                private.setdefault(target, []).extend(rest)
            else:
                executables.setdefault(target, []).extend(rest)
    return libs, private, executables


def levels(libs, private):
    level = {}

    def depth(name, seen=()):
        if name not in libs:
            return -1
        if name in level:
            return level[name]
        if name in seen:
            sys.exit("layer-graph: cycle through " + name)
        deps = libs[name][1] + private.get(name, [])
        level[name] = 1 + max([depth(d, seen + (name,)) for d in deps] + [-1])
        return level[name]

    for name in libs:
        depth(name)
    return level


def render():
    libs, private, executables = read_graph()
    level = levels(libs, private)
    ours = lambda deps: [d for d in deps if d in libs]
    theirs = lambda deps: [d for d in deps if d not in libs]
    out = ["Drawn from the link lines by `scripts/layer-graph.py`; a test checks",
           "that this block matches them. Level 0 links only Qt and system",
           "libraries; every other library sits one level above the highest",
           "library it links.", "",
           "| level | library | folder | links | also links (private or outside) |",
           "|---|---|---|---|---|"]
    for name in sorted(libs, key=lambda n: (level[n], n)):
        folder, links = libs[name]
        priv = private.get(name, [])
        other = [("private " + d) for d in ours(priv)] + theirs(links + priv)
        out.append("| %d | `%s` | `%s/` | %s | %s |" % (
            level[name], name, folder,
            ", ".join("`%s`" % d for d in ours(links)) or "-",
            ", ".join(other) or "-"))
    out += ["", "| program | links |", "|---|---|"]
    for name in sorted(executables):
        deps = executables[name]
        if deps:
            out.append("| `%s` | %s |" % (name, ", ".join("`%s`" % d for d in deps)))
    return "\n".join(out) + "\n"


def main(argv):
    graph = render()
    if len(argv) == 3 and argv[1] == "--check":
        text = pathlib.Path(argv[2]).read_text()
        if BEGIN not in text or END not in text:
            print("%s has no %s ... %s block" % (argv[2], BEGIN, END))
            return 1
        block = text.split(BEGIN, 1)[1].split(END, 1)[0].strip("\n") + "\n"
        if block != graph:
            print("%s: the library graph no longer matches the link lines; paste this:\n" % argv[2])
            print(graph)
            return 1
        return 0
    if len(argv) != 1:
        print(__doc__)
        return 2
    sys.stdout.write(graph)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
