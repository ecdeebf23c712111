#!/usr/bin/env python3
"""Writes the front end's pages as content: the launch scene, the launch popups (Ads/), the
loading page, the main page of "MainMenu" (Menus/MainPage, with its settings and rating
popups), and puts the main page into content/scenes/MainMenu.scene.json (only its
"MenuCanvas" object is replaced; the background race is left as it is).

    python3 tools/menus/front_pages.py [--content content] [--check]

With --check nothing is written and the exit status says whether every file is up to date.
The pictures these pages show are drawn by tools/menus/front_art.py.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_json import (BLUE, CHIP, GREEN, GREY, MUTED, ORANGE, PANEL, RED, ROW, WHITE, YELLOW, back_key, button,  # noqa: E402
                     call, close_button, dim, icon, image, obj, popup_panel, rect, text, write_json)
import front_flow  # noqa: E402

LOADING_PICTURES = ["textures/loading/loading_%s.png" % s for s in ("hills", "desert", "snow", "dusk")]


def canvas(name, sort, children, id=None, extra=()):
    return obj(name, [{"type": "Canvas", "sortOrder": sort},
                      {"type": "CanvasScaler", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}]
               + list(extra), children, id=id)


# ---------------------------------------------------------------- loading page

def loading_page():
    """Menus/LoadingPage: a random picture in a frame, the animated "Loading" text and a bar
    (its fill is the load's progress where a loader drives it)."""
    picture = obj("Picture", [rect("center", (0, 50), (800, 450)), image("ui:rounded-panel", PANEL)],
                  [obj("Image", [rect("stretch", (0, 0), (-16, -16)), image(LOADING_PICTURES[0], WHITE)], id="img")])
    bar = obj("Bar", [rect("center", (0, -222), (640, 24)), image("ui:rounded-panel", [0.2, 0.24, 0.32, 1])],
              [obj("Fill", [rect("stretch", (0, 0), (-8, -8)),
                            image("", ORANGE, sliced=False, imageType="Filled", fillMethod="Horizontal",
                                  fillAmount=1)], id="bar")])
    label = text("Text", "Loading", 40, "center", (-120, -268), (400, 56), align="MiddleLeft", id="txt",
                 pivot=(0, 0.5))
    root = obj("LoadingPage", [rect("stretch", (0, 0), (0, 0)), image("ui:gradient", [0.04, 0.06, 0.1, 1], raycast=True),
                               {"type": "LoadingPageHandler", "LoadingImgs": LOADING_PICTURES,
                                "LoadingImg": {"ref": "img"}, "LoadingTxt": {"ref": "txt"}}],
               [picture, bar, label])
    return {"root": root}


# ---------------------------------------------------------------- launch

def bonus_popup(name, title, line, amount, buttons, components=(), id=None):
    """A bonus popup (hidden until someone shows it): a gift, a line, the amount, and the
    buttons of the page that offers it."""
    panel = popup_panel(title, children=[
        icon("Icon", "gift", 110, "center", (0, 70), YELLOW),
        text("Line", line, 28, "center", (0, -10), (660, 44), MUTED, bold=False),
        text("Amount", amount, 56, "center", (0, -70), (600, 70), YELLOW)] + list(buttons))
    return dim(name, panel, components, id=id, active=False)


def rate_prompt(buttons, components, id):
    panel = popup_panel("ENJOYING TRUCK RACE?", size=(720, 400), children=[
        obj("Stars", [rect("center", (0, 50), (420, 80))],
            [icon("Star%d" % i, "star", 64, "center", ((i - 2) * 84, 0), YELLOW) for i in range(5)]),
        text("Line", "Tell other drivers what you think.", 28, "center", (0, -20), (600, 44), MUTED, bold=False)]
        + list(buttons))
    return dim("RatePopup", panel, components, id=id, active=False)


def launch_scene():
    def welcome_buttons(claim, claim_label, later_id):
        return [button("ClaimButton", [call("ads", claim)], "center", (0, -165), (320, 96), GREEN, claim_label,
                       "check" if claim == "welcomeclaim" else "money", 32),
                close_button("LaterButton", [call("launch", "Later")], id=later_id)]

    welcome = bonus_popup("WelcomePopup", "WELCOME!", "Here are some coins to start your racing career.", "+1,000",
                          welcome_buttons("welcomeclaim", "CLAIM", "welcomeLater"), [back_key("launch", "Later")],
                          id="welcome")
    back_buttons = [button("ClaimButton", [call("ads", "welcomebackclaim")], "center", (-170, -165), (320, 96),
                           GREEN, "CLAIM 1,500", "money", 30),
                    button("VideoButton", [call("ads", "welcomebackvideo")], "center", (170, -165), (320, 96),
                           ORANGE, "VIDEO 2,500", "video-camera", 30),
                    close_button("LaterButton", [call("launch", "Later")]),
                    text("VideoStatus", "", 24, "bottom", (0, 8), (680, 36), [1, 0.6, 0.5, 1], bold=False,
                         pivot=(0.5, 0), id="videostatus")]
    welcome_back = bonus_popup("WelcomeBackPopup", "WELCOME BACK!", "Claim your bonus, or watch a video for more.",
                               "+1,500  or  +2,500", back_buttons, [back_key("launch", "Later")], id="welcomeback")
    rate = rate_prompt([button("RateButton", [call("ratepopup", "callRate")], "center", (0, -130), (320, 96), ORANGE,
                               "RATE US", "star", 34),
                        close_button("CloseButton", [call("ratepopup", "callrateclose")], id="rateClose", active=False)],
                       [{"type": "rate", "closebtn": {"ref": "rateClose"}},
                        back_key("ratepopup", "callrateclose", only_while_shown="rateClose")], id="ratepopup")
    loading = obj("LoadingOverlay", [], id="loading", active=False, template="Menus/LoadingPage")
    ads = obj("AdObject", [
        {"type": "AdManager", "PackageName": "com.truckrace.game", "Ratepopup": {"ref": "ratepopup"},
         "Welcomepopup": {"ref": "welcome"}, "Welcomebackpoup": {"ref": "welcomeback"},
         "loadingimage": {"ref": "loading"}, "videoStatusText": {"ref": "videostatus"}},
        {"type": "GoogleAdMobController"}],
        [canvas("AdCanvas", 100, [welcome, welcome_back, rate, loading], extra=[{"type": "EventSystem"}])], id="ads")
    cover = obj("SplashCover", [rect("stretch", (0, 0), (0, 0)), image("ui:gradient", [0.05, 0.07, 0.11, 1], raycast=True)], [
        icon("Truck", "truck", 200, "center", (0, 90), ORANGE),
        text("Title", "TRUCK RACE", 96, "center", (0, -50), (1000, 110), outline=True),
        text("Tagline", "Circuit  -  Time Trial  -  Elimination", 30, "center", (0, -130), (900, 44), MUTED, bold=False)],
        id="cover")
    splash = obj("Splash", [{"type": "Canvas", "sortOrder": 200},
                            {"type": "CanvasScaler", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                            {"type": "LaunchSplash", "splashimage": {"ref": "cover"}, "seconds": 3}], [cover])
    launch = obj("LaunchFlow", [{"type": "LaunchBonus", "ratePromptEvery": 3}], id="launch")
    backdrop = canvas("Backdrop", 0, [obj("Background", [rect("stretch", (0, 0), (0, 0)),
                                                         image("ui:gradient", [0.05, 0.07, 0.11, 1])])])
    return {"objects": [ads, launch, backdrop, splash]}


# ---------------------------------------------------------------- main page

def main_page(play_scene, quick_race_scene):
    """Menus/MainPage. `quick_race_scene` None leaves the quick-race button out."""
    top_left = [
        button("SettingsBtn", [call("page", "SettingsClick")], "top-left", (24, -24), (96, 96), CHIP, glyph="cog",
               pivot=(0, 1), id="settingsBtn"),
        button("Moregamesbtn", [call("page", "Moregames")], "top-left", (136, -24), (300, 96), CHIP, "MORE GAMES",
               "gamepad", 26, pivot=(0, 1), id="moreBtn")]
    top_right = [
        obj("Coins", [rect("top-right", (-24, -24), (260, 96), (1, 1)), image("ui:rounded-panel", CHIP)], [
            icon("Icon", "money", 48, "left", (48, 0), YELLOW),
            text("Amount", "0", 44, "stretch", (28, 0), (-96, 0), YELLOW, align="MiddleRight", id="coinsText")]),
        button("WatchVideoBtn", [call("page", "WatchVideoBtnClick")], "top-right", (-300, -24), (250, 96), ORANGE,
               "+2,500", "video-camera", 34, pivot=(1, 1), id="videoBtn")]
    title = obj("TitlePatch", [rect("top", (0, -150), (780, 176), (0.5, 1)),
                               image("", [0.05, 0.07, 0.11, 0.8], sliced=False, imageType="Filled",
                                     fillMethod="Horizontal", fillOrigin=0)], [
        obj("Accent", [rect("bottom-stretch", (0, 0), (0, 8), (0.5, 0)), image("", ORANGE)]),
        text("Title", "TRUCK RACE", 96, "center", (0, 18), (760, 110), YELLOW, outline=True, id="title"),
        text("Subtitle", "ARCADE TRUCK RACING", 28, "center", (0, -54), (760, 40), MUTED)], id="titlePatch")
    start = button("StartBtn", [call("page", "PlayClick")], "bottom", (0, 204), (420, 128), GREEN, "PLAY", "play", 64,
                   id="startBtn")
    slider = obj("VolumeSlider", [rect("left", (96, 0), (280, 96), (0, 0.5)),
                                  {"type": "Slider", "value": 1, "fillRect": {"ref": "volFill"},
                                   "handleRect": {"ref": "volHandle"}}], [
        obj("Track", [rect("middle-stretch", (0, 0), (0, 20)), image("ui:rounded-panel", [0.2, 0.24, 0.32, 1], raycast=True)],
            [obj("FillArea", [rect("stretch", (0, 0), (-4, -4))],
                 [obj("Fill", [rect("stretch", (0, 0), (0, 0)), image("ui:rounded-panel", ORANGE)], id="volFill")])]),
        obj("HandleArea", [rect("stretch", (0, 0), (-48, 0))],
            [obj("Handle", [rect("center", (0, 0), (48, 48)), image("ui:circle", WHITE)], id="volHandle")])],
        id="volume")
    volume = obj("Volume", [rect("bottom-left", (24, 24), (400, 96), (0, 0)), image("ui:rounded-panel", CHIP)],
                 [icon("Icon", "volume-up", 48, "left", (50, 0), MUTED), slider])
    quick = button("QuickRaceBtn", [call("page", "QuickRaceClick")], "bottom-right", (-24, 24), (300, 96),
                   BLUE, "QUICK RACE", "flag-checkered", 28, pivot=(1, 0), id="quickBtn")

    welcome = bonus_popup("WelcomePopup", "WELCOME!", "Here are some coins to start your racing career.", "+1,000",
                          [button("ClaimButton", [call("page", "closewelcomepopup")], "center", (0, -165), (320, 96),
                                  GREEN, "CLAIM", "check", 34)],
                          [back_key("page", "closewelcomepopup")], id="welcomePop")
    welcome_back = bonus_popup("WelcomeBackPopup", "WELCOME BACK!", "Watch a short video for your welcome-back bonus.",
                               "+2,500",
                               [button("VideoButton", [call("page", "watchclaimreward")], "center", (0, -165),
                                       (360, 96), ORANGE, "WATCH VIDEO", "video-camera", 32),
                                close_button("CloseButton", [call("page", "closewelcomebackpopup")], id="welcomeClose",
                                             active=False)],
                               [back_key("page", "closewelcomebackpopup", only_while_shown="welcomeClose")],
                               id="welcomeBackPop")
    quit_panel = popup_panel("QUIT THE GAME?", size=(640, 340), accent=RED, children=[
        text("Line", "Your progress is saved.", 28, "center", (0, 20), (560, 44), MUTED, bold=False),
        button("QuitButton", [call("page", "QuitGame")], "center", (-150, -90), (260, 96), RED, "QUIT", "f011", 32),
        button("StayButton", [call("page", "StayClick")], "center", (150, -90), (260, 96), GREEN, "STAY", "play", 32)])
    quit_popup = dim("QuitPopup", quit_panel, [back_key("page", "StayClick")], id="quitPop", active=False)

    page = obj("MainPage", [
        rect("stretch", (0, 0), (0, 0)),
        {"type": "MenuPageHandler", "TitlePatch": {"ref": "titlePatch"}, "Title": {"ref": "title"},
         "StartBtn": {"ref": "startBtn"}, "SettingsBtn": {"ref": "settingsBtn"}, "Moregamesbtn": {"ref": "moreBtn"},
         "WatchVideoBtn": {"ref": "videoBtn"}, "MenuBG": {"ref": "menuBG"}, "welcomepopup": {"ref": "welcomePop"},
         "welcomebackpopup": {"ref": "welcomeBackPop"}, "closebtn": {"ref": "welcomeClose"},
         "LoadingObj": {"ref": "loadingObj"}, "masterVolume": {"ref": "volume"}, "allcoinstext": {"ref": "coinsText"},
         "mainCanvas": {"ref": "menuCanvas"}, "quitpopup": {"ref": "quitPop"}, "playScene": play_scene,
         "quickRaceScene": quick_race_scene or ""},
        back_key("page", "BackClick")],
        [obj("MenuBG", [rect("stretch", (0, 0), (0, 0)), image("textures/menu/main_vignette.png", WHITE)], id="menuBG"),
         title, start] + top_left + top_right + [volume] + ([quick] if quick_race_scene else [])
        + [welcome, welcome_back, quit_popup], id="page")

    settings_rows = [
        setting_row("Music", "music", "f001", 36, "MusicToggle", "musicToggle"),
        setting_row("Sound", "sound", "volume-up", -80, "SoundToggle", "soundToggle")]
    settings_panel = popup_panel("SETTINGS", size=(680, 480), accent=BLUE, id="settingsPanel", title_id="settingsTitle", children=settings_rows + [
        button("RateBtn", [call("settings", "RateClick")], "bottom", (0, 40), (340, 96), ORANGE, "RATE US", "star", 32,
               pivot=(0.5, 0)),
        close_button("CloseBtn", [call("settings", "Close")], id="settingsClose")])
    settings = dim("SettingsPopup", settings_panel, [
        {"type": "settingsPageHandler", "Title": {"ref": "settingsTitle"}, "CloseBtn": {"ref": "settingsClose"},
         "PopUp": {"ref": "settingsPanel"}, "musicToggle": {"ref": "musicToggle"}, "soundToggle": {"ref": "soundToggle"}},
        back_key("settings", "Close")], id="settings")

    stars = []
    for i in range(5):
        stars.append(button("Star%d" % (i + 1), [call("rate", "StarClick", i + 1)], "center", ((i - 2) * 112, 40),
                            (100, 100), [1, 1, 1, 0.06], sprite="ui:circle", children=[
                                icon("Empty", "star-o", 64, "center", (0, 0), MUTED),
                                icon("Fill", "star", 64, "center", (0, 0), YELLOW, id="fill%d" % (i + 1), active=False)]))
    rate_panel = popup_panel("RATE TRUCK RACE", size=(720, 460), accent=YELLOW, id="ratePanel", children=stars + [
        text("Desc", "How many stars would you give it?", 28, "center", (0, -50), (640, 44), MUTED, bold=False,
             id="rateDesc"),
        button("RateBtn", [call("rate", "RateClick")], "bottom", (0, 36), (340, 96), ORANGE, "RATE NOW", "star", 32,
               pivot=(0.5, 0), id="rateBtn", active=False),
        button("ThankYouBtn", [call("rate", "ThankYouClick")], "bottom", (0, 36), (340, 96), GREEN, "THANK YOU",
               "check", 32, pivot=(0.5, 0), id="thanksBtn", active=False),
        close_button("CloseBtn", [call("rate", "Close")])])
    rate = dim("RatePopup", rate_panel, [
        {"type": "RatePopHandler", "PopUp": {"ref": "ratePanel"},
         "FillStars": [{"ref": "fill%d" % (i + 1)} for i in range(5)],
         "RateBtn": {"ref": "rateBtn"}, "ThankYouBtn": {"ref": "thanksBtn"}, "Desc": {"ref": "rateDesc"}},
        back_key("rate", "Close")], id="rate")
    loading = obj("LoadingCover", [], id="loadingObj", active=False, template="Menus/LoadingPage")
    root = canvas("MenuCanvas", 10, [page, settings, rate, loading], id="menuCanvas", extra=[{"type": "EventSystem"}])
    return {"root": root}


def setting_row(name, label, glyph, y, handler, toggle_id):
    """A settings line: icon, name, and a check box that is ticked while the setting is on."""
    box = obj("Switch", [rect("right", (-24, 0), (96, 96), (1, 0.5)),
                         image("ui:rounded-panel", [0.2, 0.24, 0.32, 1], raycast=True),
                         {"type": "Toggle", "isOn": True, "graphic": {"ref": toggle_id + "On"},
                          "onValueChanged": [call("settings", handler)]}],
              [icon("Check", "check", 60, "center", (0, 0), GREEN, id=toggle_id + "On")], id=toggle_id)
    return obj(name, [rect("center", (0, y + 30), (600, 104)), image("ui:rounded-panel", ROW)], [
        icon("Icon", glyph, 44, "left", (52, 0), MUTED),
        text("Label", label.upper(), 34, "left", (100, 0), (300, 60), align="MiddleLeft", pivot=(0, 0.5)), box])


def put_page_in_main_menu(path):
    """The MainMenu scene with its UI object replaced by an instance of Menus/MainPage."""
    with open(path) as f:
        scene = json.load(f)
    objects = scene["objects"]
    ui = {"id": "menuCanvas", "name": "MenuCanvas", "template": "Menus/MainPage"}
    for i, o in enumerate(objects):
        if o.get("name") == "MenuCanvas":
            objects[i] = ui
            break
    else:
        objects.append(ui)
    return scene


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--content", default=os.path.join(root, "content"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    c = args.content
    flow = front_flow.outputs(c)
    # Play goes to the menu scene once it exists, and until then straight to the first track.
    play = "CarMenu" if os.path.exists(os.path.join(c, "scenes/CarMenu.scene.json")) else "Track01"
    outputs = {
        "resources/Menus/LoadingPage.template.json": loading_page(),
        "resources/Menus/MainPage.template.json": main_page(play, "GameMode" if flow else None),
        "scenes/Launch.scene.json": launch_scene(),
        "scenes/MainMenu.scene.json": put_page_in_main_menu(os.path.join(c, "scenes/MainMenu.scene.json")),
    }
    outputs.update(flow)
    stale = 0
    for rel, data in sorted(outputs.items()):
        path = os.path.join(c, rel)
        body = data if isinstance(data, str) else json.dumps(data, indent=1) + "\n"
        if args.check:
            try:
                same = open(path).read() == body
            except OSError:
                same = False
            if not same:
                stale += 1
                print("out of date: %s" % path)
        elif write_json(path, body):
            print("wrote %s" % path)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
