#!/usr/bin/env python3
"""Writes the room templates of the battle, their materials and pictures.

    python3 tools/make_rooms.py [--assets DIR]

Output (all of it rewritten on every run, nothing else touched):
  assets/Prefabs/Room/Base/*.json   the base rooms: small and large, and the first and last
                                    shapes as variants of them
  assets/Prefabs/Room/room_TXX.json the 40 rooms: 8 themes T x 5 shapes XX (00 first room,
                                    01 small middle, 02 small last, 10 large middle, 11 large
                                    last), each a variant of a base that swaps the palette
  assets/Materials/Room/*.mat       floor, wall, trim, corridor and rug colours per theme,
                                    the back papers, the barricade
  assets/Textures/Room/*.png        floor patterns (grey on white, tinted by the materials)

The back paper of a theme, the ground the stage stands on as far as the camera sees past the
rooms, is the picture Textures/Room/backdrop_<theme>.png that make_pictures draws.

A room template is built the way the stage build places it: the root is turned by Euler
(-90, 90, 0) when the stage is built, so in the template's own frame +z is up and -y points
along the row of rooms. The root's children that the game looks up ("RoomSwitch" with the
barricades "KeepoutL"/"KeepoutR", the wall colliders "WallL"/"WallR" and the entry trigger
"SwitchCollider"; the spawn layouts "EnemyPoint0".."EnemyPoint8") sit directly under the root;
the visible room is under "Model", turned back so that its parts are written in world axes:
x along the row, y up, z away from the camera. The barricades keep the root's frame so that
a local scale of (1, 1, 0) lays them flat into the floor.
"""
import argparse
import json
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

# Turns the parts under "Model" (and other world-aligned children) back to world axes.
UNTURN = [0, 270, 270]

SMALL = {"h": 15.0, "d": 10.0}  # half length along the row, half depth
LARGE = {"h": 20.0, "d": 15.0}
DOOR = 2.5       # half width of a doorway and of the corridors
WALL_T = 1.0     # wall thickness
WALL_H = 3.0     # height of the back and side walls
# How high the walls' colliders reach: far above what is drawn, since a hopping mouse hit as
# it jumps flies some 22 up, and nothing may leave a room over its walls.
BARRIER_H = 42.0
FRONT_H = 0.6    # the wall nearest the camera stays low
DOOR_H = 2.2     # height of the door posts
HALF_GAP = 25.0  # rooms stand 50 apart: each room brings half of the corridor between two
GATE_SINK = 0.05  # a flat barricade lies just under the floor
# Wave C brings one enemy, and the stages send their train rings in it: its point keeps a
# ring's radius and a large car's length from the walls, or cars would start in a wall or
# beyond it, fall out of the room and never be knocked out.
RING_CLEAR = 5.0 + 1.5

# Spawn delays of waves A, B and C after the entry, and how many enemies each wave brings.
LAYOUTS = [
    # (delays A, B, C), (counts A, B, C)
    ((0.0, 4.0, 9.0), (2, 3, 1)),
    ((0.0, 4.5, 9.5), (3, 2, 1)),
    ((0.5, 5.0, 10.0), (2, 2, 1)),
    ((0.0, 4.0, 10.0), (3, 3, 1)),
    ((0.5, 4.5, 9.0), (2, 3, 1)),
    ((0.0, 5.0, 10.5), (3, 2, 1)),
    ((0.0, 4.0, 9.5), (4, 2, 1)),
    ((0.5, 5.0, 10.0), (2, 4, 1)),
    ((0.0, 4.5, 10.0), (3, 3, 1)),
]

THEMES = [
    # floor, floor pattern, wall, trim, corridor, rug
    ("kitchen", "#f3e3c3", "tiles", "#9ed9c8", "#ffffff", "#d9c39a", "#e05a4f"),
    ("garden", "#8fcf6a", "grass", "#b07a45", "#7a5230", "#c8c0b0", "#f59ac0"),
    ("beach", "#f0d9a0", "sand", "#4cc3c9", "#fdf6e3", "#c49a6c", "#ff8c42"),
    ("snow", "#e4f4fc", "tiles", "#8fb8de", "#ffffff", "#b8d0e8", "#5a8fd6"),
    ("library", "#b5825a", "planks", "#9c3b3b", "#e8c15a", "#7d5a3c", "#3f7d4e"),
    ("candy", "#ffc6dc", "tiles", "#b48be0", "#fff0a8", "#f7a8c8", "#6ed3e8"),
    ("cave", "#9a9490", "stones", "#6b5444", "#4a3a30", "#7d7570", "#f0a030"),
    ("night", "#55659a", "tiles", "#2e3a5e", "#f2d16b", "#3a4670", "#c86bd6"),
]
# The back paper is a plane of 600 x 200 under the stage; a backdrop picture repeats every
# 12.5 units of it.
BACKDROP_REPEATS = [48, 16]


# ---- Pictures ----

def write_png(path, w, h, pixel):
    """pixel(x, y) -> (r, g, b) in 0..255."""
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            r, g, b = pixel(x, y)
            rows += bytes((r, g, b, 255))
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def grey(v):
    v = max(0, min(255, int(round(v))))
    return (v, v, v)


def noise(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 982451653) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n ^ (n >> 16)) / 0xFFFFFFFF


def pattern(name, x, y):
    s = 64
    if name == "tiles":  # 2 x 2 tiles, one pair a shade darker, with grout
        tx, ty = x // 32, y // 32
        grout = x % 32 in (0, 31) or y % 32 in (0, 31)
        return grey(170 if grout else (255 if (tx + ty) % 2 == 0 else 232))
    if name == "planks":  # four boards across, seams staggered
        board = y // 16
        seam = y % 16 == 0 or (x + board * 23) % s == 0
        return grey(150 if seam else 225 + 20 * math.sin((x + board * 11) * 0.35) * 0.5 + 10 * noise(x, board, 3))
    if name == "grass":
        return grey(205 + 50 * noise(x, y, 7) * (0.6 + 0.4 * math.sin(x * 0.8)))
    if name == "sand":
        return grey(228 + 27 * noise(x, y, 11))
    if name == "stones":  # flagstones in staggered rows
        row = y // 21
        col = (x + (row % 2) * 16) // 32
        edge = y % 21 == 0 or (x + (row % 2) * 16) % 32 == 0
        return grey(120 if edge else 200 + 40 * noise(col, row, 5))
    raise ValueError(name)


# ---- Materials ----

def compact(value, indent=0, lead=0):
    """JSON with every object or array on one line when it fits in 100 columns."""
    one = json.dumps(value)
    if not isinstance(value, (dict, list)) or indent + lead + len(one) <= 100 or not value:
        return one
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + compact(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = []
    for k, v in value.items():
        key = json.dumps(k) + ": "
        items.append(pad + key + compact(v, indent + 2, len(key)))
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write_json(rel, data):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(compact(data) + "\n")


def material(rel, color, texture=None, scale=None):
    m = {"name": os.path.basename(rel), "color": color}
    if texture:
        m["texture"] = "Textures/Room/%s.png" % texture
        m["scale"] = scale
    write_json("Materials/Room/%s.mat" % rel, m)
    return "Materials/Room/%s" % rel


# ---- Object trees ----

def obj(name, position=None, rotation=None, scale=None, components=None, children=None,
        active=None, tag=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    if tag:
        o["tag"] = tag
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = [round(v, 3) for v in scale]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def up_frame(x, y, z):
    """A point written in world axes, in the frame of the root (+z up, -y along the row)."""
    return [-z, -x, y]


# Palette slots: what the theme variants swap.
FLOOR, WALL, TRIM, CORRIDOR, RUG = range(5)


def wall_collider(size):
    """The collider of a box scaled to `size`: a room wall's reaches from the floor up to
    BARRIER_H, any other fills the box."""
    if size[1] != WALL_H:
        return {"type": "BoxCollider"}
    return {"type": "BoxCollider", "size": [1, round(BARRIER_H / WALL_H), 1],
            "center": [0, (BARRIER_H - WALL_H) / 2 / WALL_H, 0]}


def part(name, center, size, slot, collider=False, tag=None, active=None):
    comps = [{"type": "MeshRenderer", "mesh": "Box", "material_owner": "Palette",
              "material_slot": slot}]
    if collider:
        comps.append(wall_collider(size))
    return obj(name, center, scale=size, components=comps, tag=tag, active=active)


def blocker(name, center, size, active=None):
    """An invisible wall."""
    return obj(name, center, scale=size, components=[wall_collider(size)], tag="Wall",
               active=active)


def door_bar():
    """The collider that closes a doorway, as high as the walls' (in world axes)."""
    return {"type": "BoxCollider", "size": [WALL_T, BARRIER_H, 2 * DOOR],
            "center": [0, (BARRIER_H - WALL_H) / 2, 0]}


def side_wall(side, h, d):
    """The wall at x = side * h with a doorway, and the solid one for a room without door."""
    x = side * (h + WALL_T / 2)
    seg = d - DOOR
    parts = [
        part("Upper", (x, WALL_H / 2, (DOOR + d) / 2), (WALL_T, WALL_H, seg), WALL, True, "Wall"),
        part("Lower", (x, WALL_H / 2, -(DOOR + d) / 2), (WALL_T, WALL_H, seg), WALL, True, "Wall"),
        part("CapUpper", (x, WALL_H + 0.1, (DOOR + d) / 2 + 0.1), (WALL_T + 0.3, 0.2, seg + 0.2), TRIM),
        part("CapLower", (x, WALL_H + 0.1, -(DOOR + d) / 2 - 0.1), (WALL_T + 0.3, 0.2, seg + 0.2), TRIM),
        part("PostUpper", (x + side * 0.05, DOOR_H / 2, DOOR + 0.2), (WALL_T + 0.2, DOOR_H, 0.4), TRIM),
        part("PostLower", (x + side * 0.05, DOOR_H / 2, -DOOR - 0.2), (WALL_T + 0.2, DOOR_H, 0.4), TRIM),
    ]
    name = "WallLeft" if side < 0 else "WallRight"
    solid = obj(name + "Solid", active=False, children=[
        part("Wall", (x, WALL_H / 2, 0), (WALL_T, WALL_H, 2 * d), WALL, True, "Wall"),
        part("Cap", (x, WALL_H + 0.1, 0), (WALL_T + 0.3, 0.2, 2 * d + 0.3), TRIM),
    ])
    return obj(name + "Door", children=parts), solid


def corridor(side, h):
    """Half of the way to the next room: floor and low side walls out to x = side * 25."""
    x0, x1 = h, HALF_GAP  # the floor runs on under the doorway
    length = x1 - x0
    cx = side * (x0 + x1) / 2
    name = "CorridorLeft" if side < 0 else "CorridorRight"
    return obj(name, children=[
        part("Floor", (cx, -0.25, 0), (length, 0.5, 2 * DOOR + 1.0), CORRIDOR, True, "Floor"),
        part("SideFar", (cx, 0.6, DOOR + 0.25), (length, 1.2, 0.5), WALL, True, "Wall"),
        part("SideNear", (cx, 0.6, -DOOR - 0.25), (length, 1.2, 0.5), WALL, True, "Wall"),
        part("CapFar", (cx, 1.25, DOOR + 0.25), (length, 0.1, 0.7), TRIM),
        part("CapNear", (cx, 1.25, -DOOR - 0.25), (length, 0.1, 0.7), TRIM),
    ])


def model(size):
    h, d = size["h"], size["d"]
    panels = []
    nx, nz = int(round(2 * h / 10)), int(round(2 * d / 10))
    for i in range(nx):
        for k in range(nz):
            cx = -h + 5 + 10 * i
            cz = -d + 5 + 10 * k
            panels.append(part("Panel%d%d" % (i, k), (cx, -0.25, cz), (10, 0.5, 10), FLOOR))
    floor = obj("Floor", tag="Floor", components=[
        {"type": "BoxCollider", "center": [0, -0.25, 0], "size": [2 * h, 0.5, 2 * d]}],
        children=panels)
    left_door, left_solid = side_wall(-1, h, d)
    right_door, right_solid = side_wall(1, h, d)
    full = 2 * h + 2 * WALL_T
    walls = obj("Walls", children=[
        part("Back", (0, WALL_H / 2, d + WALL_T / 2), (full, WALL_H, WALL_T), WALL, True, "Wall"),
        part("BackCap", (0, WALL_H + 0.1, d + WALL_T / 2), (full + 0.3, 0.2, WALL_T + 0.3), TRIM),
        part("BackBase", (0, 0.2, d - 0.05), (2 * h, 0.4, 0.1), TRIM),
        part("Front", (0, FRONT_H / 2, -d - WALL_T / 2), (full, FRONT_H, WALL_T), WALL),
        part("FrontCap", (0, FRONT_H + 0.05, -d - WALL_T / 2), (full + 0.3, 0.1, WALL_T + 0.3), TRIM),
        blocker("FrontBarrier", (0, WALL_H / 2, -d - WALL_T / 2), (full, WALL_H, WALL_T)),
        left_door, left_solid, right_door, right_solid,
        part("PillarBackLeft", (-h - WALL_T / 2, WALL_H / 2 + 0.2, d + WALL_T / 2), (1.4, WALL_H + 0.4, 1.4), TRIM),
        part("PillarBackRight", (h + WALL_T / 2, WALL_H / 2 + 0.2, d + WALL_T / 2), (1.4, WALL_H + 0.4, 1.4), TRIM),
        part("PillarFrontLeft", (-h - WALL_T / 2, FRONT_H / 2 + 0.2, -d - WALL_T / 2), (1.4, FRONT_H + 0.4, 1.4), TRIM),
        part("PillarFrontRight", (h + WALL_T / 2, FRONT_H / 2 + 0.2, -d - WALL_T / 2), (1.4, FRONT_H + 0.4, 1.4), TRIM),
    ])
    rug = obj("Rug", children=[
        part("Border", (0, 0.01, 0), (0.6 * h + 0.6, 0.02, 0.6 * d + 0.6), TRIM),
        part("Middle", (0, 0.02, 0), (0.6 * h, 0.02, 0.6 * d), RUG)])
    return obj("Model", rotation=UNTURN, children=[
        floor, walls, rug, corridor(-1, h), corridor(1, h)])


def gate(name, x):
    """A striped barricade across the doorway at x, standing on the floor."""
    bars = []
    for i, y in enumerate((0.45, 0.95, 1.45)):
        bars.append(obj("Bar%d" % i, (0, y, 0), scale=(0.45, 0.3, 2 * DOOR), components=[
            {"type": "MeshRenderer", "mesh": "Box", "material": "Materials/Room/keepout_yellow"}]))
        for k in range(4):
            z = -DOOR + (k + 0.5) * (2 * DOOR / 4) - 0.15 + (0.3 if i % 2 else 0)
            bars.append(obj("Stripe%d%d" % (i, k), (0, y, z), scale=(0.47, 0.32, 0.35), components=[
                {"type": "MeshRenderer", "mesh": "Box", "material": "Materials/Room/keepout_black"}]))
    for side in (-1, 1):
        bars.append(obj("Post" + ("Near" if side < 0 else "Far"), (0, 0.85, side * (DOOR - 0.25)),
                        scale=(0.5, 1.7, 0.5), components=[
            {"type": "MeshRenderer", "mesh": "Box", "material": "Materials/Room/keepout_post"}]))
    return obj(name, up_frame(x, -GATE_SINK, 0), children=[
        obj("Gate", (0, 0, 0), rotation=UNTURN, children=bars)])


def trigger_box(center, size):
    return obj("SwitchCollider", rotation=UNTURN, position=up_frame(*center), components=[
        {"type": "BoxCollider", "is_trigger": True, "size": list(size)},
        {"type": "SwitchCollider"}])


def room_switch(size, room_type):
    h, d = size["h"], size["d"]
    x_door = h + WALL_T / 2
    return obj("RoomSwitch", components=[{
        "type": "RoomSwitch", "Type": room_type,
        "KeepoutParticleOpenPrefab": "Prefabs/Particle/KeepoutParticleOpen",
        "KeepoutParticleClosePrefab": "Prefabs/Particle/KeepoutParticleClose",
        "GoTextPrefab": "Prefabs/Ui/GoText"}], children=[
        # Just inside the doorways, where the camera sees them whole.
        gate("KeepoutL", -(h - 0.3)),
        gate("KeepoutR", h - 0.3),
        obj("WallL", up_frame(-x_door, WALL_H / 2, 0), rotation=UNTURN, tag="Wall",
            components=[door_bar()]),
        obj("WallR", up_frame(x_door, WALL_H / 2, 0), rotation=UNTURN, tag="Wall",
            components=[door_bar()]),
        # The cat is well inside, 3 units past the entrance, when the entrance closes.
        trigger_box((1.5, WALL_H / 2, 0), (2 * h - 3, WALL_H, 2 * d)),
    ])


def spread(n, x, d, k):
    """n points in a column at x across the depth, shifted a little per layout."""
    if n == 1:
        return [(x, 0.0)]
    span = 1.2 * d
    return [(x + (0.08 * d if (i + k) % 2 else -0.08 * d), -span / 2 + span * i / (n - 1))
            for i in range(n)]


def layout_points(k, size):
    h, d = size["h"], size["d"]
    (_, counts) = LAYOUTS[k]
    # Columns of A, B, C from near the middle towards the exit, in a different order per
    # layout, so that the nine layouts fill the room differently.
    columns = [(-0.15, 0.3, 0.7), (0.4, -0.1, 0.75), (0.1, 0.55, 0.3), (0.6, 0.2, -0.05),
               (-0.05, 0.45, 0.65), (0.3, 0.7, 0.05), (0.05, 0.5, 0.8), (0.65, 0.0, 0.35),
               (0.25, -0.2, 0.6)][k]
    waves = []
    for w, name in enumerate(("PointA", "PointB", "PointC")):
        x = columns[w] * h
        if name == "PointC":
            x = max(-(h - RING_CLEAR), min(h - RING_CLEAR, x))
        pts = spread(counts[w], x, d, k + w)
        waves.append(obj(name, children=[
            obj("Point%d" % i, (px, 0, pz)) for i, (px, pz) in enumerate(pts)]))
    return waves


def enemy_points(size):
    out = []
    for k, ((ta, tb, tc), _) in enumerate(LAYOUTS):
        out.append(obj("EnemyPoint%d" % k, rotation=UNTURN, components=[{
            "type": "EnemyPoint", "EnemyStartTimeA": ta, "EnemyStartTimeB": tb,
            "EnemyStartTimeC": tc}], children=layout_points(k, size)))
    return out


def palette(theme):
    t = THEMES[theme][0]
    return [
        "Materials/Room/%s_floor" % t, "Materials/Room/%s_wall" % t, "Materials/Room/%s_trim" % t,
        "Materials/Room/%s_corridor" % t, "Materials/Room/%s_rug" % t]


def base_room(name, size):
    return obj(name, children=[
        obj("Palette", components=[{"type": "MeshRenderer", "mesh": "None",
                                    "materials": palette(0)}]),
        model(size),
        room_switch(size, "Center"),
    ] + enemy_points(size))


def main():
    global ASSETS
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=ASSETS, metavar="DIR",
                    help="the assets folder to write into")
    ASSETS = ap.parse_args().assets
    os.makedirs(os.path.join(ASSETS, "Textures/Room"), exist_ok=True)
    patterns = sorted({t[2] for t in THEMES})
    for p in patterns:
        write_png(os.path.join(ASSETS, "Textures/Room/%s.png" % p), 64, 64,
                  lambda x, y, p=p: pattern(p, x, y))

    for t in THEMES:
        name, floor, pat, wall, trim, corr, rug = t
        material("%s_floor" % name, floor, pat, [2.5, 2.5])
        material("%s_wall" % name, wall)
        material("%s_trim" % name, trim)
        material("%s_corridor" % name, corr)
        material("%s_rug" % name, rug)
        material("%s_backpaper" % name, "#ffffff", "backdrop_" + name, BACKDROP_REPEATS)
    material("keepout_yellow", "#ffd23c")
    material("keepout_black", "#2a2a2a")
    material("keepout_post", "#e8e8e8")

    base = "Prefabs/Room/Base/"
    write_json(base + "RoomSmall.json", base_room("RoomSmall", SMALL))
    write_json(base + "RoomLarge.json", base_room("RoomLarge", LARGE))

    def shape(first, last, size):
        h, d = size["h"], size["d"]
        ov = {}
        if first:
            ov["Model/Walls/WallLeftDoor"] = {"active": False}
            ov["Model/Walls/WallLeftSolid"] = {"active": True}
            ov["Model/CorridorLeft"] = {"active": False}
            ov["RoomSwitch"] = {"components": {"RoomSwitch": {"Type": "Left"}}}
            # The cat starts in the first room: the whole room is its entry.
            ov["RoomSwitch/SwitchCollider"] = {
                "position": up_frame(0, WALL_H / 2, 0),
                "components": {"BoxCollider": {"size": [2 * h, WALL_H, 2 * d]}}}
        if last:
            ov["Model/Walls/WallRightDoor"] = {"active": False}
            ov["Model/Walls/WallRightSolid"] = {"active": True}
            ov["Model/CorridorRight"] = {"active": False}
            ov["RoomSwitch"] = {"components": {"RoomSwitch": {"Type": "Right"}}}
        return ov

    write_json(base + "RoomFirst.json", {"base": base + "RoomSmall", "name": "RoomFirst",
                                         "overrides": shape(True, False, SMALL)})
    write_json(base + "RoomSmallLast.json", {"base": base + "RoomSmall", "name": "RoomSmallLast",
                                             "overrides": shape(False, True, SMALL)})
    write_json(base + "RoomLargeLast.json", {"base": base + "RoomLarge", "name": "RoomLargeLast",
                                             "overrides": shape(False, True, LARGE)})
    shapes = {"00": "RoomFirst", "01": "RoomSmall", "02": "RoomSmallLast", "10": "RoomLarge",
              "11": "RoomLargeLast"}
    for theme in range(len(THEMES)):
        for code, b in shapes.items():
            name = "room_%d%s" % (theme, code)
            write_json("Prefabs/Room/%s.json" % name, {
                "base": base + b, "name": name,
                "overrides": {"Palette": {"components": {"MeshRenderer": {
                    "materials": palette(theme)}}}}})


if __name__ == "__main__":
    main()
