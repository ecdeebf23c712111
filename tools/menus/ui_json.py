"""Builders of UI objects as scene data (engine/core/scene_loader.h, platform/ui.h), in the
look of the race HUD: dark rounded panels, green primary buttons, Font Awesome icons and bold
white titles. Sizes are canvas units at the 1280x720 reference: no text under 24, no button
side under 96.
"""

import json
import os

WHITE = [1, 1, 1, 1]
MUTED = [0.72, 0.78, 0.88, 1]
YELLOW = [1, 0.78, 0.2, 1]
GREEN = [0.2, 0.74, 0.38, 1]
ORANGE = [1, 0.52, 0.1, 1]
BLUE = [0.2, 0.55, 0.95, 1]
RED = [0.9, 0.24, 0.2, 1]
GREY = [0.3, 0.34, 0.42, 1]
PANEL = [0.07, 0.09, 0.14, 0.98]
CHIP = [0.05, 0.07, 0.11, 0.78]
ROW = [0.12, 0.15, 0.22, 0.95]
DIM = [0, 0, 0, 0.65]


def rect(anchors="center", pos=(0, 0), size=(100, 100), pivot=None):
    r = {"type": "RectTransform", "anchors": anchors, "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def obj(name, components=(), children=(), id=None, active=None, template=None):
    o = {"name": name}
    if id:
        o["id"] = id
    if template:
        o["template"] = template
    if active is not None:
        o["active"] = active
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def call(target, method, arg=None):
    c = {"target": {"ref": target}, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def image(sprite="ui:rounded-panel", color=WHITE, sliced=None, raycast=False, **extra):
    img = {"type": "Image", "sprite": sprite, "color": list(color), "raycastTarget": raycast}
    if sliced or (sliced is None and sprite == "ui:rounded-panel"):
        img["imageType"] = "Sliced"
    img.update(extra)
    return img


def text(name, s, size, anchors="center", pos=(0, 0), box=(400, 60), color=WHITE, bold=True, align="MiddleCenter",
         pivot=None, id=None, outline=False):
    t = {"type": "Text", "text": s, "fontSize": size, "color": list(color), "alignment": align, "wrap": False,
         "raycastTarget": False}
    if bold:
        t["font"] = "bold"
    if outline:
        t.update({"outline": True, "outlineColor": [0, 0, 0, 0.7], "outlineWidth": 2})
    return obj(name, [rect(anchors, pos, box, pivot), t], id=id)


def icon(name, glyph, size, anchors="center", pos=(0, 0), color=WHITE, id=None, active=None):
    return obj(name, [rect(anchors, pos, (size, size)), image("icon:" + glyph, color)], id=id, active=active)


def button(name, on_click, anchors="center", pos=(0, 0), size=(300, 96), color=GREEN, label=None, glyph=None,
           label_size=34, pivot=None, id=None, active=None, sprite="ui:rounded-panel", children=()):
    """A button: a coloured panel with an optional icon left of an optional label."""
    kids = []
    if glyph and label:
        g = min(size[1] - 40, 48)
        kids.append(icon("Icon", glyph, g, "left", (28 + g / 2, 0)))
        kids.append(text("Label", label, label_size, "stretch", (g / 2 + 16, 0), (-(g + 56), 0)))
    elif glyph:
        kids.append(icon("Icon", glyph, min(size) * 0.55, "center"))
    elif label:
        kids.append(text("Label", label, label_size, "stretch", (0, 0), (-24, 0)))
    kids.extend(children)
    return obj(name, [rect(anchors, pos, size, pivot), image(sprite, color, raycast=True),
                      {"type": "Button", "onClick": list(on_click)}], kids, id=id, active=active)


def close_button(name, on_click, id=None, active=None):
    """The round close button in a panel's top-right corner."""
    return button(name, on_click, "top-right", (-16, -16), (96, 96), [1, 1, 1, 0.08], glyph="times", pivot=(1, 1),
                  id=id, active=active, sprite="ui:circle")


def back_key(target, method, arg=None, only_while_shown=None):
    b = {"type": "BackKey", "onBack": [call(target, method, arg)]}
    if only_while_shown:
        b["onlyWhileShown"] = {"ref": only_while_shown}
    return b


def dim(name, panel, components=(), id=None, active=None):
    """A full-screen dimmer that takes the clicks behind a popup, holding the popup's panel."""
    return obj(name, [rect("stretch", (0, 0), (0, 0)), image("", DIM, raycast=True)] + list(components), [panel],
               id=id, active=active)


def popup_panel(title, size=(720, 440), pos=(0, 10), accent=ORANGE, children=(), id=None, name="PopUp", title_id=None):
    kids = [obj("Accent", [rect("top-stretch", (0, -10), (-56, 6), (0.5, 1)), image("", accent)]),
            # The title keeps clear of the close button in the top-right corner; a long one is
            # set smaller, as a text does not shrink to its box.
            text("Title", title, 46 if len(title) <= 16 else 34, "top-stretch", (0, -28), (-260, 64), pivot=(0.5, 1),
                 id=title_id)]
    kids.extend(children)
    return obj(name, [rect("center", pos, size), image("ui:rounded-panel", PANEL, raycast=True)], kids, id=id)


def write_json(path, data):
    """Writes `data` (JSON text, or data written with one-space indents) when it changed."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    body = data if isinstance(data, str) else json.dumps(data, indent=1) + "\n"
    try:
        with open(path) as f:
            if f.read() == body:
                return False
    except OSError:
        pass
    with open(path, "w") as f:
        f.write(body)
    return True
