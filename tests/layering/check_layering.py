#!/usr/bin/env python3
"""Checks that no code reaches up the house plan.

The plan is app/CMakeLists.txt's list of vorlin_area(<area> USES <lower areas>) calls. A file of
app/<area>/ may include only its own area and the areas it USES; a tool, a benchmark or a test
program may include the area it is built on and everything below it. The test programs' areas
are tests/CMakeLists.txt's _app_test_areas, which must name every folder of tests/app/; the
engine, its test programs and the tests' support library use no area, a program of a folder of
tests/support/ the areas its CMakeLists.txt links.

An include is an app include when it names an existing file of app/<area>/ the way the compiler
finds it: "area/…" or <area/…> through the app folder, "../area/…" (or any other relative path)
from the including file's folder or an include folder. Prints one line per offending include
(file:line) and exits 1 when there is any.

usage: check_layering.py <source root>
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')

# The folders, relative to the source root, that the build puts on the include path of the code
# it checks, in the compiler's order.
INCLUDE_FOLDERS = ("app", "engine", "tests/support")


class PlanError(Exception):
    """The house plan or a table of areas cannot be read."""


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
            raise PlanError(f"app/CMakeLists.txt: {match.group(1)} uses {', '.join(unknown)}, not declared below it")
        plan[match.group(1)] = set(uses)
    if not plan:
        raise PlanError("app/CMakeLists.txt: no vorlin_area() house plan found")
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
        entries[key] = [area for area in areas.split(",") if area]
    return entries


def source_files(folder):
    for base, _, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                yield os.path.join(base, name)


def subfolders(folder):
    """The folders directly in `folder` that hold code, by name."""
    if not os.path.isdir(folder):
        return []
    return [name for name in sorted(os.listdir(folder))
            if os.path.isdir(os.path.join(folder, name)) and next(source_files(os.path.join(folder, name)), None)]


def app_area(root, plan, path, target, quoted):
    """The app area whose file the include of `target` in `path` names, or None."""
    folders = [os.path.dirname(path)] if quoted else []
    folders += [os.path.join(root, folder) for folder in INCLUDE_FOLDERS]
    app = os.path.join(root, "app")
    for folder in folders:
        found = os.path.normpath(os.path.join(folder, target))
        if not os.path.isfile(found):
            continue
        inside = os.path.relpath(found, app).split(os.sep)
        return inside[0] if len(inside) > 1 and inside[0] in plan else None
    return None


def check(root, plan, path, allowed, what, problems):
    """Every app include of `path` must name an area in `allowed`."""
    for number, line in enumerate(read(path).splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        target = match.group(1) or match.group(2)
        area = app_area(root, plan, path, target, quoted=match.group(1) is not None)
        if area is None or area in allowed:
            continue
        problems.append(f"{os.path.relpath(path, root)}:{number}: {what} includes \"{target}\", "
                        f"but the house plan does not allow {area} below it")


def support_programs(root):
    """Areas of the programs built from folders of tests/support/, by folder."""
    cmake = os.path.join(root, "tests/support/CMakeLists.txt")
    text = read(cmake) if os.path.isfile(cmake) else ""
    folders = {}
    for target, sources in re.findall(r"add_executable\(\s*(\S+)\s+([^)]*)\)", text):
        areas = re.findall(r"vorlin_link_area\(\s*" + re.escape(target) + r"\s+(\w+)\s*\)", text)
        for source in sources.split():
            if "/" in source:
                folders.setdefault(source.split("/")[0], []).extend(areas)
    return folders


def problems(root):
    """Every include that reaches up the house plan, as "file:line: why" lines."""
    plan = read_plan(root)
    found = []

    for folder in subfolders(os.path.join(root, "app")):
        if folder not in plan:
            found.append(f"app/{folder}: holds code but is no area of the house plan in app/CMakeLists.txt")
    for area, uses in plan.items():
        for path in source_files(os.path.join(root, "app", area)):
            check(root, plan, path, uses | {area}, f"app area {area}", found)

    tools = os.path.join(root, "tools")
    for tool in subfolders(tools):
        cmake = os.path.join(tools, tool, "CMakeLists.txt")
        areas = re.findall(r"vorlin_link_area\(\s*\S+\s+(\w+)\s*\)", read(cmake)) if os.path.isfile(cmake) else []
        for path in source_files(os.path.join(tools, tool)):
            check(root, plan, path, below(plan, areas), f"tool {tool}", found)

    bench = os.path.join(root, "bench")
    if os.path.isdir(bench):
        benches = table(read(os.path.join(bench, "CMakeLists.txt")), "_bench_areas")
        for path in source_files(bench):
            name = os.path.splitext(os.path.basename(path))[0]
            in_support = os.path.dirname(path) != bench
            areas = [] if in_support else benches.get(name, [])
            check(root, plan, path, below(plan, areas), f"benchmark {name}", found)

    tests = table(read(os.path.join(root, "tests/CMakeLists.txt")), "_app_test_areas")
    for folder in subfolders(os.path.join(root, "tests/app")):
        if folder not in tests:
            found.append(f"tests/app/{folder}: not in the house plan of the test programs "
                         f"(_app_test_areas in tests/CMakeLists.txt)")
            continue
        for path in source_files(os.path.join(root, "tests/app", folder)):
            check(root, plan, path, below(plan, tests[folder]), f"test program {folder}", found)

    for path in source_files(os.path.join(root, "engine")):
        check(root, plan, path, set(), "the engine", found)

    for folder in subfolders(os.path.join(root, "tests/engine")):
        for path in source_files(os.path.join(root, "tests/engine", folder)):
            check(root, plan, path, set(), f"engine test program {folder}", found)

    support = os.path.join(root, "tests/support")
    programs = support_programs(root)
    for path in source_files(support):
        inside = os.path.relpath(path, support).split(os.sep)
        if len(inside) == 1:
            check(root, plan, path, set(), "the tests' support library", found)
        else:
            areas = programs.get(inside[0], [])
            check(root, plan, path, below(plan, areas), f"test support program {inside[0]}", found)
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
    try:
        lines = problems(root)
    except PlanError as error:
        sys.exit(str(error))
    for line in lines:
        print(line)
    return 1 if lines else 0


if __name__ == "__main__":
    sys.exit(main())
