#!/usr/bin/env python3
"""Prints the ratios the team checks from one torvex_bench run's JSON output
(--benchmark_out=FILE --benchmark_out_format=json), as Markdown tables.

With repetitions the median of each benchmark is used, otherwise its one run.
Each target is a (ratio, bound) pair checked from this run's figures alone."""

import json
import re
import sys

from model_table import model_tables

# Benchmark name parts Google Benchmark appends for the options a benchmark set.
OPTION_PART = re.compile(r"^(min_time|iterations|repeats):|^(manual_time|real_time)$")

MESH_SIZES = ["36", "100k", "1m", "4m"]
TEXTURE_SIZES = ["256", "1024", "4096", "8192"]
SCENES = ["cube", "mesh4m", "texture8192"]
# What each scene shows, named by what it holds: a mesh's vertices and its triangles (every
# three vertices one).
SCENE_NAMES = {
    "cube": "our cube (36 vertices, 12 triangles)",
    "mesh4m": "4 M vertices (1.33 M triangles)",
    "texture8192": "8192^2 texture",
}
# The generated file each large scene puts in our cube's or texture's place.
SCENE_FILES = {"mesh4m": "mesh/4m/read", "texture8192": "texture/8192/read"}
VERTEX_COUNTS = {"36": 36, "100k": 100_000, "1m": 1_000_000, "4m": 4_000_000}
# Sizes the targets are set for; smaller files are shown but not judged.
TARGET_MESH_SIZES = ["1m", "4m"]
TARGET_TEXTURE_SIZES = ["4096", "8192"]
# Peaks of files this small are a few pages of the process's own, not the load's.
PEAK_MIN_FILE_BYTES = 1 << 20

TARGETS = [
    # (description, ratio key, bound, at most?)
    ("mesh end to end on 4 cores (load) / one fread", "mesh_cores4_per_read", 1.5, True),
    ("mesh end to end, 1 thread / (fread + from_chars)", "mesh_threads1_per_plain", 1.2, True),
    ("old stream reader / new load", "mesh_old_per_load", 20.0, False),
    ("mesh peak / (file + 2 x vertex data)", "mesh_peak_per_bound", 1.0, True),
    ("texture load / one fread", "texture_load_per_read", 1.2, True),
    ("texture peak / file", "texture_peak_per_file", 1.05, True),
    ("start-up, program / minimal", "startup_program_per_minimal", 1.05, True),
    ("start-up, 4 M-vertex mesh's time over our cube's / one fread of it", "startup_per_read",
     2.5, True),
    ("start-up peak over our cube's, 4 M-vertex mesh / its file", "mesh_extra_peak_per_file",
     1.0, True),
    ("start-up peak over our cube's, 8192^2 texture / its file",
     "texture_extra_peak_per_file", 2.4, True),
]


def key_of(entry):
    parts = entry.get("run_name", entry["name"]).split("/")
    return "/".join(p for p in parts if not OPTION_PART.match(p))


def load_results(path):
    with open(path) as f:
        document = json.load(f)
    medians, singles, spreads = {}, {}, {}
    for entry in document["benchmarks"]:
        if entry.get("error_occurred"):
            continue
        key = key_of(entry)
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") == "median":
                medians[key] = entry
            elif entry.get("aggregate_name") == "cv":
                spreads[key] = entry["real_time"]
        else:
            singles.setdefault(key, entry)
    singles.update(medians)
    return document.get("context", {}), singles, spreads


def millis(entry):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
    return entry["real_time"] * scale


def fmt(value, digits=2):
    return "n/a" if value is None else f"{value:.{digits}f}"


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join("---" for _ in header) + "|"]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: ratio_table.py RESULTS.json")
    context, results, spreads = load_results(sys.argv[1])

    def time(name):
        entry = results.get(name)
        return millis(entry) if entry else None

    def counter(name, counter_name):
        entry = results.get(name)
        return entry.get(counter_name) if entry else None

    judged = {key: [] for _, key, _, _ in TARGETS}
    out = []

    out.append("Mesh reader, ms (median):\n")
    mesh_loads = ["read", "read-aligned", "read+from_chars", "read+parse-1thread",
                  "read+parse-4threads", "load", "load-4cores", "read+stream"]
    rows = []
    for size in MESH_SIZES:
        base = f"mesh/{size}/"
        file_bytes = counter(base + "read", "file_bytes")
        rows.append([size, fmt(VERTEX_COUNTS[size] / 3 / 1e6, 3),
                     fmt(file_bytes / 1e6 if file_bytes else None, 1)] +
                    [fmt(time(base + load), 3 if size == "36" else 1) for load in mesh_loads])
    out.append(table(["vertices", "triangles, M", "file MB", "one fread", "one fread, page-aligned",
                      "fread + from_chars", "fread + parse, 1 thread", "fread + parse, 4 threads",
                      "load (auto threads)", "load on 4 cores", "old stream reader"], rows))

    out.append("\nMesh reader, ratios:\n")
    rows = []
    for size in MESH_SIZES:
        base = f"mesh/{size}/"
        read = time(base + "read")
        aligned = time(base + "read-aligned")
        plain = time(base + "read+from_chars")
        one = time(base + "read+parse-1thread")
        four = time(base + "read+parse-4threads")
        load = time(base + "load")
        cores4 = time(base + "load-4cores")
        old = time(base + "read+stream")
        peak_name = f"peak/mesh/{size}/load"
        file_bytes = counter(peak_name, "file_bytes")
        big = file_bytes is not None and file_bytes >= PEAK_MIN_FILE_BYTES
        peak_file = counter(peak_name, "peak/file") if big else None
        peak_data = counter(peak_name, "peak/(file+vertices)") if big else None
        peak_bound = counter(peak_name, "peak/(file+2*vertices)") if big else None
        old_peak = counter(f"peak/mesh/{size}/read+stream", "peak/file") if big else None
        if size in TARGET_MESH_SIZES:
            judged["mesh_cores4_per_read"].append((size, ratio(cores4, read)))
            judged["mesh_threads1_per_plain"].append((size, ratio(one, plain)))
            judged["mesh_old_per_load"].append((size, ratio(old, load)))
            judged["mesh_peak_per_bound"].append((size, peak_bound))
        rows.append([size, fmt(ratio(load, read)), fmt(ratio(cores4, read)),
                     fmt(ratio(cores4, aligned)), fmt(ratio(four, read)), fmt(ratio(one, plain)),
                     fmt(ratio(old, load), 1), fmt(peak_file), fmt(peak_data), fmt(peak_bound),
                     fmt(old_peak)])
    out.append(table(["vertices", "load / fread", "load on 4 cores / fread",
                      "load on 4 cores / aligned fread", "fread + parse on 4 threads / fread",
                      "fread + parse on 1 thread / (fread + from_chars)", "old / load",
                      "peak / file", "peak / (file + vertices)", "peak / (file + 2 x vertices)",
                      "old reader's peak / file"], rows))

    out.append("\nTexture reader:\n")
    rows = []
    for size in TEXTURE_SIZES:
        base = f"texture/{size}/"
        read = time(base + "read")
        aligned = time(base + "read-aligned")
        load = time(base + "load")
        file_bytes = counter(base + "read", "file_bytes")
        big = file_bytes is not None and file_bytes >= PEAK_MIN_FILE_BYTES
        peak = counter(f"peak/texture/{size}/load", "peak/file") if big else None
        if size in TARGET_TEXTURE_SIZES:
            judged["texture_load_per_read"].append((size, ratio(load, read)))
            judged["texture_peak_per_file"].append((size, peak))
        rows.append([f"{size}^2", fmt(file_bytes / 1e6 if file_bytes else None, 1),
                     fmt(read, 2), fmt(aligned, 2), fmt(load, 2), fmt(ratio(load, read)),
                     fmt(ratio(load, aligned)), fmt(peak, 3)])
    out.append(table(["side", "file MB", "one fread, ms", "one fread, page-aligned, ms",
                      "load, ms", "load / fread", "load / aligned fread", "peak / file"], rows))

    out.append("\nStart-up to the first frame (fresh process each), and the frame:\n")
    rows = []
    cube_peak = counter("startup/cube/program", "peak_bytes")
    cube_time = time("startup/cube/program")
    for scene in SCENES:
        program = time(f"startup/{scene}/program")
        minimal = time(f"startup/{scene}/minimal")
        judged["startup_program_per_minimal"].append((scene, ratio(program, minimal)))
        frame = f"frame/{scene}/program"
        file_bytes = counter(SCENE_FILES[scene], "file_bytes") if scene in SCENE_FILES else None
        peak = counter(f"startup/{scene}/program", "peak_bytes")
        extra = None if peak is None or cube_peak is None or not file_bytes else \
            (peak - cube_peak) / file_bytes
        read = time(SCENE_FILES[scene]) if scene in SCENE_FILES else None
        added = None if program is None or cube_time is None or scene == "cube" else \
            program - cube_time
        if scene == "mesh4m":
            judged["startup_per_read"].append((scene, ratio(added, read)))
            judged["mesh_extra_peak_per_file"].append((scene, extra))
        if scene == "texture8192":
            judged["texture_extra_peak_per_file"].append((scene, extra))
        rows.append([SCENE_NAMES[scene], fmt(program, 0), fmt(minimal, 0),
                     fmt(ratio(program, minimal)), fmt(ratio(added, read)),
                     fmt(peak / 1e6 if peak else None, 0), fmt(extra),
                     fmt(counter(f"startup/{scene}/program", "cpu_s"), 2),
                     fmt(counter(f"startup/{scene}/minimal", "cpu_s"), 2),
                     fmt(counter(frame, "cpu_ms_per_frame"), 2),
                     fmt(counter(frame, "wall_ms_per_frame"), 2)])
    out.append(table(["scene", "program, ms", "minimal, ms", "program / minimal",
                      "program's time over our cube's / one fread of its file", "program's peak, MB",
                      "peak over our cube's / its file",
                      "program CPU to frame, s", "minimal CPU to frame, s",
                      "CPU per frame, ms", "wall per frame, ms"], rows))

    out += model_tables(time, counter, fmt, ratio, table)

    out.append("\nTargets (this run):\n")
    for description, key, bound, at_most in TARGETS:
        for where, value in judged[key]:
            if value is None:
                verdict = "not measured"
            else:
                met = value <= bound if at_most else value >= bound
                verdict = "met" if met else "MISSED"
            sign = "<=" if at_most else ">="
            out.append(f"- {description} [{where}]: {fmt(value)} ({sign} {bound}): {verdict}")

    if spreads:
        worst = max(spreads, key=spreads.get)
        out.append(f"\nLargest spread between repetitions (coefficient of variation): "
                   f"{spreads[worst] * 100:.1f} % ({worst})")
    facts = [f"{name}: {context[name]}" for name in ["commit", "cpus_used", "num_cpus", "date"]
             if name in context]
    out.append("\n" + "; ".join(facts))
    print("\n".join(out))


if __name__ == "__main__":
    main()
