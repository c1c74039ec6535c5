"""The tables of the model benchmarks (bench/ModelBench.cpp) in one run's results: opening
a model file directly against one fread of it and against F3D, and the 1 M-triangle
sphere's GPU bytes and frames, indexed and one vertex a corner."""

MODEL_SIZES = ["100k", "1m"]
OPENED_FORMS = ["obj", "glb"]
# Opened as well: the 3 M-triangle scan, a binary STL.
OPENED = [(size, form) for size in MODEL_SIZES for form in OPENED_FORMS] + [("3m", "stl")]
FRAMED_SIZE = "1m"
# (form, what it is) for the frames table; the first is the indexed one.
FRAMED_FORMS = [("glb", "GLB, indexed"), ("txt", "mesh text, a vertex a corner")]
# The compressed GLBs, to the first frame against the plain GLB; the goal is at most this.
COMPRESSED_FORMS = [("draco.glb", "Draco"), ("meshopt.glb", "meshopt")]
COMPRESSED_BOUND = 1.5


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

    out.append("\nCompressed GLBs to the first frame, against the plain GLB "
               f"(goal: at most {COMPRESSED_BOUND}):\n")
    rows = []
    for size in MODEL_SIZES:
        plain = time(f"model/{size}/glb/program")
        for form, what in COMPRESSED_FORMS:
            base = f"model/{size}/{form}/"
            first = time(base + "program")
            share = ratio(first, plain)
            met = "" if share is None else ("yes" if share <= COMPRESSED_BOUND else "NO")
            rows.append([f"{size} {what}", fmt(first, 0), fmt(plain, 0), fmt(share), met])
    out.append(table(["sphere", "first frame, ms", "plain GLB's, ms", "ratio", "met"], rows))
    return out
