#!/usr/bin/env python3
"""Checks that no code reaches up the house plan.

The plan is app/CMakeLists.txt's list of vorlin_area(<area> USES <lower areas>) calls. A file of
app/<area>/ may include only its own area and the areas it USES; a tool, a benchmark or a test
program may include the area it is built on and everything below it. Prints one line per
offending include (file:line) and exits 1 when there is any.

usage: check_layering.py <source root>
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"((\w+)/[^"]+)"')


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def read_plan(root):
    plan = {}
    for match in re.finditer(r"^vorlin_area\((\w+)(?:\s+USES\s+([\w\s]+?))?\)", read(os.path.join(root, "app/CMakeLists.txt")),
                             re.MULTILINE):
        uses = (match.group(2) or "").split()
        unknown = [area for area in uses if area not in plan]
        if unknown:
            sys.exit(f"app/CMakeLists.txt: {match.group(1)} uses {', '.join(unknown)}, not declared below it")
        plan[match.group(1)] = set(uses)
    if not plan:
        sys.exit("app/CMakeLists.txt: no vorlin_area() house plan found")
    return plan


def below(plan, areas):
    """The areas and everything they use, directly or not."""
    seen = set()
    todo = list(areas)
    while todo:
        area = todo.pop()
        if area not in seen:
            seen.add(area)
            todo.extend(plan.get(area, ()))
    return seen


def table(text, name):
    """Entries "<key>=<area>[,<area>]" of the CMake list `name`."""
    match = re.search(r"set\(" + name + r"\s+([^)]*)\)", text)
    entries = {}
    for entry in (match.group(1).split() if match else []):
        key, _, areas = entry.partition("=")
        entries[key] = areas.split(",")
    return entries


def source_files(folder):
    for base, _, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                yield os.path.join(base, name)


def check(root, path, allowed, what, problems):
    """Every app include of `path` must name an area in `allowed`."""
    for number, line in enumerate(read(path).splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        target, area = match.group(1), match.group(2)
        # "export/Exporter.h" may be the engine's: only an existing app header is an app include.
        if not os.path.isfile(os.path.join(root, "app", target)) or area in allowed:
            continue
        problems.append(f"{os.path.relpath(path, root)}:{number}: {what} includes \"{target}\", "
                        f"but the house plan does not allow {area} below it")


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
    plan = read_plan(root)
    problems = []

    for area, uses in plan.items():
        for path in source_files(os.path.join(root, "app", area)):
            check(root, path, uses | {area}, f"app area {area}", problems)

    tools = os.path.join(root, "tools")
    for tool in sorted(os.listdir(tools)):
        folder = os.path.join(tools, tool)
        cmake = os.path.join(folder, "CMakeLists.txt")
        if not os.path.isfile(cmake):
            continue
        areas = re.findall(r"vorlin_link_area\(\s*\S+\s+(\w+)\s*\)", read(cmake))
        for path in source_files(folder):
            check(root, path, below(plan, areas), f"tool {tool}", problems)

    benches = table(read(os.path.join(root, "bench/CMakeLists.txt")), "_bench_areas")
    for path in source_files(os.path.join(root, "bench")):
        name = os.path.splitext(os.path.basename(path))[0]
        in_support = os.path.dirname(path) != os.path.join(root, "bench")
        areas = [] if in_support else benches.get(name, [])
        check(root, path, below(plan, areas), f"benchmark {name}", problems)

    tests = table(read(os.path.join(root, "tests/CMakeLists.txt")), "_app_test_areas")
    app_tests = os.path.join(root, "tests/app")
    for folder in sorted(os.listdir(app_tests)):
        for path in source_files(os.path.join(app_tests, folder)):
            check(root, path, below(plan, tests.get(folder, ["main"])), f"test program {folder}", problems)

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
