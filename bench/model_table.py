"""The tables of the model benchmarks (bench/ModelBench.cpp) in one run's results: opening
a model file directly against one fread of it and against F3D, the program's first frame
against the GLB's floor, and the 1 M-triangle sphere's GPU bytes and frames, indexed and one
vertex a corner; its GLB as a picture (--output) against F3D's."""

MODEL_SIZES = ["100k", "1m", "4m"]
# The sizes written in every form, the compressed ones among them.
EVERY_FORM_SIZES = ["100k", "1m"]
OPENED_FORMS = ["obj", "glb"]
# Opened as well: the 3 M-triangle scan, a binary STL.
OPENED = [(size, form) for size in MODEL_SIZES for form in OPENED_FORMS] + [("3m", "stl")]
FRAMED_SIZE = "1m"
# (form, what it is) for the frames table; the first is the indexed one.
FRAMED_FORMS = [("glb", "GLB, indexed"), ("txt", "mesh text, a vertex a corner")]
# The compressed GLBs, to the first frame against the plain GLB; the goal is at most this.
COMPRESSED_FORMS = [("draco.glb", "Draco"), ("meshopt.glb", "meshopt")]
COMPRESSED_BOUND = 1.5
# The program against the least that shows the same GLB's first frame (bench/GlbFloor.cpp),
# in time and in peak memory, from 1 M triangles on; and its OBJ against that floor.
# The 10 M-triangle rows are there where torvex_make_bench_models --large wrote the files.
FLOOR_SIZES = ["1m", "4m", "10m"]
GLB_FLOOR_BOUND = 1.2
OBJ_FLOOR_BOUND = 2.0
# The 1 M-triangle GLB written as an 800 x 600 picture (--output), under Xvfb and with no
# display at all, against F3D's picture of it; the goal is at most this of F3D's time.
OUTPUT_ROWS = [("program", "on the display (Xvfb), the window never shown"),
               ("program-no-display", "with no display (EGL, surfaceless)")]
OUTPUT_BOUND = 0.5


def model_tables(time, counter, fmt, ratio, table):
    """Lines of Markdown. time(name) is a median in ms, counter(name, key) a counter's
    value; fmt, ratio and table are ratio_table.py's own helpers."""
    out = ["\nOpening a model directly (fresh process each; F3D: `f3d --output=x.png MODEL`):\n"]
    rows = []
    for size, form in OPENED:
        base = f"model/{size}/{form}/"
        file_bytes = counter(base + "read", "file_bytes")
        read = time(base + "read")
        first = time(base + "program")
        whole = counter(base + "program", "whole_run_s")
        whole = whole * 1e3 if whole is not None else None
        f3d = time(base + "f3d")
        rows.append([f"{size} {form.upper()}", fmt(file_bytes / 1e6 if file_bytes else None, 1),
                     fmt(read, 1), fmt(first, 0), fmt(ratio(first, read), 1),
                     fmt(whole, 0), fmt(f3d, 0), fmt(ratio(f3d, whole))])
    out.append(table(["sphere", "file MB", "one fread, ms", "first frame, ms",
                      "first frame / fread", "whole run to exit, ms", "F3D whole run, ms",
                      "F3D / ours"], rows))

    out.append("\nThe program's first frame against the GLB's floor "
               f"(goal: GLB at most {GLB_FLOOR_BOUND}x in time and peak memory, "
               f"OBJ at most {OBJ_FLOOR_BOUND}x in time):\n")
    rows = []

    def met(share, bound):
        return "" if share is None else ("yes" if share <= bound else "NO")

    for size in MODEL_SIZES + ["10m"]:
        floor = time(f"model/{size}/glb/floor")
        floor_peak = counter(f"model/{size}/glb/floor", "peak_bytes")
        glb = time(f"model/{size}/glb/program")
        glb_peak = counter(f"model/{size}/glb/program", "peak_bytes")
        obj = time(f"model/{size}/obj/program")
        obj_peak = counter(f"model/{size}/obj/program", "peak_bytes")
        if floor is None and glb is None and obj is None:
            continue
        bounded = size in FLOOR_SIZES
        time_share = ratio(glb, floor)
        peak_share = ratio(glb_peak, floor_peak)
        obj_share = ratio(obj, floor)
        rows.append([size, fmt(floor, 0), fmt(floor_peak / 1e6 if floor_peak else None, 0),
                     fmt(glb, 0), fmt(glb_peak / 1e6 if glb_peak else None, 0),
                     fmt(time_share), fmt(peak_share),
                     met(time_share, GLB_FLOOR_BOUND) if bounded else "",
                     met(peak_share, GLB_FLOOR_BOUND) if bounded else "",
                     fmt(obj, 0), fmt(obj_peak / 1e6 if obj_peak else None, 0),
                     fmt(obj_share), met(obj_share, OBJ_FLOOR_BOUND) if bounded else ""])
    out.append(table(["sphere", "GLB floor, ms", "floor peak MB", "GLB program, ms",
                      "GLB peak MB", "GLB / floor, time", "GLB / floor, peak", "time met",
                      "peak met", "OBJ program, ms", "OBJ peak MB", "OBJ / GLB floor",
                      "met"], rows))

    out.append(f"\nThe {FRAMED_SIZE} sphere on the GPU and its frames:\n")
    rows = []
    per_triangle = {}
    for form, what in FRAMED_FORMS:
        name = f"model/{FRAMED_SIZE}/{form}/frames"
        per_triangle[form] = counter(name, "gpu_bytes_per_triangle")
        vertex = counter(name, "gpu_vertex_bytes")
        index = counter(name, "gpu_index_bytes")
        rows.append([what, fmt(counter(name, "triangles"), 0),
                     fmt(vertex / 1e6 if vertex is not None else None, 1),
                     fmt(index / 1e6 if index is not None else None, 1),
                     fmt(per_triangle[form], 1),
                     fmt(counter(name, "frames_per_second"), 1),
                     fmt(counter(name, "cpu_ms_per_frame"), 1)])
    out.append(table(["form", "triangles", "vertex buffer MB", "index buffer MB",
                      "GPU bytes / triangle", "frames / s", "CPU per frame, ms"], rows))
    indexed, corners = (per_triangle[form] for form, _ in FRAMED_FORMS)
    out.append(f"\nOne vertex a corner takes {fmt(ratio(corners, indexed))} times the bytes "
               f"of the indexed form.")

    out.append("\nThe 1m GLB as an 800 x 600 picture, `--output` against "
               f"`f3d --output --resolution=800,600` (goal: at most {OUTPUT_BOUND}x F3D's):\n")
    rows = []
    f3d = time("output/1m/glb/f3d")
    shown = time("output/1m/glb/program")
    for name, what in OUTPUT_ROWS:
        ours = time(f"output/1m/glb/{name}")
        share = ratio(ours, f3d)
        rows.append([what, fmt(ours, 0), fmt(f3d, 0), fmt(share),
                     "" if share is None else ("yes" if share <= OUTPUT_BOUND else "NO"),
                     fmt(ratio(ours, shown))])
    out.append(table(["torvex --output", "whole run, ms", "F3D's, ms", "/ F3D", "met",
                      "/ on the display"], rows))

    out.append("\nCompressed GLBs to the first frame, against the plain GLB "
               f"(goal: at most {COMPRESSED_BOUND}):\n")
    rows = []
    for size in EVERY_FORM_SIZES:
        plain = time(f"model/{size}/glb/program")
        for form, what in COMPRESSED_FORMS:
            base = f"model/{size}/{form}/"
            first = time(base + "program")
            share = ratio(first, plain)
            met = "" if share is None else ("yes" if share <= COMPRESSED_BOUND else "NO")
            rows.append([f"{size} {what}", fmt(first, 0), fmt(plain, 0), fmt(share), met])
    out.append(table(["sphere", "first frame, ms", "plain GLB's, ms", "ratio", "met"], rows))
    return out
