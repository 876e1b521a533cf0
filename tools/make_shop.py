#!/usr/bin/env python3
"""Writes the shop's scene and templates: the scene "Shop", the shop screen, the four item
pages and the pack page, the item dialogs, the marks of the item buttons and the 64 item
models (gloves, socks, necklaces and cats built of the renderer's primitives).

    python3 tools/make_shop.py [--assets DIR]     # writes under assets/

The output depends only on this file. Pictures come from make_pictures (Textures/Shop/).
"""
import argparse
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

FONT = "DejaVuSans.ttf"
BROWN = "#5a2a0c"
WHITE = "#ffffff"
KINDS = [  # name, icon stem, model folder and stem
    ("Glove", "glove", "Prefabs/Glove/cat_glove"),
    ("Boots", "boots", "Prefabs/Boots/cat_boots"),
    ("Necklace", "necklace", "Prefabs/Necklace/cat_necklace"),
    ("Cat", "cat", "Prefabs/Cat/cat_"),
]
PACK_SIZES = [1, 5, 10, 20]
SKINS = ["cat_skin00_white", "cat_skin01_black", "cat_skin02_ginger", "cat_skin03_grey",
         "cat_skin04_ginger_tabby", "cat_skin05_grey_tabby", "cat_skin06_chocolate",
         "cat_skin07_cream", "cat_skin08_calico", "cat_skin09_cow", "cat_skin10_blue_grey",
         "cat_skin11_golden", "cat_skin12_pink", "cat_skin13_lavender", "cat_skin14_mint",
         "cat_skin15_midnight"]


# ---- Building blocks ----

def rect(pos=None, size=None, amin=None, amax=None, pivot=None):
    r = {"type": "Rect"}
    if amin is not None:
        r["anchor_min"] = amin
    if amax is not None:
        r["anchor_max"] = amax
    if pivot is not None:
        r["pivot"] = pivot
    if pos is not None:
        r["anchored_position"] = pos
    if size is not None:
        r["size_delta"] = size
    return r


def stretch(pos=None, size=(0, 0)):
    return rect(pos=pos, size=list(size), amin=[0, 0], amax=[1, 1])


def image(sprite=None, color=None, ray=True):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if color is not None:
        c["color"] = color
    if not ray:
        c["raycast_target"] = False
    return c


def text(size, color=BROWN, align="MiddleCenter", wrap=False, value=None, fit=None):
    """A label; with `fit` (its smallest size) it shrinks until a longer translation fits."""
    c = {"type": "Text", "font": FONT, "font_size": size, "color": color, "alignment": align,
         "wrap": wrap, "raycast_target": False}
    if value is not None:
        c["text"] = value
    if fit is not None:
        c["best_fit"] = True
        c["min_size"] = fit
    return c


def outline(color=BROWN, d=3):
    return {"type": "Outline", "effect_color": color, "effect_distance": [d, -d]}


def button(method, target=".", arg=None):
    b = {"target": target, "method": method}
    if arg is not None:
        b["arg"] = arg
    return {"type": "Button", "on_click": [b]}


def obj(name, components=None, children=None, **keys):
    o = {"name": name}
    o.update(keys)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def label(name, pos, size, font_size, color=WHITE, rim=BROWN, **kw):
    comps = [rect(pos=pos, size=size), text(font_size, color, fit=kw.pop("fit", font_size * 0.6), **kw)]
    if rim:
        comps.append(outline(rim))
    return obj(name, comps)


def header(pos, size=(420, 88), anchors=None):
    amin, amax, pivot = anchors or (None, None, None)
    return obj("Icon", [rect(pos=pos, size=list(size), amin=amin, amax=amax, pivot=pivot),
                        image("Textures/ui_header.png", ray=False)],
               [obj("Text", [stretch(size=(-40, 0)), text(38, WHITE, fit=24), outline()])])


def close_button(pos, method="OnClickCancel", amin=None, amax=None, pivot=None):
    return obj("ButtonCancel", [rect(pos=pos, size=[88, 88], amin=amin, amax=amax, pivot=pivot),
                                image("Textures/ui_button_close.png"), button(method)])


def face_button(name, pos, size, face, method, label_size=40):
    return obj(name, [rect(pos=pos, size=size), image(f"Textures/ui_button_{face}.png"),
                      button(method)],
               [obj("Text", [stretch(pos=[0, 6], size=(-20, -22)), text(label_size, WHITE, fit=20),
                             outline()])])


def slider(name, pos, size, amin=None, amax=None, pivot=None, label_pos=(0, 4), on_panel=False):
    """A level bar of 16 steps that shows, never takes, a value; its label sits above it."""
    fill = f"{name}/Fill Area/Fill"
    return obj(name, [rect(pos=pos, size=size, amin=amin, amax=amax, pivot=pivot),
                      image("Textures/ui_stage_tile.png", color="#7a3410", ray=False),
                      {"type": "Slider", "min_value": 0, "max_value": 16, "whole_numbers": True,
                       "interactable": False, "fill_rect": fill}],
               [obj("Fill Area", [stretch(size=(-10, -10))],
                    [obj("Fill", [rect(amin=[0, 0], amax=[0, 1], size=[0, 0], pivot=[0, 0.5]),
                                  image("Textures/ui_stage_tile.png", color="#ffb020", ray=False)])]),
                obj("Text", [rect(pos=list(label_pos), size=[size[0], 34], amin=[0, 1], amax=[0, 1],
                                  pivot=[0, 0]),
                             text(26, BROWN if on_panel else WHITE, align="LowerLeft")]
                    + ([] if on_panel else [outline()]))])


# ---- Models ----

def renderer(mesh="None", material=None, owner=None):
    c = {"type": "MeshRenderer", "mesh": mesh}
    if material:
        c["material"] = material
    if owner:
        c["material_owner"] = owner
    return c


def part(name, mesh, pos, scale, rotation=None, material=None):
    o = {"name": name, "position": pos, "scale": scale}
    if rotation:
        o["rotation"] = rotation
    o["components"] = [renderer(mesh, material=material, owner=None if material else ".")]
    return o


WHITE_MAT = {"color": "#f8f4ee"}
PINK_MAT = "Materials/Cat/cat_nose"


def glove_model():
    # A mitten seen from the front, the palm's toe beans towards the viewer.
    return {"name": "cat_glove00", "rotation": [8, 200, 0], "scale": [88, 88, 88],
            "components": [renderer(material="Materials/Cat/cat_item00")],
            "children": [
                part("mitten", "Sphere", [0, 0.18, 0], [0.9, 0.95, 0.7]),
                part("thumb", "Sphere", [0.46, 0.02, -0.05], [0.32, 0.42, 0.32], [0, 0, -25]),
                part("cuff", "Cylinder", [0, -0.4, 0], [0.78, 0.12, 0.62], material=WHITE_MAT),
                part("pad", "Sphere", [0, 0.08, 0.33], [0.34, 0.28, 0.1], material=PINK_MAT),
                part("bean_l", "Sphere", [-0.22, 0.36, 0.3], [0.13, 0.13, 0.08], material=PINK_MAT),
                part("bean_m", "Sphere", [0, 0.44, 0.32], [0.13, 0.13, 0.08], material=PINK_MAT),
                part("bean_r", "Sphere", [0.22, 0.36, 0.3], [0.13, 0.13, 0.08], material=PINK_MAT)]}


def boots_model():
    # A pair of socks side by side, toes to the left.
    def sock(name, x):
        return {"name": name, "position": [x, 0, 0], "children": [
            part("leg", "Capsule", [0.12, 0.14, 0], [0.3, 0.42, 0.3]),
            part("foot", "Capsule", [-0.06, -0.32, 0], [0.3, 0.34, 0.3], [0, 0, 90]),
            part("cuff", "Cylinder", [0.12, 0.52, 0], [0.33, 0.08, 0.33], material=WHITE_MAT),
            part("toe", "Sphere", [-0.33, -0.32, 0], [0.27, 0.3, 0.3], material=WHITE_MAT)]}
    return {"name": "cat_boots00", "rotation": [10, 200, 0], "scale": [80, 80, 80],
            "components": [renderer(material="Materials/Cat/cat_item00")],
            "children": [sock("sock_l", -0.3), sock("sock_r", 0.32)]}


def necklace_model(item):
    # A collar of eight links with the ornament the dressing gives necklace `item`.
    tier, slot = item // 5, item % 5
    links = []
    import math
    for i in range(8):
        a = math.radians(i * 45)
        links.append(part(f"link{i}", "Box", [round(0.5 * math.cos(a), 4), round(0.5 * math.sin(a), 4), 0],
                          [0.42, 0.14, 0.14], [0, 0, i * 45 + 90]))
    if item == 15 or slot == 0:
        stone = 3 if item == 15 else tier
        s = [0.34, 0.38, 0.42, 0.48][stone]
        charm = [part("stone", "Box", [0, -0.72, -0.05], [s, s, s], [0, 0, 45],
                      material=f"Materials/Cat/cat_stone{stone:02d}")]
    elif slot <= 3:
        s = [0.4, 0.45, 0.5][slot - 1]
        bell = f"Materials/Cat/cat_bell{tier:02d}"
        charm = [part("bell", "Sphere", [0, -0.5 - s / 2, -0.05], [s, s, s], material=bell),
                 part("slit", "Box", [0, -0.56 - s / 2, -0.05 - s / 2], [s * 0.6, 0.04, 0.04],
                      material="Materials/Cat/cat_bell_slit")]
    else:
        charm = [part("coin", "Cylinder", [0, -0.72, -0.05], [0.46, 0.05, 0.46], [90, 0, 0],
                      material=f"Materials/Cat/cat_coin{tier:02d}")]
    return {"name": f"cat_necklace{item:02d}", "rotation": [15, 180, 0], "scale": [72, 72, 72],
            "position": [0, 12, 0],
            "components": [renderer(material=f"Materials/Cat/cat_item{item:02d}")],
            "children": links + charm}


def cat_model(item):
    # The dressable cat in skin `item`, with none of its items on.
    hide = {p: {"active": False} for p in
            ["cat_boots", "cat_glove", "cat_necklace", "cat_necklace_bell00", "cat_necklace_bell01",
             "cat_necklace_bell02", "cat_necklace_coin", "cat_necklace_stone00",
             "cat_necklace_stone01", "cat_necklace_stone02", "cat_necklace_stone03"]}
    hide["cat_normal_001"] = {"components": {"MeshRenderer": {
        "materials": [f"Materials/Cat/{SKINS[item]}", "Materials/Cat/cat_eye_normal"]}}}
    return {"name": f"cat_{item:02d}", "position": [0, -58, 0], "rotation": [8, 205, 0],
            "scale": [66, 66, 66], "children": [{"template": "Models/Cat", "name": "cat",
                                                 "overrides": hide}]}


# ---- The shop screen ----

def wardrobe():
    return {
        "CatMaterial": [f"Materials/Cat/{s}" for s in SKINS],
        "CatEyeMaterial": ["Materials/Cat/cat_eye_normal", "Materials/Cat/cat_eye_hurt"],
        "CatItemMaterial": [f"Materials/Cat/cat_item{i:02d}" for i in range(16)],
        "CatItemCoinMaterial": [f"Materials/Cat/cat_coin{i:02d}" for i in range(3)],
        "CatItemBellMaterial": [f"Materials/Cat/cat_bell{i:02d}" for i in range(3)],
    }


def page_button(name, pos, size, icon, method, new_mark=True, wide=False):
    face = "Textures/Shop/shop_button_wide.png" if wide else "Textures/Shop/shop_button.png"
    if wide:
        kids = [obj("Icon", [rect(pos=[-200, 4], size=[112, 112]), image(icon, ray=False)]),
                label("Text", [60, 4], [400, 110], 34, color=BROWN, rim=None)]
    else:
        kids = [obj("Icon", [rect(pos=[0, 28], size=[112, 112]), image(icon, ray=False)]),
                label("Text", [0, -52], [250, 44], 34, color=BROWN, rim=None)]
    if new_mark:
        kids.append(obj("New", [rect(pos=[-16, -2], size=[80, 46], amin=[1, 1], amax=[1, 1]),
                                image("Textures/ui_new.png", ray=False), {"type": "NewScale"}]))
    return obj(name, [rect(pos=pos, size=size), image(face), button(method)], kids)


def ui_shop():
    comps = [stretch(), {"type": "UiShop", **wardrobe()}]
    cat = obj("Cat", [rect(pos=[-330, 60], size=[0, 0])], [
        obj("Stand", [rect(pos=[0, -126], size=[380, 114]),
                      image("Textures/Shop/shop_stand.png", ray=False)]),
        {"name": "Cat", "position": [0, -120, 0], "rotation": [8, 205, 0], "scale": [170, 170, 170],
         "children": [{"template": "Models/Cat", "name": "cat"}]}])
    sliders = [slider(f"Slider{k}", [70, 26 + 70 * (3 - k)], [500, 24], amin=[0, 0], amax=[0, 0],
                      pivot=[0, 0]) for k in (1, 2, 3)]
    page = obj("Page", [stretch()], [
        page_button("ButtonGlove", [150, 150], [280, 190], "Textures/Shop/icon_glove00.png", "OnClickGlove"),
        page_button("ButtonBoots", [450, 150], [280, 190], "Textures/Shop/icon_boots00.png", "OnClickBoots"),
        page_button("ButtonNecklace", [150, -60], [280, 190], "Textures/Shop/icon_necklace00.png",
                    "OnClickNecklace"),
        page_button("ButtonCat", [450, -60], [280, 190], "Textures/Shop/icon_cat00.png", "OnClickCat"),
        page_button("ButtonAttackPowerCount", [300, -240], [580, 130], "Textures/Shop/icon_pack3.png",
                    "OnClickAttackPowerCount", new_mark=False, wide=True)])
    children = [header([24, -16], anchors=([0, 1], [0, 1], [0, 1])), cat] + sliders + [
        page, close_button([-20, -16], amin=[1, 1], amax=[1, 1], pivot=[1, 1])]
    return obj("UiShop", comps, children)


# ---- Item pages ----

def item_button_part():
    return obj("ShopItemButton", [rect(size=[250, 226]), {"type": "Button"}], [
        obj("Back", [stretch(), image("Textures/ui_stage_tile.png", color="#fbff00")]),
        # Right of middle: the new mark sits on the left, clear of the model.
        obj("Item", [rect(pos=[16, 10], size=[0, 0])]),
        obj("TextName", [rect(pos=[0, -8], size=[-16, 32], amin=[0, 1], amax=[1, 1], pivot=[0.5, 1]),
                         text(22, BROWN, fit=14)]),
        obj("TextPrice", [rect(pos=[-22, 34], size=[120, 40], amin=[0.5, 0], amax=[0.5, 0],
                               pivot=[0, 0.5]), text(30, BROWN, align="MiddleLeft")])])


def page_frame(kind_icon):
    """What every shop page shows around its buttons: the board, the title and the cancel."""
    return [
        obj("Panel", [rect(pos=[0, -34], size=[1180, 600]), image("Textures/ui_panel.png")]),
        obj("Icon", [rect(pos=[24, -16], size=[380, 88], amin=[0, 1], amax=[0, 1], pivot=[0, 1]),
                     image("Textures/ui_header.png", ray=False)],
            [obj("Kind", [rect(pos=[52, 6], size=[92, 92], amin=[0, 0.5], amax=[0, 0.5]),
                          image(kind_icon, ray=False)]),
             obj("Text", [stretch(pos=[44, 0], size=(-110, 0)), text(40, WHITE), outline()])]),
        close_button([-20, -16], amin=[1, 1], amax=[1, 1], pivot=[1, 1])]


def item_page(kind, stem):
    cells = []
    for p in range(2):
        buttons = [{"template": "Prefabs/Ui/Parts/ShopItemButton", "name": f"Button{b}",
                    "overrides": {"": {"components": {"Button": {"on_click": [
                        {"target": "../../../..", "method": "OnClickItem", "arg": b - 1}]}}}}}
                   for b in range(1, 9)]
        cells.append(obj(f"Page{p:02d}", [rect(), {"type": "GridLayoutGroup", "cell_size": [250, 226],
                                                   "spacing": [16, 16], "padding": [0, 0, 0, 0],
                                                   "constraint": "FixedColumnCount",
                                                   "constraint_count": 4}], buttons))
    view = obj("Scroll View", [rect(pos=[0, -30], size=[1064, 472]), image(color="#ffffff00"),
                               {"type": "ScrollRect", "content": "Scroll View/Scroll Content",
                                "horizontal": True, "vertical": False, "movement_type": "Elastic",
                                "inertia": True},
                               {"type": "PagingScrollViewController"}],
               [obj("Scroll Content", [rect(amin=[0, 1], amax=[0, 1], pivot=[0, 1], size=[2168, 472]),
                                       {"type": "GridLayoutGroup", "cell_size": [1064, 472],
                                        "spacing": [40, 0], "constraint": "FixedRowCount",
                                        "constraint_count": 1}], cells)])
    pager = [
        obj("IconPage", [rect(pos=[0, -300], size=[128, 48]), image("Textures/icon_page.png", ray=False)],
            [obj("TextNo", [stretch(), text(28, WHITE, value="1/2")])]),
        obj("IconLeft", [rect(pos=[-560, -30], size=[56, 56]), image("Textures/icon_arrow_left.png", ray=False)]),
        obj("IconRight", [rect(pos=[560, -30], size=[56, 56]), image("Textures/icon_arrow_right.png", ray=False)])]
    return obj(f"UiShop{kind}", [stretch(), {"type": f"UiShop{kind}"}],
               page_frame(f"Textures/Shop/icon_{stem}00.png") + [view] + pager)


def pack_button_part():
    return obj("ShopPackButton", [rect(size=[250, 380]), {"type": "Button"}], [
        obj("Back", [stretch(), image("Textures/ui_stage_tile.png", color="#ffc870")]),
        obj("Icon", [rect(pos=[0, 80], size=[150, 150]), image(ray=False)]),
        label("TextCount", [0, -18], [220, 56], 44, color=BROWN, rim=None),
        obj("TextName", [rect(pos=[0, -86], size=[220, 70]), text(22, BROWN, wrap=True, fit=14)]),
        obj("TextPrice", [rect(pos=[-22, 34], size=[120, 40], amin=[0.5, 0], amax=[0.5, 0],
                               pivot=[0, 0.5]), text(30, BROWN, align="MiddleLeft")])])


def pack_page():
    buttons = []
    for i, size in enumerate(PACK_SIZES):
        buttons.append({"template": "Prefabs/Ui/Parts/ShopPackButton", "name": f"Button{i + 1}",
                        "overrides": {
                            "": {"components": {"Rect": {"anchored_position": [-405 + 270 * i, -40]},
                                                "Button": {"on_click": [{"target": "../..",
                                                                         "method": "OnClickItem",
                                                                         "arg": i}]}}},
                            "Icon": {"components": {"Image": {"sprite": f"Textures/Shop/icon_pack{i}.png"}}},
                            "TextCount": {"components": {"Text": {"text": f"x {size}"}}}}})
    page = obj("Page", [stretch()], buttons)
    return obj("UiShopAttackPowerCount", [stretch(), {"type": "UiShopAttackPowerCount"}],
               page_frame("Textures/Shop/icon_pack3.png") + [page])


# ---- Dialogs ----

def backdrop_root(component):
    return [stretch(), image(color=[0, 0, 0, 0.375]), {"type": "DialogScale"}, {"type": component}]


def item_detail(kind, with_slider):
    line = [
        obj("Item", [rect(pos=[-220, 0], size=[0, 0])], scale=[2, 2, 2]),
        label("TextName", [150, 160], [460, 60], 36, color=BROWN, rim=None),
        obj("IconCoin", [rect(pos=[70, -36], size=[56, 56]), image("Textures/Shop/icon_coin.png", ray=False)]),
        obj("TextPrice", [rect(pos=[250, -36], size=[300, 64]), text(44, BROWN, align="MiddleLeft")]),
        face_button("ButtonBuy", [150, -150], [300, 96], "green", "OnClickBuy"),
        face_button("ButtonSet", [150, -150], [300, 96], "orange", "OnClickSet"),
        obj("Set", [rect(pos=[150, -150], size=[300, 96]),
                    image("Textures/ui_stage_tile.png", color="#00ffcb", ray=False),
                    text(40, WHITE), outline()]),
        close_button([400, 240])]
    if with_slider:
        line.insert(2, slider("Slider", [150, 70], [420, 28], label_pos=(0, 4), on_panel=True))
        # The slider's fill is found from the dialog's root.
        line[2]["components"][2]["fill_rect"] = "Line/Slider/Fill Area/Fill"
    return obj(f"DialogUiShop{kind}", backdrop_root(f"DialogUiShop{kind}"),
               [obj("Line", [rect(size=[880, 520]), image("Textures/ui_panel.png")], line)])


def pack_detail():
    line = [
        obj("Emblem", [rect(pos=[-230, 40], size=[200, 200]), image("Textures/Shop/icon_pack0.png", ray=False)]),
        label("TextX", [-230, -110], [240, 70], 52, color=BROWN, rim=None),
        label("TextName", [150, 160], [460, 60], 30, color=BROWN, rim=None),
        obj("IconCoin", [rect(pos=[70, -36], size=[56, 56]), image("Textures/Shop/icon_coin.png", ray=False)]),
        obj("TextPrice", [rect(pos=[250, -36], size=[300, 64]), text(44, BROWN, align="MiddleLeft")]),
        face_button("ButtonBuy", [150, -150], [300, 96], "green", "OnClickBuy"),
        close_button([400, 240])]
    return obj("DialogUiShopAttackPowerCount",
               backdrop_root("DialogUiShopAttackPowerCount"),
               [obj("Line", [rect(size=[880, 520]), image("Textures/ui_panel.png")], line)])


def question(kind):
    line = [header([0, 190]),
            obj("Text", [rect(pos=[0, 36], size=[620, 150]), text(36, BROWN, wrap=True)]),
            face_button("ButtonYes", [-160, -120], [260, 96], "green", "OnClickYes"),
            face_button("ButtonNo", [160, -120], [260, 96], "red", "OnClickNo")]
    return obj(f"DialogUiShop{kind}Buy", backdrop_root(f"DialogUiShop{kind}Buy"),
               [obj("Line", [rect(size=[720, 400]), image("Textures/ui_panel.png")], line)])


def refusal(kind):
    ok = face_button("ButtonOk", [0, -120], [260, 96], "green", "OnClickOk")
    ok["children"][0]["components"][1]["text"] = "OK"
    line = [header([0, 190]),
            obj("Picture", [rect(pos=[-240, 36], size=[110, 110]),
                            image("Textures/Shop/icon_coin.png", ray=False)],
                [obj("Cross", [rect(pos=[30, -30], size=[64, 64]),
                               image("Textures/ui_button_close.png", ray=False)])]),
            obj("Text", [rect(pos=[70, 36], size=[460, 150]),
                         text(34, BROWN, wrap=True, value="You do not have enough coins.")]),
            ok]
    return obj(f"DialogUiShop{kind}BuyError", backdrop_root(f"DialogUiShop{kind}BuyError"),
               [obj("Line", [rect(size=[720, 400]), image("Textures/ui_panel.png")], line)])


def flash():
    return obj("Flash", [stretch(), image(color=WHITE, ray=False), {"type": "DialogCameraFlash"}])


def finish(kind):
    line = [header([0, 240]),
            obj("Item", [rect(pos=[0, 70], size=[0, 0])], scale=[1.8, 1.8, 1.8]),
            obj("Text", [rect(pos=[0, -72], size=[680, 90]), text(34, BROWN, wrap=True)]),
            face_button("ButtonYes", [-160, -180], [260, 96], "green", "OnClickYes"),
            face_button("ButtonNo", [160, -180], [260, 96], "red", "OnClickNo")]
    return obj(f"DialogUiShop{kind}BuyFinish", [stretch(), {"type": "DialogScale"},
                                                {"type": f"DialogUiShop{kind}BuyFinish"}],
               [obj("RawImage", [stretch(), image(color=[0, 0, 0, 0.812])]), flash(),
                obj("Line", [rect(size=[760, 520]), image("Textures/ui_panel.png")], line)])


def pack_finish():
    ok = face_button("ButtonOk", [0, -180], [260, 96], "green", "OnClickOk")
    ok["children"][0]["components"][1]["text"] = "OK"
    line = [header([0, 240]),
            obj("Emblem", [rect(pos=[-90, 50], size=[200, 200]), image("Textures/Shop/icon_pack0.png", ray=False)]),
            label("TextX", [150, 50], [240, 90], 64, color=BROWN, rim=None),
            ok]
    return obj("DialogUiShopAttackPowerCountBuyFinish",
               [stretch(), {"type": "DialogScale"}, {"type": "DialogUiShopAttackPowerCountBuyFinish"}],
               [obj("RawImage", [stretch(), image(color=[0, 0, 0, 0.812])]), flash(),
                obj("Line", [rect(size=[760, 520]), image("Textures/ui_panel.png")], line)])


# ---- Marks ----

def marks():
    return {
        # Small enough to stay clear of the model and inside the page while it pulses (1.25 x).
        "Prefabs/Ui/New": obj("New", [rect(pos=[44, 6], size=[60, 34], amin=[0, 0.5], amax=[0, 0.5]),
                                      image("Textures/ui_new.png", ray=False), {"type": "NewScale"}]),
        "Prefabs/Ui/IconCoin": obj("IconCoin", [rect(pos=[-48, 34], size=[42, 42], amin=[0.5, 0], amax=[0.5, 0]),
                                                image("Textures/Shop/icon_coin.png", ray=False)]),
        "Prefabs/Ui/Soldout": obj("Soldout", [rect(pos=[0, 36], size=[54, 54], amin=[0.5, 0], amax=[0.5, 0]),
                                              image("Textures/Shop/icon_soldout.png", ray=False)]),
    }


# ---- The scene ----

def shop_room():
    """A shop behind the screen: a wooden floor, a striped wall and shelves of wares."""
    def box(name, pos, scale, colour, mesh="Box", rotation=None):
        o = {"name": name, "position": pos, "scale": scale,
             "components": [{"type": "MeshRenderer", "mesh": mesh, "material": {"color": colour}}]}
        if rotation:
            o["rotation"] = rotation
        return o
    wares = []
    colours = ["#e53935", "#3f8ae0", "#5cc94a", "#f5c518", "#b45ae0", "#ff8a3c"]
    for shelf, y in enumerate([1.4, 2.9]):
        for i in range(6):
            x = -5.5 + i * 2.2
            c = colours[(i + shelf * 2) % len(colours)]
            if (i + shelf) % 2:
                wares.append(box(f"yarn_{shelf}_{i}", [x, y + 0.42, 5.4], [0.7, 0.7, 0.7], c, "Sphere"))
            else:
                wares.append(box(f"parcel_{shelf}_{i}", [x, y + 0.36, 5.4], [0.8, 0.6, 0.6], c,
                                 rotation=[0, 15 * (i - 2), 0]))
    return {"name": "ShopRoom", "children": [
        box("Floor", [0, 0, 0], [30, 0.2, 30], "#c8945a"),
        box("Wall", [0, 4, 6.2], [30, 8, 0.4], "#ffe3b8"),
        box("WallStripe", [0, 0.6, 5.95], [30, 1.2, 0.1], "#ff9a3c"),
        box("WallLeft", [-9, 4, 0], [0.4, 8, 30], "#ffd59a"),
        box("WallRight", [9, 4, 0], [0.4, 8, 30], "#ffd59a"),
        box("Shelf1", [0, 1.35, 5.6], [13.6, 0.18, 1.2], "#8a5a30"),
        box("Shelf2", [0, 2.85, 5.6], [13.6, 0.18, 1.2], "#8a5a30")] + wares}


def canvas(name, children=None):
    # The shop's boards are as wide as the reference: they must fit whole in a narrower window.
    return obj(name, [{"type": "Canvas"}, {"type": "CanvasScaler", "mode": "Expand",
                                             "reference_resolution": [1280, 720]}], children)


def counters():
    coin = obj("Coin", [rect(pos=[-126, -20], size=[240, 64], amin=[1, 1], amax=[1, 1], pivot=[1, 1]),
                        image(color="#00000060", ray=False), {"type": "CoinShow"}],
               [obj("Icon", [rect(pos=[32, 0], size=[52, 52], amin=[0, 0.5], amax=[0, 0.5]),
                             image("Textures/Shop/icon_coin.png", ray=False)]),
                obj("Text", [stretch(pos=[36, 0], size=(-90, 0)),
                             text(40, WHITE, align="MiddleRight", value="0"), outline("#000000", 2)])])
    power = obj("AttackPower", [rect(pos=[-386, -20], size=[240, 64], amin=[1, 1], amax=[1, 1], pivot=[1, 1]),
                                image(color="#00000060", ray=False), {"type": "AttackPowerShow"}],
                [obj("TextTitle", [stretch(pos=[-40, 0], size=(-100, -4)),
                                   text(18, WHITE, align="MiddleLeft"), outline("#000000", 1)]),
                 obj("Text", [stretch(pos=[80, 0], size=(-180, 0)),
                              text(40, WHITE, align="MiddleRight", value="0"), outline("#000000", 2)])])
    return [power, coin]


def scene():
    return {"objects": [
        obj("Params", [{"type": "Params"}]),
        obj("Localize", [{"type": "Localize"}]),
        {"template": "Prefabs/Core/SoundController"},
        obj("Main Camera", [{"type": "Camera", "clear_color": "#ffe3b8", "field_of_view": 50}],
            position=[0, 3.2, -9], rotation=[8, 0, 0]),
        obj("Directional Light", [{"type": "Light", "intensity": 0.8}], rotation=[45, -30, 0]),
        shop_room(),
        canvas("Canvas", [{"template": "Prefabs/Ui/UiShop"}]),
        canvas("CanvasShop", counters() + [{"template": "Prefabs/Ui/UiTransition"}]),
        canvas("Canvas2"),
    ]}


# ---- Output ----

def write(path, data):
    full = os.path.join(ROOT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(dumps(data) + "\n")


def dumps(o, indent=0):
    """Objects one key a line, components and leaf values on one line each."""
    pad = "  " * indent
    if isinstance(o, dict) and ("children" in o or "components" in o or "objects" in o):
        lines = []
        for k, v in o.items():
            if k in ("children", "objects"):
                inner = ",\n".join(pad + "    " + dumps(c, indent + 2).lstrip() for c in v)
                lines.append(f'{pad}  "{k}": [\n{inner}\n{pad}  ]')
            elif k == "components":
                inner = ",\n".join(pad + "    " + json.dumps(c, ensure_ascii=False) for c in v)
                lines.append(f'{pad}  "{k}": [\n{inner}\n{pad}  ]')
            else:
                lines.append(f'{pad}  "{k}": {json.dumps(v, ensure_ascii=False)}')
        return pad + "{\n" + ",\n".join(lines) + "\n" + pad + "}"
    return pad + json.dumps(o, ensure_ascii=False)


def main():
    global ROOT
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--assets", default=ROOT, metavar="DIR",
                    help="the assets folder to write into")
    ROOT = ap.parse_args().assets
    write("Scenes/Shop", scene())
    write("Prefabs/Ui/UiShop", ui_shop())
    write("Prefabs/Ui/Parts/ShopItemButton", item_button_part())
    write("Prefabs/Ui/Parts/ShopPackButton", pack_button_part())
    for kind, stem, _ in KINDS:
        write(f"Prefabs/Ui/UiShop{kind}", item_page(kind, stem))
        write(f"Prefabs/Ui/DialogUiShop{kind}", item_detail(kind, kind != "Cat"))
    write("Prefabs/Ui/UiShopAttackPowerCount", pack_page())
    write("Prefabs/Ui/DialogUiShopAttackPowerCount", pack_detail())
    for kind in [k[0] for k in KINDS] + ["AttackPowerCount"]:
        write(f"Prefabs/Ui/DialogUiShop{kind}Buy", question(kind))
        write(f"Prefabs/Ui/DialogUiShop{kind}BuyError", refusal(kind))
    for kind, _, _ in KINDS:
        write(f"Prefabs/Ui/DialogUiShop{kind}BuyFinish", finish(kind))
    write("Prefabs/Ui/DialogUiShopAttackPowerCountBuyFinish", pack_finish())
    for path, data in marks().items():
        write(path, data)

    # Item models: item 0 of each kind in full, the others as variants in their own colours.
    write("Prefabs/Glove/cat_glove00", glove_model())
    write("Prefabs/Boots/cat_boots00", boots_model())
    for i in range(1, 16):
        colour = {"": {"components": {"MeshRenderer": {"material": f"Materials/Cat/cat_item{i:02d}"}}}}
        write(f"Prefabs/Glove/cat_glove{i:02d}", {"base": "Prefabs/Glove/cat_glove00",
                                                  "name": f"cat_glove{i:02d}", "overrides": colour})
        write(f"Prefabs/Boots/cat_boots{i:02d}", {"base": "Prefabs/Boots/cat_boots00",
                                                  "name": f"cat_boots{i:02d}", "overrides": colour})
    for i in range(16):
        write(f"Prefabs/Necklace/cat_necklace{i:02d}", necklace_model(i))
        write(f"Prefabs/Cat/cat_{i:02d}", cat_model(i))
    return 0


if __name__ == "__main__":
    sys.exit(main())
