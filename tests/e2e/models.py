#!/usr/bin/env python3
"""Model files of our own for the end-to-end checks of opening a model directly, and what a
screenshot of one shows.

  models.py write DIR      writes the fixtures into DIR (cube.glb, torus.obj, tower.stl,
                           box.obj with box.mtl and box.png, lost-picture.glb naming a
                           picture that is not there, grid-draco.glb)
  models.py look SHOT.png  prints the drawn area and its colours, one "name value" a line
"""
import json
import os
import math
import struct
import subprocess
import sys
import zlib


def png(width, height, pixel):
    """A PNG of RGB pixels, pixel(x, y) -> (r, g, b), the top row first."""
    rows = b"".join(
        b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


# A unit cube as glTF has it: right-handed, y up, faces counter-clockwise seen from
# outside, v from the picture's top. Each face: its normal and two axes across it.
CUBE_FACES = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
              ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
              ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]


def cube_glb(path, picture_uri=None):
    """A textured cube: the picture's left half red, its right half blue, on every face; or,
    with picture_uri, the picture named beside the file instead of held in it."""
    positions, normals, uvs, indices = [], [], [], []
    for n, right, up in CUBE_FACES:
        base = len(positions)
        for u, v in ((0, 1), (1, 1), (1, 0), (0, 0)):
            positions.append(tuple(n[i] + (2 * u - 1) * right[i] + (1 - 2 * v) * up[i]
                                   for i in range(3)))
            normals.append(n)
            uvs.append((u, v))
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    picture = png(64, 64, lambda x, y: (230, 20, 20) if x < 32 else (20, 20, 230))
    blobs = [b"".join(struct.pack("<3f", *p) for p in positions),
             b"".join(struct.pack("<3f", *n) for n in normals),
             b"".join(struct.pack("<2f", *t) for t in uvs),
             b"".join(struct.pack("<H", i) for i in indices)]
    if picture_uri is None:
        blobs.append(picture)
    views, data = [], b""
    for blob in blobs:
        views.append({"buffer": 0, "byteOffset": len(data), "byteLength": len(blob)})
        data += blob + b"\0" * (-len(blob) % 4)
    count = len(positions)
    gltf = {
        "asset": {"version": "2.0"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2},
                                    "indices": 3, "material": 0}]}],
        "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
        "textures": [{"source": 0}],
        "images": [{"bufferView": 4, "mimeType": "image/png"} if picture_uri is None
                   else {"uri": picture_uri}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": count, "type": "VEC3",
             "min": [-1, -1, -1], "max": [1, 1, 1]},
            {"bufferView": 1, "componentType": 5126, "count": count, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5126, "count": count, "type": "VEC2"},
            {"bufferView": 3, "componentType": 5123, "count": len(indices), "type": "SCALAR"}],
        "bufferViews": views,
        "buffers": [{"byteLength": len(data)}],
    }
    text = json.dumps(gltf).encode()
    text += b" " * (-len(text) % 4)
    body = (struct.pack("<I4s", len(text), b"JSON") + text +
            struct.pack("<I4s", len(data), b"BIN\0") + data)
    with open(path, "wb") as out:
        out.write(struct.pack("<4sII", b"glTF", 2, 12 + len(body)) + body)


def draco_glb(path):
    """A 3 x 3 grid of quads in KHR_draco_mesh_compression (grid.drc, written by libdraco's
    encoder: positions and texture coordinates, the sequential method), its accessors without
    data of their own."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "grid.drc"), "rb") as f:
        draco = f.read()
    data = draco + b"\0" * (-len(draco) % 4)
    gltf = {
        "asset": {"version": "2.0"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{
            "attributes": {"POSITION": 0, "TEXCOORD_0": 1}, "indices": 2,
            "extensions": {"KHR_draco_mesh_compression": {
                "bufferView": 0, "attributes": {"POSITION": 0, "TEXCOORD_0": 1}}}}]}],
        "accessors": [
            {"componentType": 5126, "count": 16, "type": "VEC3", "min": [0, 0, 0],
             "max": [3, 3, 2]},
            {"componentType": 5126, "count": 16, "type": "VEC2"},
            {"componentType": 5125, "count": 54, "type": "SCALAR"}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": len(draco)}],
        "buffers": [{"byteLength": len(data)}],
        "extensionsUsed": ["KHR_draco_mesh_compression"],
        "extensionsRequired": ["KHR_draco_mesh_compression"],
    }
    text = json.dumps(gltf).encode()
    text += b" " * (-len(text) % 4)
    body = (struct.pack("<I4s", len(text), b"JSON") + text +
            struct.pack("<I4s", len(data), b"BIN\0") + data)
    with open(path, "wb") as out:
        out.write(struct.pack("<4sII", b"glTF", 2, 12 + len(body)) + body)


def torus_obj(path):
    """A torus with neither texture coordinates nor normals, as many exports are."""
    rings, sides, big, small = 48, 24, 1.0, 0.4
    with open(path, "w") as out:
        for i in range(rings):
            a = 2 * math.pi * i / rings
            for j in range(sides):
                b = 2 * math.pi * j / sides
                r = big + small * math.cos(b)
                out.write(f"v {r * math.cos(a):.5f} {small * math.sin(b):.5f} "
                          f"{r * math.sin(a):.5f}\n")
        for i in range(rings):
            for j in range(sides):
                corner = lambda di, dj: ((i + di) % rings) * sides + (j + dj) % sides + 1
                out.write(f"f {corner(0, 0)} {corner(0, 1)} {corner(1, 1)} {corner(1, 0)}\n")


def box_obj(folder):
    """A box whose .mtl names a picture beside it: three files, all of which must be found."""
    with open(folder + "/box.png", "wb") as out:
        out.write(png(8, 8, lambda x, y: (230, 20, 20) if x < 4 else (20, 20, 230)))
    with open(folder + "/box.mtl", "w") as out:
        out.write("newmtl painted\nKd 1 1 1\nmap_Kd box.png\n")
    corners = "".join(f"v {x} {y} {z}\n" for z in (-1, 1) for y in (-1, 1) for x in (-1, 1))
    uvs = "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    quads = [(1, 3, 4, 2), (5, 6, 8, 7), (1, 2, 6, 5), (3, 7, 8, 4), (1, 5, 7, 3), (2, 4, 8, 6)]
    faces = "".join("f " + " ".join(f"{v}/{t + 1}" for t, v in enumerate(q)) + "\n" for q in quads)
    with open(folder + "/box.obj", "w") as out:
        out.write("mtllib box.mtl\nusemtl painted\n" + corners + uvs + faces)


def tower_stl(path):
    """A box four times as tall as it is wide, standing along +z as CAD files have it."""
    corners = [(x, y, z) for x in (-0.5, 0.5) for y in (-0.5, 0.5) for z in (0, 4)]
    quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    with open(path, "w") as out:
        out.write("solid tower\n")
        for q in quads:
            for tri in ((q[0], q[1], q[2]), (q[0], q[2], q[3])):
                out.write(" facet normal 0 0 0\n  outer loop\n")
                for k in tri:
                    out.write("   vertex %g %g %g\n" % corners[k])
                out.write("  endloop\n endfacet\n")
        out.write("endsolid tower\n")


def look(shot):
    """The drawn area of a screenshot of the window and how much of it is red, blue and bright.
    The window's corner is the background the model stands on (black, grey, or chosen)."""
    ppm = subprocess.run(["convert", shot, "ppm:-"], check=True, capture_output=True).stdout
    fields = ppm.split(maxsplit=4)
    width, height, pixels = int(fields[1]), int(fields[2]), fields[4]
    left, top, right, bottom = width, height, -1, -1
    red = blue = brightest = 0
    background = pixels[0], pixels[1], pixels[2]
    for y in range(height):
        row = pixels[3 * width * y:3 * width * (y + 1)]
        for x in range(width):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            if max(abs(r - background[0]), abs(g - background[1]), abs(b - background[2])) <= 8:
                continue
            left, right, top, bottom = min(left, x), max(right, x), min(top, y), max(bottom, y)
            brightest = max(brightest, r, g, b)
            red += r > 60 and r > 2 * g and r > 2 * b
            blue += b > 60 and b > 2 * r and b > 2 * g
    drawn_w, drawn_h = max(right - left + 1, 0), max(bottom - top + 1, 0)
    print(f"width {width}\nheight {height}\ndrawn_width {drawn_w}\ndrawn_height {drawn_h}")
    print(f"drawn_centre_x {left + drawn_w // 2 if drawn_w else -1}")
    print(f"drawn_centre_y {top + drawn_h // 2 if drawn_h else -1}")
    print(f"red {red}\nblue {blue}\nbrightest {brightest}")


if __name__ == "__main__":
    if sys.argv[1] == "write":
        cube_glb(sys.argv[2] + "/cube.glb")
        cube_glb(sys.argv[2] + "/lost-picture.glb", picture_uri="lost.png")
        draco_glb(sys.argv[2] + "/grid-draco.glb")
        torus_obj(sys.argv[2] + "/torus.obj")
        tower_stl(sys.argv[2] + "/tower.stl")
        box_obj(sys.argv[2])
    else:
        look(sys.argv[2])
