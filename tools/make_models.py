#!/usr/bin/env python3
"""Builds the game's 3D models from primitives, with their clips, materials and textures.

Writes, under assets/:
  Models/<Name>.json                 one object template per model (copy it with "template")
  Animations/<Model>/<clip>.anim     keyframe clips on the model's joints
  Materials/Cat/*.mat, Materials/Enemies/*.mat
  Textures/Models/*.png              eye, fur, wood, spring and coin pictures

Standard library only; the output is the same on every run. Files that an earlier run wrote
and this one no longer makes are removed.

    python3 tools/make_models.py [--assets DIR]

Conventions: +y up, +z forward (a model faces +z), +x right; Euler angles in degrees applied
z, then x, then y. A model's root is never animated, so a template may place, turn and scale
it. Joints are empty objects with no rest rotation; the visible primitives hang under them.
Where the game swaps a part's material, that part is a renderer holding the material list
(mesh "None" when the part has several primitives) and its primitives draw from it.
"""

import argparse
import json
import math
import random
import struct
import zlib
from pathlib import Path

# ---------------------------------------------------------------- vectors


def v3(x, y=None, z=None):
    if y is None:
        if isinstance(x, (int, float)):
            return (float(x), float(x), float(x))
        return tuple(float(c) for c in x)
    return (float(x), float(y), float(z))


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cmul(a, b):
    return (a[0] * b[0], a[1] * b[1], a[2] * b[2])


def length(a):
    return math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2])


def norm(a):
    n = length(a)
    return (a[0] / n, a[1] / n, a[2] / n)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def mirror_x(p):
    return (-p[0], p[1], p[2])


def euler_from_axes(x_axis, y_axis, z_axis):
    """Euler angles (degrees) of the rotation whose columns are the given local axes."""
    m = [[x_axis[r], y_axis[r], z_axis[r]] for r in range(3)]
    sx = max(-1.0, min(1.0, -m[1][2]))
    x = math.asin(sx)
    if abs(math.cos(x)) > 1e-6:
        y = math.atan2(m[0][2], m[2][2])
        z = math.atan2(m[1][0], m[1][1])
    else:
        y = math.atan2(-m[2][0], m[0][0])
        z = 0.0
    return (math.degrees(x), math.degrees(y), math.degrees(z))


def rot_y_to(v):
    """Rotation turning +y onto the direction v."""
    n = norm(v)
    theta = math.degrees(math.acos(max(-1.0, min(1.0, n[1]))))
    phi = math.degrees(math.atan2(n[0], n[2])) if abs(n[0]) + abs(n[2]) > 1e-9 else 0.0
    return (theta, phi, 0.0)


def rot_facing(normal, up=(0, 1, 0)):
    """Rotation of a plane (its +y) towards normal with its picture upright and unmirrored
    when seen from the front."""
    n = norm(normal)
    right = norm(cross(up, mul(n, -1)))  # the viewer's right
    top = cross(n, right)
    top = mul(top, -1) if dot(top, up) < 0 else top
    return euler_from_axes(right, n, top)


# ---------------------------------------------------------------- output


def fmt(x):
    if isinstance(x, bool):
        return "true" if x else "false"
    if isinstance(x, int):
        return str(x)
    if isinstance(x, float):
        r = round(x, 4)
        if r == 0:
            r = 0.0
        if r == int(r) and abs(r) < 1e9:
            return str(int(r))
        return repr(r)
    return json.dumps(x)


def dump(v, indent=0):
    pad = "  " * indent
    if isinstance(v, dict):
        if not v:
            return "{}"
        items = [f'{pad}  {json.dumps(k)}: {dump(x, indent + 1)}' for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, (list, tuple)):
        if all(not isinstance(x, (dict, list, tuple)) for x in v):
            return "[" + ", ".join(fmt(x) for x in v) + "]"
        items = [pad + "  " + dump(x, indent + 1) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return fmt(v)


class Output:
    """Collects the generated files and writes them; removes stale ones in owned folders."""

    OWNED = ["Models", "Materials/Cat", "Materials/Enemies", "Textures/Models"]

    def __init__(self, assets):
        self.assets = Path(assets)
        self.files = {}

    def put(self, rel, data):
        if rel in self.files:
            raise ValueError("written twice: " + rel)
        self.files[rel] = data if isinstance(data, bytes) else data.encode()

    def put_json(self, rel, value):
        self.put(rel, dump(value) + "\n")

    def write(self):
        owned = list(self.OWNED)
        owned += sorted({str(Path(r).parent) for r in self.files if r.startswith("Animations/")})
        for folder in owned:
            d = self.assets / folder
            if not d.exists():
                continue
            for f in sorted(d.rglob("*")):
                rel = f.relative_to(self.assets).as_posix()
                if f.is_file() and rel not in self.files:
                    f.unlink()
        for rel, data in sorted(self.files.items()):
            p = self.assets / rel
            p.parent.mkdir(parents=True, exist_ok=True)
            if not p.exists() or p.read_bytes() != data:
                p.write_bytes(data)


OUT = None  # the Output of this run


# ---------------------------------------------------------------- pictures


def png(width, height, pixels):
    """RGBA pixels (rows of (r, g, b, a) tuples, top row first) as PNG bytes."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for p in row:
            raw.extend(bytes(max(0, min(255, int(round(c)))) for c in p))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def picture(name, size, shade):
    """Writes Textures/Models/<name>.png from shade(u, v) -> (r, g, b, a), u and v in [0, 1),
    sampled 2 x 2 per pixel for smooth edges; returns its asset path."""
    w, h = size
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in (0.25, 0.75):
                for sx in (0.25, 0.75):
                    c = shade((x + sx) / w, (y + sy) / h)
                    for k in range(4):
                        acc[k] += c[k] / 4
            row.append(acc)
        rows.append(row)
    rel = f"Textures/Models/{name}.png"
    OUT.put(rel, png(w, h, rows))
    return rel


def hexrgb(s):
    s = s.lstrip("#")
    return tuple(int(s[i:i + 2], 16) for i in (0, 2, 4))


def blend(a, b, f):
    return tuple(a[i] + (b[i] - a[i]) * f for i in range(len(a)))


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


# ---------------------------------------------------------------- materials

METAL = 0.35  # bells and coins show a little of the room they are in


def material(path, color, texture=None, lit=True, transparent=False, scale=None, reflection=0):
    """Writes Materials/<path>.mat; returns its asset path. `reflection` (0 to 1) is how much
    of the room around it a shiny part shows."""
    m = {"color": color}
    if texture:
        m["texture"] = texture
    if scale:
        m["scale"] = list(scale)
    if transparent:
        m["transparent"] = True
    if not lit:
        m["lit"] = False
    if reflection:
        m["reflection"] = reflection
    rel = f"Materials/{path}"
    OUT.put_json(rel + ".mat", m)
    return rel


# ---------------------------------------------------------------- object trees


class Slot:
    """A material slot of a holder renderer, drawn from by other primitives."""

    def __init__(self, holder, slot=0):
        self.holder = holder
        self.slot = slot


class Node:
    """An object. `at` is its origin in model space; with unrotated, unscaled ancestors (joints
    and holders are) the local position is `at` minus the parent's."""

    def __init__(self, name, at=(0, 0, 0), rot=None, scale=None, comps=None, active=None):
        self.name = name
        self.at = v3(at)
        self.rot = v3(rot) if rot is not None else None
        self.scale = v3(scale) if scale is not None else None
        self.comps = comps or []
        self.children = []
        self.parent = None
        self.active = active
        self.template = None  # a copy of another model: (path, overrides)

    def add(self, child):
        child.parent = self
        self.children.append(child)
        return child

    def local_pos(self):
        return sub(self.at, self.parent.at) if self.parent else (0.0, 0.0, 0.0)

    def path_from(self, ancestor):
        names = []
        n = self
        while n is not ancestor:
            if n is None:
                raise ValueError(f"{self.name} is not under {ancestor.name}")
            names.append(n.name)
            n = n.parent
        return "/".join(reversed(names))

    def template_root(self):
        n = self
        while n.parent is not None and n.template is None:
            n = n.parent
        return n

    def to_json(self, is_root=False):
        j = {}
        if self.template:
            j["template"] = self.template[0]
        j["name"] = self.name
        if self.active is not None:
            j["active"] = self.active
        if not is_root:
            p = self.local_pos()
            if any(abs(c) > 1e-6 for c in p):
                j["position"] = [round(c, 4) for c in p]
            if self.rot and any(abs(c) > 1e-6 for c in self.rot):
                j["rotation"] = [round(c, 3) for c in self.rot]
            if self.scale and any(abs(c - 1) > 1e-6 for c in self.scale):
                j["scale"] = [round(c, 4) for c in self.scale]
        if self.template and self.template[1]:
            j["overrides"] = self.template[1]
        comps = []
        for c in self.comps:
            c = dict(c)
            if isinstance(c.get("material_owner"), Slot):
                s = c["material_owner"]
                c["material_owner"] = s.holder.path_from(self.template_root())
                if s.slot:
                    c["material_slot"] = s.slot
            comps.append(c)
        if comps:
            j["components"] = comps
        if self.children:
            j["children"] = [c.to_json() for c in self.children]
        return j


def renderer(kind, mat):
    c = {"type": "MeshRenderer", "mesh": kind}
    if isinstance(mat, Slot):
        c["material_owner"] = mat
    elif isinstance(mat, (list, tuple)):
        c["materials"] = list(mat)
    elif mat is not None:
        c["material"] = mat
    return c


def body_part(model, name, mats):
    """The model's named body renderer (a holder under its root) and its first slot."""
    h = model.root.add(holder(name, mats))
    return h, Slot(h)


def holder(name, mats, at=(0, 0, 0)):
    """A renderer that draws nothing itself and carries the material list of its part."""
    return Node(name, at, comps=[renderer("None", mats)])


def sphere(name, c, d, mat, rot=None):
    return Node(name, c, rot=rot, scale=v3(d), comps=[renderer("Sphere", mat)])


def box(name, c, size, mat, rot=None):
    return Node(name, c, rot=rot, scale=v3(size), comps=[renderer("Box", mat)])


def _widths(d):
    return (d, d) if isinstance(d, (int, float)) else d


def capsule(name, a, b, d, mat):
    """A capsule from a to b (its round ends reach d / 2 beyond them), d across (or (dx, dz))."""
    a, b = v3(a), v3(b)
    dx, dz = _widths(d)
    total = length(sub(b, a)) + min(dx, dz)
    return Node(name, mul(add(a, b), 0.5), rot=rot_y_to(sub(b, a)),
                scale=(dx, total / 2, dz), comps=[renderer("Capsule", mat)])


def cylinder(name, a, b, d, mat):
    """A cylinder with flat ends at a and b, d across (or (dx, dz))."""
    a, b = v3(a), v3(b)
    dx, dz = _widths(d)
    return Node(name, mul(add(a, b), 0.5), rot=rot_y_to(sub(b, a)),
                scale=(dx, length(sub(b, a)) / 2, dz), comps=[renderer("Cylinder", mat)])


def disc(name, c, d, thick, normal, mat):
    n = norm(normal)
    h = mul(n, thick / 2)
    return cylinder(name, sub(c, h), add(c, h), d, mat)


def plane(name, c, size, normal, mat, up=(0, 1, 0)):
    sx, sz = _widths(size)
    return Node(name, c, rot=rot_facing(normal, up), scale=(sx, 1, sz),
                comps=[renderer("Plane", mat)])


def oriented(name, kind, c, size, x_axis, y_axis, mat):
    """A primitive whose local x and y axes point along x_axis and (about) y_axis."""
    x = norm(x_axis)
    z = norm(cross(x, y_axis))
    y = cross(z, x)
    return Node(name, c, rot=euler_from_axes(x, y, z), scale=v3(size), comps=[renderer(kind, mat)])


def shadow(radius, at=(0, 0, 0), opacity=0.45):
    return Node("Shadow", at, comps=[{"type": "BlobShadow", "radius": radius, "opacity": opacity}])


class Model:
    """A model: its object tree, its joints (by id, each possibly mirrored in several
    places) and the clips of its animation player."""

    def __init__(self, name, clip_folder=None):
        self.name = name
        self.root = Node(name)
        self.clip_folder = clip_folder or name
        self.joints = {}  # id -> [Node]

    def joint(self, parent, name, at, jid=None):
        n = parent.add(Node(name, at))
        self.joints.setdefault(jid or name, []).append(n)
        return n

    def chain(self, parent, jids, parts, points, widths, mat, names=None):
        """Joints jids at points[0..n-1], joint i carrying the capsule parts[i] to point i + 1
        (a limb or a tail); returns the joints."""
        out = []
        for i, jid in enumerate(jids):
            parent = self.joint(parent, (names or {}).get(jid, jid), points[i], jid)
            parent.add(capsule(parts[i], points[i], points[i + 1], widths[i], mat))
            out.append(parent)
        return out

    def track(self, jid, node):
        """Animates an existing node (a primitive's scale, say) under the id jid."""
        self.joints.setdefault(jid, []).append(node)
        return node

    def finish(self, anchor, shadow_radius, clips=None, opacity=0.45):
        """Adds the effect anchor "Particle" and the "Shadow", then writes the model with the
        clips of its root's animation player."""
        self.root.add(Node("Particle", anchor))
        self.root.add(shadow(shadow_radius, opacity=opacity))
        self.write(animation(write_clips(self, self.root, clips)) if clips else None)

    def write(self, anim_comp=None):
        j = self.root.to_json(is_root=True)
        if anim_comp:
            j.setdefault("components", []).insert(0, anim_comp)
        OUT.put_json(f"Models/{self.name}.json", j)


# ---------------------------------------------------------------- clips
#
# A pose maps a joint id to changes from its rest: "rot" (degrees added), "pos" (added) and
# "scale" (multiplied, a number or three). A clip is a list of (time, pose) keys; every clip
# of an animation player keys every joint property that any of its clips moves, so nothing
# is left over from the clip before.


class Clip:
    def __init__(self, name, length, loop, keys):
        self.name = name
        self.length = length
        self.loop = loop
        self.keys = keys


def P(**joints):
    """A pose: P(body={"rot": (10, 0, 0)}, head={"rot": ...})."""
    return joints


def R(x=0, y=0, z=0):
    return {"rot": (x, y, z)}


def mix(*poses):
    """Poses applied on top of each other: rotations and moves add, scales multiply."""
    out = {}
    for p in poses:
        for jid, ch in p.items():
            o = out.setdefault(jid, {})
            for prop, val in ch.items():
                val = v3(val)
                if prop == "scale":
                    o[prop] = cmul(o.get(prop, (1, 1, 1)), val)
                else:
                    o[prop] = add(o.get(prop, (0, 0, 0)), val)
    return out


def scaled(pose, f):
    """A pose's rotations and moves times f (scales move towards 1 by f)."""
    out = {}
    for jid, ch in pose.items():
        o = out.setdefault(jid, {})
        for prop, val in ch.items():
            val = v3(val)
            if prop == "scale":
                o[prop] = tuple(1 + (c - 1) * f for c in val)
            else:
                o[prop] = mul(val, f)
    return out


def blend_poses(a, b, f):
    return mix(scaled(a, 1 - f), scaled(b, f)) if 0 < f < 1 else (a if f <= 0 else b)


def keyed(length, loop, name, frames):
    """A clip from explicit (time, pose) keys."""
    return Clip(name, length, loop, [(t, p) for t, p in frames])


def sampled(length, loop, name, fn, n):
    """A clip sampled from fn(phase in [0, 1]) at n + 1 evenly spaced keys."""
    return Clip(name, length, loop, [(length * i / n, fn(i / n)) for i in range(n + 1)])


def wave(phase, offset=0.0):
    return math.sin(2 * math.pi * (phase + offset))


def write_clips(model, anim_node, clips, base=None):
    """Writes the clips of the animation player on anim_node; returns their asset paths.
    base: a pose applied under every key (the proportions of a rig)."""
    base = base or {}
    used = []
    seen = set()
    for clip in clips:
        for _, pose in clip.keys:
            for jid, ch in mix(base, pose).items():
                for prop in ch:
                    if (jid, prop) not in seen:
                        seen.add((jid, prop))
                        used.append((jid, prop))
    order = {"pos": 0, "rot": 1, "scale": 2}
    used.sort(key=lambda jp: (list(model.joints).index(jp[0]), order[jp[1]]))
    paths = []
    for clip in clips:
        curves = []
        for jid, prop in used:
            for node in model.joints[jid]:
                rest = {"pos": node.local_pos(), "rot": node.rot or (0, 0, 0),
                        "scale": node.scale or (1, 1, 1)}[prop]
                keys = []
                for t, pose in clip.keys:
                    ch = mix(base, pose).get(jid, {})
                    if prop == "scale":
                        val = cmul(rest, ch.get("scale", (1, 1, 1)))
                    else:
                        val = add(rest, ch.get(prop, (0, 0, 0)))
                    keys.append([round(t, 4)] + [round(c, 4) for c in val])
                if all(k[1:] == keys[0][1:] for k in keys):
                    keys = [[0] + keys[0][1:]]
                curves.append({"path": node.path_from(anim_node),
                               "property": {"pos": "position", "rot": "rotation",
                                            "scale": "scale"}[prop],
                               "keys": keys})
        rel = f"Animations/{model.clip_folder}/{clip.name}"
        OUT.put_json(rel + ".anim", {"length": clip.length, "loop": clip.loop, "curves": curves})
        paths.append(rel)
    return paths


def animation(clip_paths):
    return {"type": "Animation", "clips": clip_paths, "play_automatically": False}


# ================================================================ the cat
#
# One model, "Cat", carries the clips of all four rigs. The dressing swaps materials and
# destroys the items not worn, so every item is a direct child of the root that mirrors the
# joints it hangs on (the socks copy the legs, the necklace the body); the clips move each
# mirror with its original. The rigs differ by proportions, which every clip of a rig keys.

CAT_SKINS = [
    ("white", "#f5f2ea", None), ("black", "#3a3942", None), ("ginger", "#f28c2e", None),
    ("grey", "#8e949e", None), ("ginger_tabby", "#f6a04a", "stripes"),
    ("grey_tabby", "#a9afb8", "stripes"), ("chocolate", "#7b4b2c", None),
    ("cream", "#f2d7a0", None), ("calico", "#ffffff", "calico"), ("cow", "#ffffff", "spots"),
    ("blue_grey", "#6e859c", None), ("golden", "#e8b845", None), ("pink", "#f5a5c5", None),
    ("lavender", "#b49ce2", None), ("mint", "#8edbbd", None), ("midnight", "#ffffff", "stars"),
]
CAT_ITEMS = [
    "#e53935", "#1e6fd9", "#2eaa4a", "#f5c518", "#f57c00", "#8e44ad", "#ff6fae", "#18c1d6",
    "#f4f4f4", "#2a2a2a", "#8d5a32", "#a6d62e", "#23338a", "#0e8f83", "#d4a017", "#b8bec8",
]
CAT_BELLS = ["#c87533", "#c9ced6", "#f0c84a"]
CAT_COINS = ["#b0773a", "#d6dae0", "#f3c531"]
CAT_STONES = [("#d81b3c", True), ("#2456d8", True), ("#1fae5a", True), ("#c8f4ff", False)]
CAT_RIGS = ["a", "b", "c", "d"]
CAT_ENDINGS = [
    "attack_ketsu", "attack_l", "attack_r", "attack2_l", "attack2_r", "damage00", "damage01",
    "damage02", "ketsu_wait00", "ketsu_wait01", "ketsu_wait02", "roll_down", "roll_up",
    "wait00", "wait01", "wait02", "wait03", "walk",
]


def fur_pictures():
    def stripes(u, v):
        s = math.sin(2 * math.pi * (v * 6 + 0.12 * math.sin(2 * math.pi * u * 3)))
        f = smooth(0.25, 0.45, s)
        return blend((255, 255, 255, 255), (150, 145, 140, 255), f)

    def blobs(seed, colours, count, radius):
        rng = random.Random(seed)
        spots = [(rng.random(), rng.random(), radius * (0.6 + 0.8 * rng.random()),
                  colours[i % len(colours)]) for i in range(count)]

        def shade(u, v):
            c = (251, 248, 242, 255)
            for su, sv, r, col in spots:
                du = min(abs(u - su), 1 - abs(u - su))  # wraps around the body
                d = math.hypot(du * 2, v - sv) / r
                if d < 1:
                    c = blend(c, col, smooth(1.0, 0.85, d))
            return c
        return shade

    orange, black = (232, 137, 58, 255), (52, 46, 46, 255)

    def stars(u, v):
        base = (36, 44, 88, 255)
        rng = random.Random(7)
        c = base
        for _ in range(28):
            su, sv, r = rng.random(), rng.random(), 0.02 + 0.025 * rng.random()
            du = min(abs(u - su), 1 - abs(u - su))
            d = math.hypot(du * 2, v - sv) / r
            if d < 1:
                c = blend(c, (255, 244, 190, 255), smooth(1.0, 0.6, d))
        return c

    return {
        "stripes": picture("fur_stripes", (64, 64), stripes),
        "calico": picture("fur_calico", (128, 64), blobs(3, [orange, black, orange], 14, 0.2)),
        "spots": picture("fur_spots", (128, 64), blobs(5, [black], 11, 0.17)),
        "stars": picture("fur_stars", (128, 64), stars),
    }


def eye_pictures():
    def eye(u, v):
        x, y = (u - 0.5) / 0.42, (v - 0.5) / 0.47
        r = math.hypot(x, y)
        if r > 1.0:
            return (0, 0, 0, 0)
        c = (28, 24, 34, 255)  # rim
        if r < 0.84:
            c = blend((150, 205, 80, 255), (90, 150, 40, 255), max(0.0, y))  # iris
        px, py = (u - 0.5) / 0.2, (v - 0.52) / 0.36
        if math.hypot(px, py) < 1:
            c = (20, 18, 26, 255)  # pupil
        for hx, hy, hr in ((0.64, 0.3, 0.11), (0.38, 0.7, 0.05)):
            if math.hypot(u - hx, v - hy) < hr:
                c = (255, 255, 255, 255)
        return c

    def hurt(u, v):
        d = min(abs((u - 0.5) - (v - 0.5)), abs((u - 0.5) + (v - 0.5))) / math.sqrt(2)
        inside = abs(u - 0.5) < 0.4 and abs(v - 0.5) < 0.4
        a = smooth(0.085, 0.06, d) if inside else 0.0
        return (30, 24, 34, 255 * a)

    return picture("cat_eye", (64, 64), eye), picture("cat_eye_hurt", (64, 64), hurt)


def cat_materials():
    fur = fur_pictures()
    eye, hurt = eye_pictures()
    m = {"skins": [], "items": [], "bells": [], "coins": [], "stones": []}
    for i, (name, col, tex) in enumerate(CAT_SKINS):
        m["skins"].append(material(f"Cat/cat_skin{i:02d}_{name}", col, fur[tex] if tex else None))
    m["eye"] = material("Cat/cat_eye_normal", "#ffffff", eye, lit=False, transparent=True)
    m["eye_hurt"] = material("Cat/cat_eye_hurt", "#ffffff", hurt, lit=False, transparent=True)
    for i, col in enumerate(CAT_ITEMS):
        m["items"].append(material(f"Cat/cat_item{i:02d}", col))
    for i, col in enumerate(CAT_BELLS):
        m["bells"].append(material(f"Cat/cat_bell{i:02d}", col, reflection=METAL))
    for i, col in enumerate(CAT_COINS):
        m["coins"].append(material(f"Cat/cat_coin{i:02d}", col, reflection=METAL))
    for i, (col, lit) in enumerate(CAT_STONES):
        m["stones"].append(material(f"Cat/cat_stone{i:02d}", col, lit=lit))
    m["nose"] = material("Cat/cat_nose", "#f08aa0")
    m["inner_ear"] = material("Cat/cat_inner_ear", "#f4a6b6")
    m["muzzle"] = material("Cat/cat_muzzle", "#fbf3e4")
    m["whisker"] = material("Cat/cat_whisker", "#ffffff", lit=False)
    m["dark"] = material("Cat/cat_bell_slit", "#3a2a1a")
    return m


# Joint origins in model space (rig a).
CAT_J = {
    "body": (0, 0.60, 0), "head": (0, 0.84, 0.40), "ear_l": (-0.17, 1.17, 0.46),
    "ear_r": (0.17, 1.17, 0.46), "leg_fl": (-0.16, 0.55, 0.30), "leg_fr": (0.16, 0.55, 0.30),
    "leg_bl": (-0.16, 0.56, -0.28), "leg_br": (0.16, 0.56, -0.28), "tail": (0, 0.70, -0.46),
    "tail2": (0, 0.98, -0.66),
}
CAT_PARENT = {"head": "body", "ear_l": "head", "ear_r": "head", "leg_fl": "body",
              "leg_fr": "body", "leg_bl": "body", "leg_br": "body", "tail": "body",
              "tail2": "tail"}
CAT_HEAD = ((0, 0.95, 0.49), (0.64, 0.56, 0.56))  # centre, diameters
CAT_NECK_FRONT = (0, 0.70, 0.69)  # where an ornament hangs


def cat_chain(model, holder_node, names):
    """The joints `names` (and their parents) under holder_node; returns them by id."""
    got = {}

    def need(j):
        if j in got:
            return got[j]
        parent = holder_node if j == "body" else need(CAT_PARENT[j])
        got[j] = model.joint(parent, j, CAT_J[j])
        return got[j]

    for n in names:
        need(n)
    return got


def on_ellipsoid(centre, diam, x, y, out=0.0):
    """A point of the ellipsoid's front (+z) half at offsets x, y from its centre, pushed out
    along the surface normal; returns (point, normal)."""
    a, b, c = diam[0] / 2, diam[1] / 2, diam[2] / 2
    z = c * math.sqrt(max(0.0, 1 - (x / a) ** 2 - (y / b) ** 2))
    n = norm((x / a ** 2, y / b ** 2, z / c ** 2))
    p = add(add(centre, (x, y, z)), mul(n, out))
    return p, n


CAT_SIZE = 1.3  # every part holder is scaled by it; the joints are authored at size 1


def build_cat(mats):
    model = Model("Cat")
    root = model.root
    root.comps.append({"type": "BlobShadow", "radius": 0.62 * CAT_SIZE, "opacity": 0.45})

    def holder(name, mats_):
        n = Node(name, scale=CAT_SIZE, comps=[renderer("None", mats_)])
        return n

    body_holder = root.add(holder("cat_normal_001", [mats["skins"][0], mats["eye"]]))
    skin, eyes = Slot(body_holder, 0), Slot(body_holder, 1)
    j = cat_chain(model, body_holder, list(CAT_J))

    torso = j["body"].add(capsule("torso", (0, 0.62, -0.30), (0, 0.60, 0.28), (0.58, 0.52), skin))
    model.track("torso", torso)
    hc, hd = CAT_HEAD
    head = j["head"]
    head.add(sphere("head_ball", hc, hd, skin))
    head.add(sphere("cheeks", (0, 0.88, 0.60), (0.56, 0.32, 0.36), skin))
    head.add(sphere("muzzle", (0, 0.86, 0.74), (0.30, 0.19, 0.18), mats["muzzle"]))
    head.add(sphere("nose", (0, 0.92, 0.82), (0.09, 0.06, 0.05), mats["nose"]))
    for side, sx in (("l", -1), ("r", 1)):
        p, n = on_ellipsoid(hc, hd, 0.13 * sx, 0.06, 0.012)
        head.add(plane(f"eye_{side}", p, 0.18, n, eyes))
        for k, (dy, tilt) in enumerate(((0.0, 6), (-0.035, -6))):
            head.add(box(f"whisker_{side}{k}", (0.22 * sx, 0.875 + dy, 0.72), (0.26, 0.012, 0.012),
                         mats["whisker"], rot=(0, -12 * sx, tilt * sx)))
        ear = j[f"ear_{side}"]
        ec = ear.at
        ear.add(box("ear", ec, (0.22, 0.22, 0.045), skin, rot=(-10, 0, 45 - 14 * sx)))
        ear.add(box("ear_inner", add(ec, (0.004 * sx, 0.0, 0.02)), (0.14, 0.14, 0.02),
                    mats["inner_ear"], rot=(-10, 0, 45 - 14 * sx)))
    for leg in ("fl", "fr", "bl", "br"):
        lj = j["leg_" + leg]
        x, y, z = lj.at
        front = leg[0] == "f"
        lj.add(capsule("leg", (x, y + 0.02, z), (x, 0.09, z + 0.03), 0.18 if front else 0.19, skin))
        if not front:
            lj.add(sphere("haunch", (x, y - 0.02, z + 0.02), (0.24, 0.34, 0.36), skin))
    tail = j["tail"]
    tail.add(capsule("tail_base", CAT_J["tail"], CAT_J["tail2"], 0.11, skin))
    j["tail2"].add(capsule("tail_tip", CAT_J["tail2"], (0, 1.22, -0.62), 0.10, skin))

    boots = root.add(holder("cat_boots", [mats["items"][0]]))
    bj = cat_chain(model, boots, ["leg_fl", "leg_fr", "leg_bl", "leg_br"])
    for leg in ("fl", "fr", "bl", "br"):
        x, y, z = CAT_J["leg_" + leg]
        bj["leg_" + leg].add(capsule("sock", (x, 0.25, z + 0.02), (x, 0.10, z + 0.03), 0.22,
                                     Slot(boots)))

    glove = root.add(holder("cat_glove", [mats["items"][0]]))
    gj = cat_chain(model, glove, ["leg_fl", "leg_fr"])
    for leg in ("fl", "fr"):
        x, y, z = CAT_J["leg_" + leg]
        gj["leg_" + leg].add(sphere("glove", (x, 0.12, z + 0.05), (0.30, 0.26, 0.32), Slot(glove)))
        gj["leg_" + leg].add(cylinder("cuff", (x, 0.20, z + 0.03), (x, 0.27, z + 0.02), 0.25,
                                      Slot(glove)))

    band = root.add(holder("cat_necklace", [mats["items"][0]]))
    nj = cat_chain(model, band, ["body"])
    nj["body"].add(disc("band", (0, 0.78, 0.46), 0.56, 0.07, (0, 0.62, 0.78), Slot(band)))

    def ornament(name, mat, parts):
        h = root.add(holder(name, [mat]))
        oj = cat_chain(model, h, ["body"])
        for p in parts(Slot(h)):
            oj["body"].add(p)

    f = CAT_NECK_FRONT
    for i in range(3):
        ornament(f"cat_necklace_bell{i:02d}", mats["bells"][i], lambda s, i=i: [
            sphere("bell", f, 0.15 + 0.015 * i, s),
            box("slit", add(f, (0, -0.04, 0.06)), (0.09, 0.02, 0.04), mats["dark"])])
    ornament("cat_necklace_coin", mats["coins"][0], lambda s: [
        disc("coin", add(f, (0, 0, 0.01)), 0.17, 0.03, (0, -0.2, 1), s)])
    for i in range(4):
        ornament(f"cat_necklace_stone{i:02d}", mats["stones"][i], lambda s, i=i: [
            box("stone", f, 0.10 + 0.012 * i, s, rot=(35, 45, 0))])
    return model


# ---- cat clips

CAT_STYLE = {
    # proportions and temper of each rig
    "a": dict(torso=(1, 1, 1), head=1.0, ears=1.0, legs=1.0, tail=1.0, tail_rot=0, tail2_rot=0,
              lively=1.0, head_z=0.0),
    "b": dict(torso=(1.18, 0.96, 1.14), head=1.06, ears=0.82, legs=0.84, tail=0.85, tail_rot=-35,
              tail2_rot=-15, lively=0.75, head_z=0.0),
    "c": dict(torso=(0.88, 1.1, 0.9), head=0.94, ears=1.35, legs=1.16, tail=1.25, tail_rot=18,
              tail2_rot=40, lively=1.15, head_z=0.03),
    "d": dict(torso=(0.94, 0.86, 0.95), head=1.24, ears=1.08, legs=0.9, tail=0.9, tail_rot=8,
              tail2_rot=10, lively=1.3, head_z=-0.06),
}
LEG_LEN = 0.56  # hip height above the ground at rest


def cat_base(style):
    """The rig's proportions as a pose under every key."""
    lift = (style["legs"] - 1) * LEG_LEN
    legs = {"scale": (1, style["legs"], 1)}
    return P(body={"pos": (0, lift, 0)}, torso={"scale": style["torso"]},
             head={"scale": style["head"], "pos": (0, 0, style["head_z"])},
             ear_l={"scale": style["ears"]}, ear_r={"scale": style["ears"]},
             leg_fl=legs, leg_fr=legs, leg_bl=legs, leg_br=legs,
             tail={"scale": style["tail"], "rot": (style["tail_rot"], 0, 0)},
             tail2={"rot": (style["tail2_rot"], 0, 0)})


def body(x=0, y=0, z=0, rx=0, ry=0, rz=0):
    return {"body": {"pos": (x, y, z), "rot": (rx, ry, rz)}}


def legs(fl=0, fr=0, bl=0, br=0, spread=0):
    return P(leg_fl=R(fl, 0, spread), leg_fr=R(fr, 0, -spread), leg_bl=R(bl, 0, spread),
             leg_br=R(br, 0, -spread))


def sit_pose():
    return mix(body(y=-0.16, z=-0.02, rx=-30), legs(fl=30, fr=30, bl=-62, br=-62),
               P(head=R(22), tail=R(-50, 0, 0), tail2=R(-30, 25, 0)))


def crouch_pose(depth):
    """Chest low with the forelegs reaching forward, rear up: ready to pounce."""
    return mix(body(y=-0.12 * depth, rx=20 * depth), legs(fl=-70 * depth, fr=-70 * depth,
                                                          bl=-20 * depth, br=-20 * depth),
               P(head=R(-24 * depth), ear_l=R(0, -10, 0), ear_r=R(0, 10, 0)))


def cat_clips(rig):
    s = CAT_STYLE[rig]
    lv = s["lively"]
    name = lambda e: f"cat_{rig}_{e}"
    clips = []

    def walk(p):
        sw = 30 * wave(p)
        return mix(body(y=0.03 * abs(wave(p)) - 0.01, rz=3 * wave(p), rx=2 * wave(p, 0.25)),
                   legs(fl=-sw, fr=sw, bl=sw, br=-sw),
                   P(head=R(-4 + 3 * wave(p, 0.25), 0, -2 * wave(p)),
                     tail=R(12, 14 * wave(p)), tail2=R(10, 10 * wave(p, -0.1))))
    clips.append(sampled(0.6, "loop", name("walk"), walk, 12))

    def wait00(p):
        breathe = wave(p, 0.25) * 0.5 + 0.5
        flick = math.exp(-((p - 0.62) * 14) ** 2)
        return mix(P(torso={"scale": (1 + 0.02 * breathe, 1, 1 + 0.035 * breathe)},
                     head=R(-2 * breathe, 6 * wave(p) * lv, 3 * wave(p, 0.1)),
                     ear_l=R(0, 0, 25 * flick), tail=R(0, 18 * wave(p) * lv),
                     tail2=R(6 * wave(p, 0.2), 22 * wave(p, -0.15) * lv)),
                   body(y=0.008 * breathe))
    clips.append(sampled(2.0, "loop", name("wait00"), wait00, 16))

    stand = P()
    clips.append(keyed(1.2, "once", name("wait01"), [
        (0, stand), (0.3, P(head=R(0, -30 * lv, 0))), (0.6, mix(scaled(sit_pose(), 0.5),
                                                                 P(head=R(0, 20 * lv, 0)))),
        (1.2, sit_pose())]))

    def wait02(p):
        lick = max(0.0, wave(p * 2)) if p < 0.6 else 0.0
        raise_paw = smooth(0.0, 0.12, p) * smooth(0.8, 0.68, p)
        return mix(sit_pose(), P(leg_fr=R(-70 * raise_paw - 12 * lick, 0, 10 * raise_paw),
                                 head=R(18 * raise_paw + 8 * lick, 14 * raise_paw, -10 * raise_paw),
                                 tail2=R(0, 25 * wave(p) * lv)))
    clips.append(sampled(2.0, "loop", name("wait02"), wait02, 20))

    lie_side = mix(body(y=-0.31, rz=88), legs(fl=-20, fr=-20, bl=10, br=10, spread=-10),
                   P(head=R(0, 0, -25), tail=R(-40, 0, 0)))
    # On its back the head would sink below the body: it moves up (down in the body's frame).
    on_back = mix(body(y=-0.30, rz=180), legs(fl=-35, fr=-35, bl=30, br=30, spread=12),
                  P(head={"rot": (-25, 0, 0), "pos": (0, -0.34, -0.04)}, tail=R(-70, 0, 0),
                    tail2=R(-20, 0, 0)))
    clips.append(keyed(1.2, "once", name("roll_up"), [
        (0, sit_pose()), (0.35, mix(body(y=-0.22, rx=-5), legs(bl=-30, br=-30))),
        (0.7, lie_side), (1.2, on_back)]))
    clips.append(keyed(1.0, "once", name("roll_down"), [
        (0, on_back), (0.45, lie_side), (0.8, mix(body(y=-0.1), legs(bl=-20, br=-20))),
        (1.0, stand)]))

    def wait03(p):
        return mix(on_back, P(leg_fl=R(-25 * wave(p) * lv), leg_fr=R(25 * wave(p, 0.5) * lv),
                              leg_bl=R(12 * wave(p, 0.25)), leg_br=R(12 * wave(p, 0.75)),
                              body=R(0, 0, 10 * wave(p)), tail2=R(0, 30 * wave(p))))
    clips.append(sampled(1.6, "loop", name("wait03"), wait03, 16))

    # Paw strikes: raise, strike forward and down, return.
    def strike(side):
        leg = "leg_f" + side
        sx = -1 if side == "l" else 1
        up = mix(body(z=-0.04, rx=-8, ry=8 * sx), P(**{leg: R(-105, 0, 10 * sx)}),
                 P(head=R(-8, 8 * sx, 0), tail=R(20, 0, 0)))
        hit = mix(body(z=0.12, y=-0.02, rx=10, ry=-6 * sx), P(**{leg: R(-55, 0, -6 * sx)}),
                  P(head=R(8, -6 * sx, 0), tail=R(25, 0, 0)))
        return [(0, stand), (0.1, up), (0.18, hit), (0.26, scaled(hit, 0.7)), (0.4, stand)]
    clips.append(keyed(0.4, "once", name("attack_l"), strike("l")))
    clips.append(keyed(0.4, "once", name("attack_r"), strike("r")))

    def strike_up(side):
        leg = "leg_f" + side
        other = "leg_f" + ("r" if side == "l" else "l")
        sx = -1 if side == "l" else 1
        rear = mix(body(y=0.10, rx=-38, ry=6 * sx), legs(bl=38, br=38),
                   P(**{leg: R(-120, 0, 8 * sx), other: R(-40)}), P(head=R(-25), tail=R(-30, 0, 0)))
        hit = mix(body(y=0.16, rx=-44, ry=-4 * sx), legs(bl=44, br=44),
                  P(**{leg: R(-185, 0, -10 * sx), other: R(-50)}), P(head=R(-35), tail=R(-35, 0, 0)))
        return [(0, stand), (0.12, rear), (0.22, hit), (0.3, scaled(hit, 0.8)), (0.45, stand)]
    clips.append(keyed(0.45, "once", name("attack2_l"), strike_up("l")))
    clips.append(keyed(0.45, "once", name("attack2_r"), strike_up("r")))

    flinch = mix(body(z=-0.14, y=0.04, rx=-22), legs(fl=-25, fr=-25, bl=15, br=15, spread=18),
                 P(head=R(-20, 0, 12), ear_l=R(-40, 0, 30), ear_r=R(-40, 0, -30),
                   tail={"rot": (30, 0, 0), "scale": 1.2}))
    clips.append(keyed(0.6, "once", name("damage00"), [
        (0, stand), (0.08, flinch), (0.25, scaled(flinch, 0.75)), (0.6, stand)]))
    knocked = mix(lie_side, legs(fl=-40, fr=-40, bl=30, br=30, spread=-25),
                  P(head=R(10, 0, -20), ear_l=R(-40, 0, 30), ear_r=R(-40, 0, -30)))
    clips.append(keyed(0.7, "once", name("damage01"), [
        (0, stand), (0.1, flinch), (0.35, mix(body(y=0.08, rz=45, z=-0.15), legs(spread=20))),
        (0.55, knocked), (0.62, mix(knocked, body(y=0.04))), (0.7, knocked)]))

    def damage02(p):
        twitch = math.exp(-((p - 0.3) * 10) ** 2) + math.exp(-((p - 0.75) * 12) ** 2)
        return mix(knocked, P(leg_fl=R(-12 * twitch), leg_bl=R(10 * twitch),
                              head=R(0, 10 * wave(p), 6 * wave(p, 0.25)),
                              tail2=R(0, 20 * twitch)))
    clips.append(sampled(1.2, "loop", name("damage02"), damage02, 12))

    # Charging: crouch and wiggle the rear, faster as the gauge fills.
    def wiggle(depth, amp, tail_up):
        def fn(p):
            return mix(crouch_pose(depth),
                       body(ry=amp * wave(p) * lv, rz=0.6 * amp * wave(p, 0.25) * lv),
                       P(tail=R(tail_up, 0, 0), tail2=R(tail_up * 0.5, 25 * wave(p, 0.4))))
        return fn
    clips.append(sampled(0.5, "loop", name("ketsu_wait00"), wiggle(1.0, 6, 20), 8))
    clips.append(sampled(0.4, "loop", name("ketsu_wait01"), wiggle(1.1, 8, 35), 8))
    clips.append(sampled(0.3, "loop", name("ketsu_wait02"), wiggle(1.2, 10, 50), 8))

    # The rear leads the dash: the body turns round, hind legs kick, the tail whirls.
    def ketsu(p):
        kick = 35 * wave(p)
        return mix(body(y=-0.06, rx=-12, ry=180 + 14 * wave(p), rz=6 * wave(p, 0.25)),
                   legs(fl=-25, fr=-25, bl=-20 + kick, br=-20 - kick),
                   P(head=R(-10, 0, 10 * wave(p)), tail=R(40, 40 * wave(p)),
                     tail2=R(20, 50 * wave(p, -0.2))))
    clips.append(sampled(0.4, "loop", name("attack_ketsu"), ketsu, 8))
    order = {e: i for i, e in enumerate(CAT_ENDINGS)}
    clips.sort(key=lambda c: order[c.name[6:]])
    return clips


def make_cat(mats):
    model = build_cat(mats)
    paths = []
    for rig in CAT_RIGS:
        paths += write_clips(model, model.root, cat_clips(rig), base=cat_base(CAT_STYLE[rig]))
    model.write(animation(paths))
    return model


# ================================================================ mice
#
# An upright cartoon mouse: body, head with big round ears, eyes, snout and nose, arms,
# small feet and a thin tail. The named body renderer holds the fur (slot 0, the one the
# damage flash swaps); eyes, nose, ears' insides and the belly keep their own materials.

def with_flash(name, colour, flash="#ff5252"):
    """A body material and the one the damage routine swaps in ("<name>_damage")."""
    return material("Enemies/" + name, colour), material(f"Enemies/{name}_damage", flash)


def enemy_materials():
    E = "Enemies/"
    m = {}
    m["eye"] = material(E + "mouse_eye", "#1b1820")
    m["pink"] = material(E + "mouse_pink", "#f4a0b4")
    m["belly"] = material(E + "mouse_belly", "#f3ece0")
    m["white"] = material(E + "white", "#ffffff", lit=False)
    m["zaco"], _ = with_flash("mouse_zaco", "#9aa0aa")
    m["boxmouse"] = material(E + "mouse_box_mouse", "#f4f1ec")
    m["balls"] = [material(E + f"ball_color{i}", c)
                  for i, c in enumerate(["#e8332f", "#2f7de8", "#f4c62b", "#37b34a"])]
    m["balloons"] = [material(E + f"balloon_color{i}", c)
                     for i, c in enumerate(["#ff5e9c", "#4fc3f7", "#ffe14d", "#9be15d"])]
    m["string"] = material(E + "balloon_string", "#f8f8f8")
    return m


class MouseShape:
    """Proportions of a mouse; all positions are for a mouse 1.3 high and scale with s."""

    def __init__(self, s=1.0, head=1.0, ears=1.0, belly=(1, 1, 1), legs=1.0, arms=1.0,
                 forearms=False, tail=1.0, lean=0.0):
        self.s = s
        self.head = head
        self.ears = ears
        self.belly = belly
        self.legs = legs
        self.arms = arms
        self.forearms = forearms
        self.tail = tail
        self.lean = lean


def build_mouse(model, parent, fur, m, shape=None, names=None, upper=None):
    """Builds a mouse under parent (a holder or joint); fur is the Slot or material of the
    fur. Returns the joints by id. names renames joints (id -> object name); upper puts the
    head and arms on a chest joint of that id."""
    sh = shape or MouseShape()
    s = sh.s
    names = names or {}
    L = sh.legs
    hip = 0.30 * L

    def P3(x, y, z):
        return (x * s, y * s, z * s)

    def J(parent_node, jid, at):
        return model.joint(parent_node, names.get(jid, jid), P3(*at), jid)

    lift = hip - 0.30
    j = {}
    j["body"] = J(parent, "body", (0, 0.40 + lift, 0))
    bw, bh, bd = sh.belly
    cy = 0.55 + lift
    j["body"].add(sphere("belly", P3(0, cy, 0), P3(0.62 * bw, 0.66 * bh, 0.56 * bd), fur))
    j["body"].add(sphere("tummy", P3(0, cy - 0.04 * bh, 0.10 * bd), P3(0.44 * bw, 0.5 * bh, 0.42 * bd),
                         m["belly"]))
    top = j["body"]
    if upper:
        j[upper] = top = J(j["body"], upper, (0, cy + 0.12 * bh, 0))
    hy = cy + 0.31 * bh
    j["head"] = J(top, "head", (0, hy, 0.03 + sh.lean))
    hs = sh.head
    hc = (0, hy + 0.16 * hs, 0.06 + sh.lean)
    j["head"].add(sphere("head_ball", P3(*hc), P3(0.56 * hs, 0.5 * hs, 0.5 * hs), fur))
    j["head"].add(sphere("snout", P3(0, hc[1] - 0.06 * hs, hc[2] + 0.24 * hs),
                         P3(0.24 * hs, 0.2 * hs, 0.3 * hs), fur))
    j["head"].add(sphere("nose", P3(0, hc[1] - 0.04 * hs, hc[2] + 0.4 * hs), P3(0.09 * hs, 0.08 * hs, 0.08 * hs),
                         m["pink"]))
    for side, sx in (("l", -1), ("r", 1)):
        j["head"].add(sphere(f"eye_{side}", P3(0.12 * hs * sx, hc[1] + 0.06 * hs, hc[2] + 0.2 * hs),
                             P3(0.085 * hs, 0.11 * hs, 0.06 * hs), m["eye"]))
        e = sh.ears * hs
        ear = J(j["head"], f"ear_{side}", (0.16 * hs * sx, hc[1] + 0.16 * hs, hc[2] - 0.04))
        ec = (0.27 * hs * sx * (0.8 + 0.2 * sh.ears), hc[1] + 0.28 * hs + 0.08 * (e - 1), hc[2] - 0.06)
        nrm = (0.3 * sx, 0.05, 1)
        ear.add(disc("ear", P3(*ec), 0.42 * e * s, 0.05 * s, nrm, fur))
        ear.add(disc("ear_inner", add(P3(*ec), mul(norm(nrm), 0.02 * s)), 0.29 * e * s, 0.03 * s,
                     nrm, m["pink"]))
        sy = cy + 0.2 * bh
        sxp = 0.29 * bw * sx
        arm = J(top, f"arm_{side}", (sxp, sy, 0.02))
        a = sh.arms
        elbow = (sxp + 0.05 * sx, sy - 0.2 * a, 0.07)
        hand = (sxp + 0.07 * sx, sy - 0.38 * a, 0.12)
        if sh.forearms:
            arm.add(capsule("upper_arm", P3(sxp, sy, 0.02), P3(*elbow), 0.12 * s, fur))
            fore = J(arm, f"fore_{side}", elbow)
            fore.add(capsule("forearm", P3(*elbow), P3(*hand), 0.11 * s, fur))
            j[f"hand_{side}"] = J(fore, f"hand_{side}", hand)
            j[f"hand_{side}"].add(sphere("hand", P3(*hand), 0.13 * s, m["pink"]))
        else:
            arm.add(capsule("arm", P3(sxp, sy, 0.02), P3(*hand), 0.11 * s, fur))
            arm.add(sphere("hand", P3(*hand), 0.12 * s, m["pink"]))
        leg = J(j["body"], f"leg_{side}", (0.15 * sx * bw, 0.36 + lift, 0))
        leg.add(capsule("leg", P3(0.15 * sx * bw, 0.36 + lift, 0), P3(0.16 * sx * bw, 0.1, 0.02),
                        0.13 * s, fur))
        leg.add(sphere("foot", P3(0.16 * sx * bw, 0.05, 0.08), P3(0.17, 0.1, 0.28), m["pink"]))
    t = sh.tail
    tail = J(j["body"], "tail", (0, 0.38 + lift, -0.24 * bd))
    t1 = (0, 0.36 + lift, -0.24 * bd - 0.3 * t)
    tail.add(capsule("tail_base", P3(0, 0.38 + lift, -0.24 * bd), P3(*t1), 0.06 * s, m["pink"]))
    tail2 = J(tail, "tail2", t1)
    tail2.add(capsule("tail_tip", P3(*t1), P3(0, t1[1] + 0.2 * t, t1[2] - 0.22 * t), 0.05 * s,
                      m["pink"]))
    return j


def arms(l=(0, 0, 0), r=(0, 0, 0)):
    return P(arm_l=R(*l), arm_r=R(*r))


def mlegs(l=0, r=0, spread=0):
    return P(leg_l=R(l, 0, -spread), leg_r=R(r, 0, spread))


def mouse_clips():
    """The plain mouse's clips; the mice on balls, balloons and springs share them."""
    clips = []

    def walk(p):
        sw = 32 * wave(p)
        return mix(mlegs(-sw, sw), arms((sw * 0.8, 0, -8), (-sw * 0.8, 0, 8)),
                   P(body={"pos": (0, 0.03 * abs(wave(p)), 0), "rot": (6, 0, 5 * wave(p))},
                     head=R(-4, 0, -4 * wave(p)), tail=R(0, 18 * wave(p)),
                     tail2=R(0, 22 * wave(p, -0.15)),
                     ear_l=R(0, 0, 6 * wave(p)), ear_r=R(0, 0, 6 * wave(p))))
    clips.append(sampled(0.5, "loop", "mouse_zaco_walk", walk, 12))

    def damage(p):
        return mix(arms((-150 + 30 * wave(p), 0, -30 + 25 * wave(p, 0.25)),
                        (-150 - 30 * wave(p), 0, 30 - 25 * wave(p, 0.25))),
                   mlegs(30 * wave(p), -30 * wave(p), spread=15),
                   P(body={"rot": (-12, 0, 8 * wave(p)), "scale": (1 + 0.06 * wave(p), 1 - 0.06 * wave(p), 1)},
                     head=R(-15, 10 * wave(p, 0.25), 12 * wave(p)),
                     ear_l=R(0, 0, 25 * wave(p)), ear_r=R(0, 0, -25 * wave(p)),
                     tail=R(30, 30 * wave(p))))
    clips.append(sampled(0.4, "loop", "mouse_zaco_damage", damage, 8))

    def ball(p):
        sw = 45 * wave(p)
        return mix(mlegs(-sw, sw), arms((-20, 0, -70 + 12 * wave(p)), (-20, 0, 70 + 12 * wave(p))),
                   P(body={"pos": (0, 0.02 * abs(wave(p)), 0), "rot": (14, 0, 6 * wave(p, 0.25))},
                     head=R(-10, 0, -5 * wave(p, 0.25)), tail=R(20, 25 * wave(p))))
    clips.append(sampled(0.3, "loop", "mouse_zaco_ball", ball, 8))

    def balloon(p):
        return mix(arms((-168, 0, 12 + 3 * wave(p)), (-168, 0, -12 - 3 * wave(p))),
                   mlegs(20 * wave(p), -20 * wave(p)),
                   P(body=R(0, 0, 4 * wave(p)), head=R(-18, 0, -3 * wave(p)),
                     tail=R(-10, 20 * wave(p)), tail2=R(0, 30 * wave(p, -0.2))))
    clips.append(sampled(1.2, "loop", "mouse_zaco_balloon", balloon, 12))

    ready = mix(arms((-160, 0, 20), (-160, 0, -20)), mlegs(0, 0))
    crouch = mix(P(body={"pos": (0, -0.08, 0), "scale": (1.08, 0.9, 1.08)}), mlegs(-20, -20),
                 arms((-40, 0, -20), (-40, 0, 20)))
    stretch = mix(P(body={"pos": (0, 0.05, 0), "scale": (0.94, 1.1, 0.94)}, head=R(-12),
                    tail=R(-30, 0, 0)), mlegs(15, 15), arms((-170, 0, -15), (-170, 0, 15)))
    clips.append(keyed(0.3, "once", "mouse_zaco_hopping00", [
        (0, ready), (0.08, crouch), (0.2, stretch), (0.3, stretch)]))
    fall = mix(arms((-110, 0, -60), (-110, 0, 60)), mlegs(-35, -35, spread=18),
               P(head=R(12), tail=R(30, 0, 0), ear_l=R(0, 0, 20), ear_r=R(0, 0, -20)))
    clips.append(keyed(0.4, "once", "mouse_zaco_hopping01", [
        (0, stretch), (0.25, fall), (0.4, fall)]))
    return clips


def make_mouse(m):
    """Models/Mouse: the mouse alone, with its animation player; the kinds copy it."""
    model = Model("Mouse")
    h = model.root.add(holder("mouse_zaco_001", [m["zaco"]]))
    build_mouse(model, h, Slot(h), m)
    model.write(animation(write_clips(model, model.root, mouse_clips())))
    return model


def copy(name, path, at=(0, 0, 0), rot=None, scale=None, overrides=None):
    n = Node(name, at, rot=rot, scale=scale)
    n.template = (path, overrides)
    return n


def make_mouse_kinds(m):
    # The walking mouse: the mouse with its effect anchor and shadow.
    zaco = Model("MouseZaco")
    zaco.root.template = ("Models/Mouse", None)
    zaco.finish((0, 0.7, 0), 0.45)

    # A bare ball; the origin is its centre.
    ball = Model("MouseBall")
    ball.root.add(sphere("mouse_ball", (0, 0, 0), 1.0, m["balls"][0]))
    ball.root.add(sphere("shine", (-0.16, 0.24, -0.18), (0.16, 0.1, 0.12), m["white"]))
    ball.finish((0, 0, 0), 0.45)

    # A mouse running on top of a ball.
    bz = Model("MouseBallZaco")
    bz.root.add(sphere("mouse_ball", (0, 0, 0), 1.0, m["balls"][0]))
    bz.root.add(copy("mouse_zaco", "Models/Mouse", at=(0, 0.44, 0), scale=0.8))
    bz.finish((0, 0.9, 0), 0.45)

    # A mouse hanging from a balloon; the string stays in its hands when the balloon goes.
    bl = Model("MouseBalloonZaco")
    bl.root.add(copy("mouse_zaco", "Models/Mouse"))
    bal = bl.root.add(sphere("mouse_balloon", (0, 2.35, 0), (0.95, 1.1, 0.95), m["balloons"][0]))
    bal.add(cylinder("string", (0, 1.38, 0.06), (0, 1.82, 0.0), 0.025, m["string"]))
    bal.add(sphere("knot", (0, 1.82, 0), (0.1, 0.08, 0.1), m["string"]))
    bl.finish((0, 0.7, 0), 0.45)

    # The box mouse: a white mouse that jumps out of a box.
    bm = Model("MouseBoxMouse")
    bm.root.template = ("Models/Mouse", {"mouse_zaco_001": {"components": {
        "MeshRenderer": {"materials": [m["boxmouse"]]}}}})
    bm.root.add(Node("Particle", (0, 0.7, 0)))
    bm.write()


def make_hopping(m):
    """A mouse standing on a coloured spring toy."""
    def coil(u, v):
        f = (v * 7 + u) % 1.0
        d = smooth(0.3, 0.42, f) * smooth(0.95, 0.83, f)
        return blend((120, 120, 128, 255), (255, 255, 255, 255), d)
    tex = picture("spring_coil", (32, 64), coil)
    cols = ["#ff7a1a", "#9c4dff", "#14b8a6", "#ff3d6e"]
    toys = [material(f"Enemies/hoping_color{i}", c, tex) for i, c in enumerate(cols)]

    model = Model("MouseHopingZaco")
    toy = model.root.add(Node("mouse_hoping"))
    spring = toy.add(cylinder("mouse_hoping_001", (0, 0.02, 0), (0, 0.72, 0), 0.42, toys[0]))
    model.track("spring", spring)
    h = 0.35  # half the spring's height; squashes keep its top under the mouse

    def squash(f, w):
        return P(spring={"pos": (0, h * (1 - f), 0), "scale": (w, f, w)})
    clip = keyed(0.4, "once", "mouse_hoping00", [
        (0, squash(1, 1)), (0.08, squash(0.62, 1.18)), (0.2, squash(1.22, 0.9)),
        (0.3, squash(0.95, 1.03)), (0.4, squash(1, 1))])
    toy.comps.append(animation(write_clips(model, toy, [clip])))
    model.root.add(copy("mouse_zaco", "Models/Mouse", at=(0, 0.72, 0), scale=0.85))
    model.finish((0, 1.3, 0), 0.45)


def make_punching(m):
    fur, _ = with_flash("mouse_punching", "#b8865a")
    glove = material("Enemies/boxing_glove", "#e32b2b")
    trunks = material("Enemies/boxing_trunks", "#2b5fe3")
    cuff = material("Enemies/boxing_cuff", "#f4f4f4")
    model = Model("MousePunching")
    h = model.root.add(holder("mouse_punching_001", [fur]))
    sh = MouseShape(s=1.25, forearms=True, ears=1.05)
    j = build_mouse(model, h, Slot(h), m, sh)
    for side in ("l", "r"):
        hand = j[f"hand_{side}"]
        hand.add(sphere("glove", add(hand.at, (0, 0.02, 0.05)), (0.3, 0.3, 0.34), glove))
        hand.add(cylinder("glove_cuff", add(hand.at, (0, 0.1, -0.06)), add(hand.at, (0, 0.2, -0.1)),
                          0.2, cuff))
    hy = j["head"].at[1]
    j["head"].add(cylinder("headband", (0, hy + 0.24 * 1.25, 0.07), (0, hy + 0.33 * 1.25, 0.05),
                           (0.72, 0.66), glove))
    by = j["body"].at[1]
    j["body"].add(cylinder("trunks", (0, by - 0.12, 0), (0, by + 0.2, 0), (0.8, 0.72), trunks))

    stance = mix(P(arm_l=R(-55, 0, 8), arm_r=R(-55, 0, -8), fore_l=R(-75), fore_r=R(-75)),
                 P(body=R(6), head=R(-4)))

    def wait(p):
        jab_l = max(0.0, wave(p)) ** 3
        jab_r = max(0.0, wave(p, 0.5)) ** 3
        return mix(stance, P(arm_l=R(-30 * jab_l), fore_l=R(70 * jab_l),
                             arm_r=R(-30 * jab_r), fore_r=R(70 * jab_r),
                             body={"pos": (0, 0.04 * abs(wave(p * 2)), 0),
                                   "rot": (0, 10 * (jab_r - jab_l), 0)},
                             leg_l=R(-6 * wave(p * 2)), leg_r=R(6 * wave(p * 2)),
                             tail=R(0, 15 * wave(p))))
    hit = mix(stance, P(body=R(-20, 0, 6), head=R(-30, 10, 0), arm_l=R(-20, 0, -40),
                        arm_r=R(-20, 0, 40), fore_l=R(30), fore_r=R(30),
                        ear_l=R(0, 0, 30), ear_r=R(0, 0, -30), tail=R(30, 0, 0)))
    clips = [sampled(0.8, "loop", "mouse_punching_wait", wait, 16),
             keyed(0.45, "once", "mouse_punching_damage",
                   [(0, stance), (0.07, hit), (0.2, scaled(hit, 0.6)), (0.45, stance)])]
    model.finish((0, 1.1, 0), 0.55, clips)


def make_bird(m):
    fur, _ = with_flash("mouse_bird", "#c9a27a")
    feather = material("Enemies/bird_feather", "#f7f9ff")
    feather_tip = material("Enemies/bird_feather_tip", "#7fb8ff")
    cap = material("Enemies/bird_cap", "#8a5a2b")
    lens = material("Enemies/bird_goggles", "#9be7ff")
    model = Model("MouseBird")
    h = model.root.add(holder("mouse_bird_001", [fur]))
    j = build_mouse(model, h, Slot(h), m, MouseShape(s=1.0, head=1.05, arms=0.8), upper="chest")
    chest = j["chest"]
    for side, sx in (("l", -1), ("r", 1)):
        root_at = (0.2 * sx, 0.8, -0.16)
        w = model.joint(chest, f"wing_{side}", root_at)
        for i, (ln, back, mat) in enumerate(((1.05, 6, feather), (0.88, 26, feather),
                                             (0.68, 48, feather_tip))):
            a = math.radians(back)
            d = norm((sx * math.cos(a), 0.45, -math.sin(a)))
            w.add(oriented(f"feather{i}", "Sphere", add(root_at, mul(d, ln * 0.46)),
                           (ln, 0.07, 0.3 - 0.04 * i), d, (0, 1, 0), mat))
    hd = j["head"]
    hc = add(hd.at, (0, 0.17, 0.03))
    hd.add(sphere("cap", add(hc, (0, 0.12, -0.03)), (0.58, 0.36, 0.54), cap))
    for sx in (-1, 1):
        p, n = on_ellipsoid(add(hc, (0, 0.12, -0.03)), (0.58, 0.36, 0.54), 0.1 * sx, 0.05, -0.02)
        hd.add(disc(f"goggle{(sx + 1) // 2}", p, 0.15, 0.05, n, lens))

    fly = mix(P(body=R(14), head=R(-10), tail=R(25, 0, 0)), mlegs(18, 18),
              arms((15, 0, -10), (15, 0, 10)))

    def walk(p):
        f = 45 * wave(p)
        return mix(fly, P(wing_l=R(0, 0, -f), wing_r=R(0, 0, f),
                          body={"pos": (0, -0.04 * wave(p), 0)},
                          leg_l=R(8 * wave(p, 0.3)), leg_r=R(8 * wave(p, 0.5)),
                          tail2=R(0, 20 * wave(p, -0.2))))

    def damage(p):
        return mix(fly, P(body=R(-10, 0, 25 * wave(p)), head=R(-20, 0, -15 * wave(p)),
                          wing_l=R(0, 20 * wave(p), -60 + 30 * wave(p * 2)),
                          wing_r=R(0, -20 * wave(p), 70 - 30 * wave(p * 2, 0.3)),
                          ear_l=R(0, 0, 25 * wave(p)), ear_r=R(0, 0, -25 * wave(p))),
                   mlegs(30 * wave(p), -30 * wave(p), spread=15))

    def missile(p):
        f = 28 * wave(p)
        return mix(P(body=R(28), head=R(20), wing_l=R(0, 0, -20 - f), wing_r=R(0, 0, 20 + f),
                     tail=R(30, 0, 0)), mlegs(-25, -25, spread=25),
                   arms((-40, 0, -30), (-40, 0, 30)))
    clips = [sampled(0.5, "loop", "mouse_bird_walk", walk, 10),
             sampled(0.4, "loop", "mouse_bird_damage", damage, 8),
             sampled(0.3, "loop", "mouse_bird_missile", missile, 6)]
    model.finish((0, 0.8, 0), 0.5, clips)


def make_bomb_and_blast(m):
    shell = material("Enemies/bomb_shell", "#2c2c36")
    metal = material("Enemies/bomb_cap", "#9aa0aa")
    fuse = material("Enemies/bomb_fuse", "#8a6a3a")
    spark = material("Enemies/bomb_spark", "#ffe14d", lit=False)
    model = Model("MouseMissile")
    r = model.root
    r.add(sphere("shell", (0, 0.3, 0), 0.56, shell))
    for sx in (-1, 1):
        r.add(disc(f"ear{(sx + 1) // 2}", (0.2 * sx, 0.56, 0), 0.22, 0.04, (0.3 * sx, 0, 1), shell))
    r.add(cylinder("cap", (0, 0.52, 0), (0, 0.62, 0), 0.18, metal))
    r.add(capsule("fuse", (0, 0.62, 0), (0.05, 0.78, -0.04), 0.04, fuse))
    r.add(sphere("spark", (0.05, 0.8, -0.04), 0.11, spark))
    model.write()

    blast = Model("MouseMissileAttack")
    blast.root.comps.append(renderer("Sphere", material("Enemies/bomb_blast", "#ff9a3c5c", lit=False,
                                                        transparent=True)))
    blast.write()


def make_train(m):
    paint, _ = with_flash("mouse_train", "#e84a3c", "#ffffff")
    dark = material("Enemies/train_dark", "#33343c")
    brass = material("Enemies/train_brass", "#e6b43c")
    model = Model("MouseTrain")
    h = model.root.add(holder("mouse_train_001", [paint]))
    s = Slot(h)
    car = model.joint(h, "car", (0, 0.32, 0))
    car.add(box("chassis", (0, 0.3, 0), (0.72, 0.16, 1.3), dark))
    car.add(cylinder("boiler", (0, 0.62, -0.15), (0, 0.62, 0.58), 0.6, s))
    car.add(disc("boiler_face", (0, 0.62, 0.59), 0.5, 0.03, (0, 0, 1), brass))
    car.add(box("cab", (0, 0.78, -0.42), (0.74, 0.78, 0.5), s))
    car.add(box("cab_roof", (0, 1.2, -0.42), (0.86, 0.08, 0.64), dark))
    car.add(box("cab_window", (0, 0.9, -0.16), (0.5, 0.26, 0.02), material("Enemies/train_window",
                                                                         "#bfe9ff")))
    chim = model.joint(car, "chimney", (0, 0.9, 0.4))
    chim.add(cylinder("stack", (0, 0.9, 0.4), (0, 1.16, 0.4), 0.16, dark))
    chim.add(cylinder("stack_top", (0, 1.16, 0.4), (0, 1.22, 0.4), 0.24, dark))
    for sx in (-1, 1):
        side = "l" if sx < 0 else "r"
        car.add(sphere(f"eye_{side}", (0.13 * sx, 0.74, 0.6), (0.09, 0.12, 0.05), m["eye"]))
        e = model.joint(car, f"ear_{side}", (0.2 * sx, 0.9, 0.42))
        e.add(disc("ear", (0.24 * sx, 1.04, 0.4), 0.34, 0.05, (0.2 * sx, 0, 1), s))
        e.add(disc("ear_inner", (0.24 * sx, 1.04, 0.425), 0.22, 0.03, (0.2 * sx, 0, 1), m["pink"]))
        for zi, z in enumerate((0.36, -0.36)):
            w = model.joint(h, f"wheel_{side}{zi}", (0.38 * sx, 0.2, z), jid=f"wheel{zi}")
            w.add(cylinder("wheel", (0.33 * sx, 0.2, z), (0.43 * sx, 0.2, z), 0.36, dark))
            w.add(box("spoke", (0.44 * sx, 0.2, z), (0.02, 0.3, 0.06), brass))
    car.add(sphere("nose", (0, 0.6, 0.63), 0.1, m["pink"]))

    def walk(p):
        spin = 360 * p
        return P(car={"pos": (0, 0.025 * abs(wave(p * 2)), 0), "rot": (2 * wave(p * 2), 0, 0)},
                 chimney={"scale": (1 + 0.12 * max(0.0, wave(p * 2)), 1, 1 + 0.12 * max(0.0, wave(p * 2)))},
                 wheel0=R(spin), wheel1=R(spin + 30), ear_l=R(0, 0, 8 * wave(p * 2)),
                 ear_r=R(0, 0, -8 * wave(p * 2)))

    def damage(p):
        spin = 720 * p
        return P(car={"pos": (0, 0.12 * abs(wave(p)), 0), "rot": (-10, 0, 15 * wave(p))},
                 chimney={"scale": (1, 1 + 0.2 * wave(p * 2), 1)},
                 wheel0=R(spin), wheel1=R(spin + 30), ear_l=R(0, 0, 30 * wave(p)),
                 ear_r=R(0, 0, -30 * wave(p)))
    clips = [sampled(0.4, "loop", "mouse_train_walk", walk, 8),
             sampled(0.4, "loop", "mouse_train_damage", damage, 8)]
    model.finish((0, 0.7, 0), 0.6, clips)

    ring = Model("MouseTrainBase")
    base = ring.root.add(Node("PosBase"))
    for i in range(8):
        a = math.radians(90 + 45 * i)
        base.add(Node(f"Pos{i:02d}", (5 * math.cos(a), 0, 5 * math.sin(a))))
    track = ring.root.add(Node("track"))
    tie = material("Enemies/train_track", "#8a6642")
    for i in range(16):
        a = 2 * math.pi * i / 16
        track.add(box(f"tie{i:02d}", (5 * math.cos(a), 0.03, 5 * math.sin(a)), (1.1, 0.06, 0.28),
                      tie, rot=(0, 90 - math.degrees(a), 0)))
    ring.write()


def make_stones():
    def stone(letter, parts, top):
        model = Model(f"Stone{letter}")
        for p in parts:
            model.root.add(p)
        model.finish((0, top * 0.5, 0), 0.9)

    grey = material("Enemies/stone_a", "#a3a3a8")
    grey2 = material("Enemies/stone_a_dark", "#86868c")
    stone("A", [sphere("rock", (0, 0.68, 0), (1.5, 1.36, 1.4), grey),
                sphere("rock1", (0.5, 0.34, 0.3), (0.8, 0.66, 0.8), grey2),
                sphere("rock2", (-0.48, 0.3, -0.32), (0.74, 0.6, 0.7), grey2),
                sphere("rock3", (-0.2, 1.2, 0.15), (0.6, 0.5, 0.6), grey)], 1.6)
    sand = [material(f"Enemies/stone_b{i}", c)
            for i, c in enumerate(["#c2a27e", "#a8896a", "#d4b894"])]
    stone("B", [sphere("slab0", (0, 0.3, 0), (2.0, 0.66, 1.7), sand[0], rot=(0, 12, 0)),
                sphere("slab1", (0.1, 0.78, -0.04), (1.56, 0.58, 1.3), sand[1], rot=(4, -16, 0)),
                sphere("slab2", (-0.08, 1.18, 0.06), (1.06, 0.5, 0.94), sand[2], rot=(0, 24, -6)),
                sphere("pebble", (0.82, 0.14, 0.7), (0.46, 0.3, 0.4), sand[1])], 1.4)
    base = material("Enemies/stone_c", "#5d5a6e")
    crystal = material("Enemies/stone_c_crystal", "#a07cff")
    crystal2 = material("Enemies/stone_c_crystal2", "#6fd3ff")
    stone("C", [sphere("rock", (0, 0.34, 0), (1.5, 0.82, 1.36), base),
                box("crystal0", (0.05, 1.05, 0), (0.36, 1.55, 0.36), crystal, rot=(6, 45, 8)),
                box("crystal1", (0.42, 0.82, 0.22), (0.28, 1.1, 0.28), crystal2, rot=(-12, 20, -22)),
                box("crystal2", (-0.42, 0.78, -0.12), (0.3, 1.0, 0.3), crystal, rot=(10, 60, 24)),
                box("crystal3", (-0.1, 0.7, 0.45), (0.22, 0.7, 0.22), crystal2, rot=(28, 10, 6))], 2.0)
    iron = material("Enemies/stone_d", "#5f6470")
    iron2 = material("Enemies/stone_d_dark", "#4b4f59")
    gold = material("Enemies/stone_d_gold", "#f4c430")
    nuggets = []
    for i, (x, y, z) in enumerate([(0.45, 0.95, 0.55), (-0.55, 0.7, 0.5), (0.1, 1.35, 0.2),
                                   (0.75, 0.5, -0.2), (-0.3, 1.1, -0.5)]):
        nuggets.append(box(f"gold{i}", (x, y, z), 0.2 + 0.03 * (i % 2), gold, rot=(30 * i, 45, 20)))
    stone("D", [sphere("rock", (0, 0.72, 0), (1.8, 1.44, 1.66), iron),
                sphere("rock1", (0.62, 0.36, -0.4), (0.9, 0.72, 0.86), iron2),
                sphere("rock2", (-0.5, 0.3, 0.45), (0.7, 0.6, 0.66), iron2)] + nuggets, 1.45)


def make_boxes():
    def wood(u, v):
        g = 0.5 + 0.5 * math.sin(2 * math.pi * (v * 3 + 0.25 * math.sin(2 * math.pi * u * 2)) * 2)
        plank = (u * 4) % 1.0
        seam = smooth(0.04, 0.0, plank) + smooth(0.96, 1.0, plank)
        c = blend((255, 255, 255, 255), (214, 206, 196, 255), g * 0.6)
        return blend(c, (120, 110, 100, 255), min(1.0, seam))
    tex = picture("wood", (64, 64), wood)
    cols = ["#e0b27a", "#e36b5a", "#6aa7e8", "#7fcf6a"]
    colours = [material(f"Enemies/box_color{i}", c, tex) for i, c in enumerate(cols)]
    frame = material("Enemies/box_frame", "#7a5230")
    iron = material("Enemies/box_iron", "#8d939e")
    pink = material("Enemies/box_emblem", "#ff8fb1")

    def build(name, size, mouse_lid):
        model = Model(name)
        h = model.root.add(holder("mouse_box_001", [colours[0]]))
        s = Slot(h)
        body_j = model.joint(model.root, "mouse_box", (0, 0, 0))
        w = size
        body_j.add(box("crate", (0, w / 2, 0), (w, w * 0.92, w), s))
        for i, (x, z) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)]):
            body_j.add(box(f"post{i}", (x * w / 2, w / 2, z * w / 2), (0.12, w * 0.94, 0.12),
                           iron if not mouse_lid else frame))
        for i, (n, c) in enumerate([((0, 0, 1), (0, w / 2, w / 2)), ((1, 0, 0), (w / 2, w / 2, 0)),
                                    ((0, 0, -1), (0, w / 2, -w / 2)), ((-1, 0, 0), (-w / 2, w / 2, 0))]):
            up = (0, 1, 0)
            side = cross(up, n)
            ang = 42 if i % 2 == 0 else -42
            brace = box(f"brace{i}", add(c, mul(n, 0.02)), (w * 1.2, 0.12, 0.05), frame)
            brace.rot = euler_from_axes(*[rotate_about(side_axis, n, ang) for side_axis in
                                          (side, up, n)])
            body_j.add(brace)
        lid = model.joint(body_j, "lid", (0, w * 0.96, -w / 2))
        lid.add(box("lid_board", (0, w * 0.98, 0), (w * 1.06, 0.12, w * 1.06), s))
        if mouse_lid:
            for sx in (-1, 1):
                lid.add(disc(f"ear{(sx + 1) // 2}", (0.3 * w * sx, w * 1.16, -0.1), 0.42 * w, 0.06,
                             (0.25 * sx, 0, 1), frame))
            body_j.add(disc("emblem", (0, w * 0.55, w / 2 + 0.04), 0.34 * w, 0.03, (0, 0, 1), pink))
        else:
            for k, y in enumerate((0.22, 0.78)):
                body_j.add(box(f"band{k}", (0, w * y, 0), (w * 1.02, 0.08, w * 1.02), iron))
        spin = sampled(3.0, "loop", "item_rotation", lambda p: P(
            mouse_box={"rot": (0, 360 * p, 0), "pos": (0, 0.06 + 0.05 * wave(p), 0)}, lid=R()), 8)
        opened = P(mouse_box={"pos": (0, 0, 0)}, lid=R(-125))
        open_clip = keyed(0.5, "once", "mouse_box_open", [
            (0, P()), (0.08, P(mouse_box={"pos": (0, 0.18, 0)}, lid=R(-40))),
            (0.25, mix(opened, P(lid=R(10)))), (0.5, opened)])
        model.finish((0, w * 0.6, 0), 0.75 * w, [spin, open_clip])

    build("MouseBoxM", 1.2, True)
    build("MouseBoxS", 1.1, False)


def rotate_about(v, axis, degrees):
    """v turned about axis (Rodrigues)."""
    a = math.radians(degrees)
    k = norm(axis)
    c, s = math.cos(a), math.sin(a)
    kv = cross(k, v)
    return add(add(mul(v, c), mul(kv, s)), mul(k, dot(k, v) * (1 - c)))


def daruma_head(parent, c, paint, m, face, dark, inner):
    """A painted mouse head on a block; paint is the part whose material flashes."""
    parent.add(sphere("head_ball", c, (1.1, 1.0, 1.05), paint))
    parent.add(sphere("face", add(c, (0, -0.05, 0.34)), (0.8, 0.68, 0.42), face))
    for sx in (-1, 1):
        side = "l" if sx < 0 else "r"
        parent.add(sphere(f"eye_{side}", add(c, (0.16 * sx, 0.06, 0.53)), (0.12, 0.17, 0.06), dark))
        parent.add(box(f"brow_{side}", add(c, (0.17 * sx, 0.2, 0.5)), (0.16, 0.035, 0.04), dark,
                       rot=(0, 0, -12 * sx)))
        for k in range(2):
            parent.add(box(f"whisker_{side}{k}", add(c, (0.3 * sx, -0.1 - 0.06 * k, 0.48)),
                           (0.22, 0.018, 0.018), dark, rot=(0, -18 * sx, (8 - 16 * k) * sx)))
        ec = add(c, (0.42 * sx, 0.42, -0.02))
        parent.add(disc(f"ear_{side}", ec, 0.5, 0.07, (0.3 * sx, 0.1, 1), paint))
        parent.add(disc(f"ear_inner_{side}", add(ec, (0, 0, 0.03)), 0.34, 0.04, (0.3 * sx, 0.1, 1),
                        inner))
    parent.add(sphere("nose", add(c, (0, -0.08, 0.56)), (0.13, 0.1, 0.08), inner))


def make_daruma(m):
    red, _ = with_flash("mouse_daruma_head", "#e0342c", "#ffffff")
    face = material("Enemies/daruma_face", "#fbf2e2")
    dark = material("Enemies/daruma_paint_dark", "#222026")
    gold = material("Enemies/daruma_gold", "#f2c232")
    blocks = [material(f"Enemies/daruma_block{i}", c)
              for i, c in enumerate(["#e0342c", "#f5b82e", "#3cb371", "#2f6fdb"])]
    model = Model("MouseDaruma")
    stack = model.root.add(Node("MouseDarumaMain"))
    # Blocks one unit high; body03 at the bottom is the first to go.
    for i in range(4):
        y = 3.5 - i
        b = stack.add(Node(f"mouse_daruma_body{i:02d}", (0, y, 0)))
        b.add(cylinder("block", (0, y - 0.48, 0), (0, y + 0.48, 0), 1.3, blocks[i]))
        b.add(disc("band", (0, y, 0), 1.33, 0.1, (0, 1, 0), gold))
    head = stack.add(holder("mouse_daruma_head", [red], at=(0, 4.5, 0)))
    daruma_head(head, (0, 4.5, 0), Slot(head), m, face, dark, m["pink"])
    fallen = model.root.add(Node("MouseDarumaDamage", active=False))
    daruma_head(fallen, (0, 0.52, 0), red, m, face, dark, m["pink"])
    fallen.add(Node("Particle", (0, 0.52, 0)))
    model.finish((0, 0.6, 0), 0.85)


def make_coin():
    def face(u, v):
        x, y = (u - 0.5) * 2, (v - 0.5) * 2
        r = math.hypot(x, y)
        c = (184, 134, 11, 255)
        if r < 1.0:
            c = (255, 214, 74, 255)
        if r < 0.84:
            c = (244, 190, 48, 255)
        if 0.8 < r < 0.86:
            c = (190, 140, 20, 255)
        paw = (205, 150, 22, 255)
        if math.hypot((u - 0.5) / 0.19, (v - 0.6) / 0.15) < 1:
            c = paw
        for tx, ty in ((0.31, 0.4), (0.43, 0.31), (0.57, 0.31), (0.69, 0.4)):
            if math.hypot(u - tx, v - ty) < 0.07:
                c = paw
        return c
    tex = picture("coin_face", (64, 64), face)
    gold = material("Enemies/coin", "#ffffff", tex, transparent=True, reflection=METAL)
    model = Model("Coin")
    model.root.add(cylinder("Coin", (0, 0.26, -0.03), (0, 0.26, 0.03), 0.46, gold))
    model.finish((0, 0.26, 0), 0.25, opacity=0.35)


def make_wave():
    outer = material("Enemies/shock_wave", "#7fe3ff99", lit=False, transparent=True)
    core = material("Enemies/shock_wave_core", "#e8fbffcc", lit=False, transparent=True)
    model = Model("MouseFatAttack")
    model.root.add(sphere("wave", (0, 0, 0), (1.6, 0.36, 0.5), outer))
    model.root.add(sphere("wave_core", (0, 0, 0.06), (1.0, 0.18, 0.28), core))
    model.write()


# ---------------------------------------------------------------- bosses

def boss_clips(kind, walks, attack, damage, idle):
    """The clips of a boss: its walks [(name, length, fn)], three attacks by size (attack(k)
    gives a length and keys), a damage loop and its idle pause (name, length, fn)."""
    clips = [sampled(length, "loop", name, fn, 12) for name, length, fn in walks]
    for k in range(3):
        length, keys = attack(k)
        clips.append(keyed(length, "once", f"mouse_{kind}_attack{k:02d}", keys))
    name, length, fn = idle
    return clips + [sampled(0.5, "loop", f"mouse_{kind}_damage", damage, 8),
                    sampled(length, "loop", name, fn, 20)]


def make_robot(m):
    paint, _ = with_flash("mouse_robot", "#4f8ede")
    dark = material("Enemies/robot_dark", "#3a3e4a")
    chrome = material("Enemies/robot_chrome", "#c8d0dc")
    glass = material("Enemies/robot_glass", "#bfe9ff59", transparent=True)
    red = material("Enemies/robot_light_red", "#ff3b3b", lit=False)
    amber = material("Enemies/robot_light_amber", "#ffc93b", lit=False)
    wood = material("Enemies/robot_bat", "#c98b4a")
    model = Model("MouseRobot")
    h, s = body_part(model, "mouse_robot_001", [paint])
    J = model.joint
    body_j = J(h, "body", (0, 1.05, 0))
    body_j.add(box("pelvis", (0, 1.05, 0), (1.1, 0.4, 0.8), dark))
    chest = J(body_j, "chest", (0, 1.25, 0))
    chest.add(box("chest_box", (0, 1.85, 0), (1.7, 1.15, 1.15), s))
    chest.add(box("panel", (0, 1.88, 0.58), (0.9, 0.45, 0.06), chrome))
    chest.add(sphere("light_l", (-0.24, 1.88, 0.62), 0.15, red))
    chest.add(sphere("light_r", (0.24, 1.88, 0.62), 0.15, amber))
    for sx in (-1, 1):
        chest.add(cylinder(f"exhaust{(sx + 1) // 2}", (0.42 * sx, 2.0, -0.58), (0.42 * sx, 2.7, -0.58),
                           0.22, dark))
    chest.add(cylinder("collar", (0, 2.42, 0), (0, 2.56, 0), 0.95, dark))
    head = J(chest, "head", (0, 2.5, 0))
    head.add(sphere("pilot", (0, 2.86, 0.1), (0.52, 0.48, 0.48), m["zaco"]))
    head.add(sphere("pilot_snout", (0, 2.8, 0.33), (0.22, 0.18, 0.26), m["zaco"]))
    head.add(sphere("pilot_nose", (0, 2.82, 0.46), 0.08, m["pink"]))
    for sx in (-1, 1):
        head.add(sphere(f"pilot_eye{(sx + 1) // 2}", (0.1 * sx, 2.93, 0.3), (0.07, 0.09, 0.05), m["eye"]))
        head.add(disc(f"ear{(sx + 1) // 2}", (0.62 * sx, 3.2, 0), 0.72, 0.1, (0.3 * sx, 0, 1), s))
        head.add(disc(f"ear_inner{(sx + 1) // 2}", (0.62 * sx, 3.2, 0.05), 0.46, 0.04, (0.3 * sx, 0, 1),
                      chrome))
    head.add(sphere("dome", (0, 2.92, 0.05), 1.0, glass))
    ant = J(head, "antenna", (0, 3.38, 0))
    ant.add(cylinder("antenna_rod", (0, 3.38, 0), (0, 3.75, 0), 0.05, dark))
    ant.add(sphere("antenna_bulb", (0, 3.8, 0), 0.16, red))
    for side, sx in (("l", -1), ("r", 1)):
        sh = J(chest, f"arm_{side}", (1.0 * sx, 2.15, 0))
        sh.add(sphere("shoulder", (1.0 * sx, 2.15, 0), 0.5, dark))
        elbow = (1.06 * sx, 1.6, 0.05)
        sh.add(cylinder("upper_arm", (1.0 * sx, 2.15, 0), elbow, 0.3, chrome))
        fore = J(sh, f"fore_{side}", elbow)
        fore.add(sphere("elbow", elbow, 0.36, dark))
        wrist = (1.06 * sx, 1.6, 0.62)
        fore.add(cylinder("forearm", elbow, wrist, 0.42, s))
        fore.add(box("fist", (1.06 * sx, 1.6, 0.82), 0.48, s))
        if side == "r":
            fore.add(capsule("bat_handle", (1.06, 1.6, 0.9), (1.06, 1.6, 1.35), 0.12, dark))
            fore.add(capsule("bat", (1.06, 1.6, 1.4), (1.06, 1.6, 2.2), (0.3, 0.3), wood))
        leg = J(body_j, f"leg_{side}", (0.42 * sx, 0.95, 0))
        leg.add(cylinder("thigh", (0.42 * sx, 0.95, 0), (0.44 * sx, 0.52, 0), 0.34, chrome))
        leg.add(box("shin", (0.44 * sx, 0.36, 0), (0.46, 0.42, 0.5), s))
        leg.add(box("foot", (0.44 * sx, 0.1, 0.1), (0.62, 0.2, 0.9), dark))

    carry = P(arm_r=R(10, 0, 0), fore_r=R(-75), arm_l=R(8), fore_l=R(-35))

    def walk(amp, rock):
        def fn(p):
            st = 22 * amp * wave(p)
            return mix(carry, P(leg_l=R(-st), leg_r=R(st),
                                body={"pos": (0, 0.07 * amp * abs(wave(p)), 0), "rot": (0, 0, rock * wave(p))},
                                chest=R(3, -5 * wave(p), -rock * 0.5 * wave(p)),
                                arm_l=R(14 * wave(p)), head=R(0, 0, 3 * wave(p)),
                                antenna=R(0, 0, 12 * wave(p, 0.2))))
        return fn

    def attack(kind):
        wind = mix(P(arm_r=R(-150), fore_r=R(-10), chest=R(-12, 10, 0), head=R(-10),
                     arm_l=R(-30, 0, -20), fore_l=R(-40)))
        smash = P(arm_r=R(-30), fore_r=R(60), chest=R(22, -8, 0), head=R(10),
                  body={"pos": (0, -0.12, 0)}, leg_l=R(-15), leg_r=R(10), arm_l=R(20, 0, -25))
        if kind == 1:
            wind = mix(wind, P(body={"pos": (0, 0.22, 0)}, leg_l=R(-20), leg_r=R(-20)))
            smash = mix(smash, P(body={"pos": (0, -0.06, 0)}))
        if kind == 2:
            wind = mix(wind, P(arm_l=R(-130, 0, 25), fore_l=R(-20)))
            smash = mix(smash, P(arm_l=R(-60, 0, 25), fore_l=R(40), chest=R(6), body={"pos": (0, -0.06, 0)}))
        shake = mix(smash, P(chest=R(0, 0, 3), head=R(0, 0, -6), antenna=R(0, 0, 25)))
        return 2.9, [(0, carry), (0.6, mix(carry, P(arm_r=R(-80), chest=R(-5)))), (1.4, wind),
                     (1.62, smash), (1.75, shake), (1.9, smash), (2.4, scaled(smash, 0.8)),
                     (2.9, carry)]

    def damage(p):
        return P(chest=R(-8, 0, 12 * wave(p)), head=R(0, 0, -15 * wave(p, 0.2)),
                 arm_l=R(-60 + 30 * wave(p), 0, -30), arm_r=R(-60 - 30 * wave(p), 0, 30),
                 fore_l=R(-30), fore_r=R(-30), leg_l=R(15 * wave(p)), leg_r=R(-15 * wave(p)),
                 body={"pos": (0, 0.06 * abs(wave(p)), 0)}, antenna=R(0, 0, 35 * wave(p)))

    def wait(p):
        return P(chest=R(10, 0, 0), head=R(8, 35 * wave(p), 0), arm_l=R(0), fore_l=R(-10),
                 arm_r=R(0), fore_r=R(42), antenna=R(0, 0, 20 * wave(p * 2)),
                 body={"pos": (0, -0.04 - 0.02 * wave(p * 2), 0)})
    walks = [(f"mouse_robot_walk{k:02d}", 1.0 + 0.1 * k, walk(1 + 0.15 * k, 4 + 1.5 * k))
             for k in range(3)]
    clips = boss_clips("robot", walks, attack, damage, ("mouse_robot_wait", 2.0, wait))
    # The swing's effects and hit box stand where the bat comes down.
    model.root.add(Node("Particle2", (-0.5, 0.4, 1.9)))
    model.root.add(Node("Particle3", (0.5, 0.4, 1.9)))
    model.root.add(Node("MouseRobotAttack", (0, 0.8, 1.7)))
    model.finish((0, 1.6, 0), 1.3, clips)


SLIM_BONES = {
    "body": "Bone", "chest": "Bone_001", "head": "Bone_002", "arm_r": "Bone_004_R",
    "fore_r": "Bone_004_R_001", "hand_r": "Bone_004_R_002", "arm_l": "Bone_004_L",
    "fore_l": "Bone_004_L_001", "hand_l": "Bone_004_L_002", "leg_r": "Bone_003_R",
    "knee_r": "Bone_003_R_001", "leg_l": "Bone_003_L", "knee_l": "Bone_003_L_001",
    "tail": "Bone_005", "tail2": "Bone_005_001",
}


def make_slim(m):
    suit = material("Enemies/mouse_slim_suit", "#6b3fa0")
    fur, _ = with_flash("mouse_slim", "#dcd8e6")
    shirt = material("Enemies/slim_shirt", "#ffffff")
    tie = material("Enemies/slim_bow_tie", "#e8283c")
    black = material("Enemies/slim_black", "#25222b")
    model = Model("MouseSlim")
    h = model.root.add(holder("mouse_slim_001", [suit, fur]))
    cloth, skin = Slot(h, 0), Slot(h, 1)
    arm_root = model.root.add(Node("mouse_slim"))

    def J(parent, jid, at):
        return model.joint(parent, SLIM_BONES[jid], at, jid)

    hips = J(arm_root, "body", (0, 1.5, 0))
    chest = J(hips, "chest", (0, 1.75, 0))
    chest.add(capsule("torso", (0, 1.62, 0), (0, 2.3, 0), (0.62, 0.46), cloth))
    chest.add(box("shirt", (0, 2.12, 0.2), (0.26, 0.5, 0.06), shirt))
    chest.add(box("bow", (0, 2.42, 0.24), (0.3, 0.12, 0.06), tie))
    hips.add(box("coat_tail", (0, 1.3, -0.2), (0.5, 0.7, 0.06), cloth, rot=(12, 0, 0)))
    hips.add(sphere("seat", (0, 1.5, 0), (0.58, 0.36, 0.46), cloth))
    head = J(chest, "head", (0, 2.5, 0.02))
    head.add(capsule("neck", (0, 2.4, 0), (0, 2.62, 0.02), 0.16, skin))
    hc = (0, 2.86, 0.06)
    head.add(sphere("head_ball", hc, (0.54, 0.52, 0.52), skin))
    head.add(sphere("snout", (0, 2.8, 0.36), (0.22, 0.2, 0.42), skin))
    head.add(sphere("nose", (0, 2.82, 0.57), 0.09, m["pink"]))
    for sx in (-1, 1):
        head.add(sphere(f"eye{(sx + 1) // 2}", (0.12 * sx, 2.93, 0.28), (0.08, 0.12, 0.06), m["eye"]))
        head.add(disc(f"ear{(sx + 1) // 2}", (0.3 * sx, 3.1, -0.02), 0.5, 0.05, (0.3 * sx, 0, 1), skin))
        head.add(disc(f"ear_inner{(sx + 1) // 2}", (0.3 * sx, 3.1, 0.005), 0.34, 0.03, (0.3 * sx, 0, 1),
                      m["pink"]))
    head.add(cylinder("hat_brim", (0, 3.12, 0.0), (0, 3.16, 0.0), 0.6, black))
    head.add(cylinder("hat", (0, 3.16, 0.0), (0, 3.6, 0.0), 0.4, black))
    head.add(cylinder("hat_band", (0, 3.2, 0.0), (0, 3.28, 0.0), 0.41, tie))
    for side, sx in (("l", -1), ("r", 1)):
        sh = (0.38 * sx, 2.28, 0)
        elbow = (0.45 * sx, 1.72, 0.02)
        wrist = (0.48 * sx, 1.18, 0.08)
        _, fore = model.chain(chest, [f"arm_{side}", f"fore_{side}"], ["upper_arm", "forearm"],
                              [sh, elbow, wrist], [0.15, 0.13], cloth, SLIM_BONES)
        hand = J(fore, f"hand_{side}", wrist)
        hand.add(sphere("glove", add(wrist, (0, -0.06, 0.02)), (0.2, 0.24, 0.2), shirt))
        if side == "r":
            hand.add(Node("Particle2", add(wrist, (0, -0.1, 0.04))))
            hand.add(Node("MouseSlimAttack", add(wrist, (0, -0.1, 0.04))))
        hip = (0.18 * sx, 1.45, 0)
        knee = (0.2 * sx, 0.8, 0.02)
        ankle = (0.21 * sx, 0.16, 0)
        _, kn = model.chain(hips, [f"leg_{side}", f"knee_{side}"], ["thigh", "shin"],
                            [hip, knee, ankle], [0.2, 0.17], cloth, SLIM_BONES)
        kn.add(box("shoe", (0.21 * sx, 0.07, 0.08), (0.22, 0.14, 0.46), black))
    model.chain(hips, ["tail", "tail2"], ["tail_base", "tail_tip"],
                [(0, 1.42, -0.22), (0, 1.0, -0.5), (0, 0.9, -0.95)], [0.07, 0.06], m["pink"],
                SLIM_BONES)

    def walk(p):
        st = 26 * wave(p)
        return P(leg_l=R(-st), leg_r=R(st), knee_l=R(max(0.0, 30 * wave(p))),
                 knee_r=R(max(0.0, -30 * wave(p))), arm_l=R(20 * wave(p), 0, -4), arm_r=R(-20 * wave(p), 0, 4),
                 fore_l=R(-15), fore_r=R(-15),
                 body={"pos": (0, 0.05 * abs(wave(p)), 0), "rot": (0, 6 * wave(p), 0)},
                 chest=R(4, -8 * wave(p), 2 * wave(p)), head=R(-3, 4 * wave(p), 0),
                 tail=R(0, 15 * wave(p)), tail2=R(0, 20 * wave(p, -0.2)))
    ready = P(arm_r=R(-20, 0, 10), fore_r=R(-20))

    def swing(kind):
        wind = P(arm_r=R(-90, 95, 0), fore_r=R(0, 0, 0), hand_r=R(0, 20, 0), chest=R(-4, 30, 0),
                 body=R(0, 15, 0), arm_l=R(-20, 0, -25), knee_l=R(15))
        thru = P(arm_r=R(-95, -70, 0), hand_r=R(0, -25, 0), chest=R(6, -35, 0), body=R(0, -15, 0),
                 arm_l=R(10, 0, -35), knee_r=R(15))
        follow = mix(thru, P(arm_r=R(10, -18, 0), chest=R(0, -8, 0)))
        if kind == 0:
            return 1.0, [(0, ready), (0.3, wind), (0.52, thru), (0.68, follow), (1.0, ready)]
        if kind == 1:
            return 1.1, [(0, ready), (0.25, wind), (0.45, thru), (0.58, follow),
                         (0.8, mix(wind, P(arm_r=R(0, -10, 0)))), (1.1, ready)]
        spin = [(0, ready), (0.3, wind)]
        for i in range(1, 5):
            spin.append((0.3 + 0.15 * i, mix(P(body=R(0, -90 * i, 0)), thru)))
        spin += [(1.0, mix(P(body=R(0, -360, 0)), follow)), (1.3, mix(P(body=R(0, -360, 0)), ready))]
        return 1.3, spin

    def damage(p):
        return P(arm_l=R(-150 + 25 * wave(p), 0, -25), arm_r=R(-150 - 25 * wave(p), 0, 25),
                 fore_l=R(-20), fore_r=R(-20), head=R(-15, 0, 15 * wave(p)),
                 chest=R(-10, 0, 8 * wave(p, 0.25)), knee_l=R(25), knee_r=R(25),
                 body={"pos": (0, -0.08, 0)}, tail=R(30, 30 * wave(p)))

    def dance(p):
        up = max(0.0, wave(p))
        down = max(0.0, -wave(p))
        return P(arm_r=R(-175 * up - 40 * down, 0, -20 * up + 30 * down), fore_r=R(-10),
                 arm_l=R(-10, 0, -35), fore_l=R(-90, 0, 0), hand_l=R(0, 0, 0),
                 body={"pos": (0.08 * wave(p * 2), 0.03 * abs(wave(p * 2)), 0), "rot": (0, 0, 8 * wave(p * 2))},
                 chest=R(0, 10 * wave(p), -6 * wave(p * 2)), head=R(-6 * up, 15 * wave(p), 8 * wave(p * 2)),
                 leg_r=R(-30 * max(0.0, wave(p * 2)), 0, 8 * max(0.0, wave(p * 2))),
                 knee_r=R(35 * max(0.0, wave(p * 2))), knee_l=R(8), tail=R(0, 25 * wave(p * 2)))
    clips = boss_clips("slim", [("mouse_slim_walk", 0.9, walk)], swing, damage,
                       ("mouse_slim_dance", 1.25, dance))
    model.finish((0, 1.8, 0), 0.9, clips)


def make_fat(m):
    fur, _ = with_flash("mouse_fat", "#b0927a")
    belt = material("Enemies/fat_belt", "#27407a")
    knot = material("Enemies/fat_knot", "#1b1b24")
    model = Model("MouseFat")
    h, s = body_part(model, "mouse_fat_001", [fur])
    J = model.joint
    b = J(h, "body", (0, 0.9, 0))
    # The belly squashes about a point near the ground, with its patch and belt.
    bj = J(b, "belly", (0, 0.3, 0))
    bj.add(sphere("belly", (0, 1.25, 0), (2.4, 2.1, 2.1), s))
    bj.add(sphere("tummy", (0, 1.1, 0.66), (1.5, 1.4, 0.9), material("Enemies/fat_tummy", "#e6d3bd")))
    bj.add(cylinder("belt", (0, 0.42, 0), (0, 0.78, 0), (1.98, 1.78), belt))
    bj.add(box("belt_knot", (0, 0.62, 0.92), (0.4, 0.5, 0.16), belt))
    head = J(b, "head", (0, 2.15, 0.1))
    hc = (0, 2.55, 0.18)
    head.add(sphere("head_ball", hc, (0.92, 0.82, 0.82), s))
    head.add(sphere("snout", (0, 2.45, 0.56), (0.34, 0.28, 0.36), s))
    head.add(sphere("nose", (0, 2.48, 0.74), 0.13, m["pink"]))
    head.add(capsule("topknot", (0, 2.96, 0.0), (0, 2.98, -0.28), 0.16, knot))
    for sx in (-1, 1):
        head.add(sphere(f"eye{(sx + 1) // 2}", (0.18 * sx, 2.66, 0.52), (0.1, 0.14, 0.07), m["eye"]))
        ec = (0.45 * sx, 2.92, 0.08)
        head.add(disc(f"ear{(sx + 1) // 2}", ec, 0.62, 0.07, (0.3 * sx, 0, 1), s))
        head.add(disc(f"ear_inner{(sx + 1) // 2}", add(ec, (0, 0, 0.035)), 0.42, 0.04, (0.3 * sx, 0, 1),
                      m["pink"]))
    for side, sx in (("l", -1), ("r", 1)):
        arm = J(b, f"arm_{side}", (1.02 * sx, 1.75, 0.05))
        hand = (1.38 * sx, 1.15, 0.3)
        arm.add(capsule("arm", (1.02 * sx, 1.75, 0.05), hand, 0.4, s))
        arm.add(sphere("hand", hand, 0.42, m["pink"]))
        leg = J(b, f"leg_{side}", (0.58 * sx, 0.5, 0))
        leg.add(capsule("leg", (0.58 * sx, 0.5, 0), (0.62 * sx, 0.18, 0.04), 0.48, s))
        leg.add(sphere("foot", (0.62 * sx, 0.1, 0.16), (0.46, 0.2, 0.68), m["pink"]))
    model.chain(b, ["tail", "tail2"], ["tail_base", "tail_tip"],
                [(0, 0.7, -0.98), (0, 0.45, -1.4), (0, 0.6, -1.8)], [0.1, 0.08], m["pink"])

    def walk(p):
        return P(body={"pos": (0, 0.05 * abs(wave(p)), 0), "rot": (0, 5 * wave(p), 8 * wave(p))},
                 belly={"scale": (1 + 0.03 * wave(p * 2), 1 - 0.03 * wave(p * 2), 1)},
                 leg_l=R(-18 * wave(p)), leg_r=R(18 * wave(p)),
                 arm_l=R(12 * wave(p), 0, -10), arm_r=R(-12 * wave(p), 0, 10),
                 head=R(0, 0, -5 * wave(p)), tail=R(0, 15 * wave(p)))

    def attack(kind):
        a = 1 + 0.12 * kind
        crouch = P(body={"pos": (0, -0.32 * a, 0), "rot": (12, 0, 0)},
                   belly={"scale": (1.1, 0.86, 1.1)}, leg_l=R(0, 0, -30), leg_r=R(0, 0, 30),
                   arm_l=R(50, 0, -35), arm_r=R(50, 0, 35), head=R(14))
        launch = P(body={"pos": (0, 0.16, 0), "rot": (-8, 0, 0)}, belly={"scale": (0.92, 1.12, 0.92)},
                   arm_l=R(-170, 0, -15), arm_r=R(-170, 0, 15), leg_l=R(12), leg_r=R(12),
                   head=R(-18))
        apex = P(body={"pos": (0, 0.1, 0)}, arm_l=R(-165, 0, -40 * a), arm_r=R(-165, 0, 40 * a),
                 leg_l=R(-55, 0, -15), leg_r=R(-55, 0, 15), head=R(-12), tail=R(40, 0, 0))
        stomp = P(body={"pos": (0, -0.24 * a, 0), "rot": (8, 0, 0)},
                  belly={"scale": (1.14 * a, 0.8, 1.14 * a)},
                  arm_l=R(25, 0, -65), arm_r=R(25, 0, 65), leg_l=R(0, 0, -38), leg_r=R(0, 0, 38),
                  head=R(16))
        end = 3.2 + 0.1 * kind
        return end, [(0, P()), (0.7, crouch), (0.85, launch), (1.8, apex), (2.05, stomp),
                     (2.3, scaled(stomp, 0.6)), (2.6, mix(scaled(stomp, 0.4), P(body=R(0, 0, 4)))),
                     (end, P())]

    def damage(p):
        return P(belly={"scale": (1 + 0.08 * wave(p), 1 - 0.08 * wave(p), 1 + 0.08 * wave(p))},
                 arm_l=R(-120 + 30 * wave(p), 0, -40), arm_r=R(-120 - 30 * wave(p), 0, 40),
                 head=R(-15, 0, 15 * wave(p)), body={"rot": (-6, 0, 6 * wave(p, 0.25))},
                 leg_l=R(20 * wave(p)), leg_r=R(-20 * wave(p)), tail=R(30, 30 * wave(p)))

    def wait(p):
        pat = max(0.0, wave(p * 4)) * (1 - smooth(0.35, 0.45, p)) * smooth(0.9, 0.8, p) \
            if p < 0.45 or p > 0.8 else 0.0
        yawn = smooth(0.4, 0.55, p) * smooth(0.8, 0.65, p)
        return P(arm_l=R(-35 - 10 * pat, 0, 20), arm_r=R(-35 - 10 * pat, 0, -20),
                 head=R(-28 * yawn, 0, 5 * wave(p)), body={"rot": (-4 * yawn, 0, 3 * wave(p))},
                 belly={"scale": (1 + 0.03 * yawn, 1 + 0.04 * yawn, 1 + 0.03 * yawn)},
                 tail=R(0, 20 * wave(p)))
    clips = boss_clips("fat", [("mouse_fat_walk", 1.0, walk)], attack, damage,
                       ("mouse_fat_wait", 2.0, wait))
    model.finish((0, 1.4, 0), 1.4, clips)


# ---------------------------------------------------------------- main

def main():
    global OUT
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=str(Path(__file__).resolve().parent.parent / "assets"))
    args = ap.parse_args()
    OUT = Output(args.assets)
    make_cat(cat_materials())
    m = enemy_materials()
    make_mouse(m)
    make_mouse_kinds(m)
    make_hopping(m)
    make_punching(m)
    make_bird(m)
    make_bomb_and_blast(m)
    make_train(m)
    make_stones()
    make_boxes()
    make_daruma(m)
    make_coin()
    make_wave()
    make_robot(m)
    make_slim(m)
    make_fat(m)
    OUT.write()
    print(f"wrote {len(OUT.files)} files under {args.assets}")


if __name__ == "__main__":
    main()
