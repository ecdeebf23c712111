#!/usr/bin/env python3
"""The whole game played through as a player plays it, in a real window, from a first launch:

    play_through.py --game build/release/truckrace --display offscreen|xvfb [--out DIR] [--watch]

The game binary starts fresh (a new data folder) and is driven only by input events: clicks
at the widgets' places on the screen (read from the game's --ui-map), key presses, and a
drive that steers by what the game reports of the truck (--driver-link). Under the SDL
offscreen driver the events go through the engine's live scripted input (--input, a file
this script appends to); under Xvfb they are real X events sent with xdotool.

Steps: first launch -> splash -> welcome popup -> claim (+1000 coins on the main page) ->
main page -> PLAY -> game mode -> truck -> level 1 -> race driven to a win -> level complete
page -> coins paid, level 2 open -> home -> back in "CarMenu" -> quit. Then a second launch on
the same data folder: the welcome-back popup, the balance and the unlocked level kept, and a
Time Trial and an Elimination level started the same way (F11 and a resize on the way under
Xvfb). A screenshot is taken at every step; a failing step is named with its screenshot.
"""

import argparse
import json
import math
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 960, 540  # a smaller window keeps a software renderer quick; the pages scale


class StepFailed(Exception):
    pass


class Game:
    """One run of the game binary and the ways a player has of acting on it."""

    def __init__(self, args, out, data, name, extra=()):
        self.args, self.out, self.data, self.name = args, out, data, name
        self.link = os.path.join(out, name + "-link")
        self.map_path = os.path.join(out, name + "-map.json")
        self.input_path = os.path.join(out, name + "-live.input")
        self.log_path = os.path.join(out, name + ".log")
        self.shots = 0
        self.window = None
        self.held = {}  # key or axis -> value held now (the drive)
        self.auto_close_adverts = True
        os.makedirs(self.link, exist_ok=True)
        for f in (self.map_path, os.path.join(self.link, "state.json"), os.path.join(self.link, "commands")):
            if os.path.exists(f):
                os.remove(f)
        cmd = [args.game, "--data-dir", data, "--ui-map", self.map_path, "--driver-link", self.link,
               "--width", str(WIDTH), "--height", str(HEIGHT), "--log-level", "info"] + list(extra)
        env = dict(os.environ, ALSOFT_DRIVERS="null")
        if args.display == "offscreen":
            with open(self.input_path, "w") as f:
                f.write("live\n")
            cmd += ["--input", self.input_path]
            env["SDL_VIDEODRIVER"] = "offscreen"
            env.pop("DISPLAY", None)
        else:
            env["DISPLAY"] = args.x_display
            env.pop("SDL_VIDEODRIVER", None)
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen(cmd, stdout=self.log, stderr=subprocess.STDOUT, env=env)

    # ---------------------------------------------------------------- what the player sees

    def alive(self):
        return self.proc.poll() is None

    def ui(self):
        try:
            with open(self.map_path) as f:
                return json.load(f)
        except (OSError, ValueError):
            return {"scene": "", "widgets": []}

    def state(self):
        try:
            with open(os.path.join(self.link, "state.json")) as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    def route(self):
        with open(os.path.join(self.link, "route.json")) as f:
            return json.load(f)

    def widget(self, suffix, clickable=True):
        """The first widget whose path ends with `suffix` (and that a click would reach)."""
        for w in self.ui().get("widgets", []):
            if (w["path"] == suffix or w["path"].endswith("/" + suffix)) and (w["clickable"] or not clickable):
                if w["kind"] != "Text" or not clickable:
                    return w
        return None

    def button_labelled(self, label):
        """A clickable button whose label reads `label`."""
        for w in self.ui().get("widgets", []):
            if w["kind"] == "Button" and w["clickable"] and w["text"].strip() == label:
                return w
        return None

    def text(self, suffix):
        w = self.widget(suffix, clickable=False)
        return w["text"] if w else None

    def scene(self):
        return self.state().get("scene") or self.ui().get("scene", "")

    def wait(self, what, test, timeout=20.0):
        timeout *= self.args.patience
        end = time.time() + timeout
        while time.time() < end:
            if not self.alive():
                raise StepFailed("the game ended while waiting for %s (exit %s)" % (what, self.proc.returncode))
            v = test()
            if v:
                return v
            if self.auto_close_adverts:
                self.close_interstitial()
            time.sleep(0.05)
        raise StepFailed("timed out after %.0f s waiting for %s" % (timeout, what))

    def close_interstitial(self):
        """A player closes an interstitial advert (one that pays nothing) as soon as it lets them."""
        if self.text("HouseAdvert/Card/Label") != "ADVERT":
            return False
        w = self.widget("HouseAdvert/Close")
        if not w:
            return False
        self.auto_close_adverts = False  # no recursion through click's wait
        try:
            self.click("HouseAdvert/Close", 2)
        except StepFailed:
            return False  # gone already (the map is a moment behind the screen)
        finally:
            self.auto_close_adverts = True
        return True

    def watch_rewarded(self):
        """Watches a rewarded video to its end (its reward is earned), then closes it."""
        self.wait("the rewarded video", lambda: self.text("HouseAdvert/Card/Label") == "REWARDED ADVERT", 20)
        self.wait("the reward earned", lambda: (self.text("HouseAdvert/Card/Status") or "").startswith("Reward earned"), 40)
        self.click("HouseAdvert/Close", 10)
        self.wait("the video gone", lambda: not self.widget("HouseAdvert/Close", clickable=False), 20)

    def wait_widget(self, suffix, timeout=20.0):
        return self.wait("the widget %s on screen" % suffix, lambda: self.widget(suffix), timeout)

    def wait_scene(self, scene, timeout=30.0):
        return self.wait("the scene %s" % scene, lambda: self.scene() == scene, timeout)

    def settle(self, seconds):
        """Lets `seconds` of game time pass (entrances and waits run on game time)."""
        start = self.state().get("time", 0)
        self.wait("%.1f s of game time" % seconds, lambda: self.state().get("time", 0) >= start + seconds,
                  seconds * 20 + 10)

    # ---------------------------------------------------------------- what the player does

    def live(self, line):
        with open(self.input_path, "a") as f:
            f.write("t=0 " + line + "\n")

    def xdo(self, *words):
        subprocess.run(["xdotool"] + [str(w) for w in words], check=True, env=dict(os.environ, DISPLAY=self.args.x_display))

    def x_window(self):
        if not self.window:
            out = self.wait("the game's X window", lambda: subprocess.run(
                ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.proc.pid)], capture_output=True,
                text=True, env=dict(os.environ, DISPLAY=self.args.x_display), timeout=10).stdout.split())
            self.window = out[0]
        return self.window

    def settled_widget(self, suffix, timeout):
        """The widget once it has stopped moving (pages and tiles slide in): the same place in
        two looks a few frames and at least a fifth of a second apart (frames, not game time:
        a full-screen advert holds the game's clock)."""
        def still():
            w = self.widget(suffix)
            if not w:
                return None
            f0, t0 = self.state().get("frame", 0), time.time()
            self.wait("a few frames", lambda: (self.state().get("frame", 0) >= f0 + 6 and time.time() > t0 + 0.2)
                      or not self.alive(), 20)
            w2 = self.widget(suffix)
            return w2 if w2 and w2["center"] == w["center"] else None
        return self.wait("the widget %s on screen and still" % suffix, still, timeout)

    def click(self, suffix, timeout=20.0):
        w = self.settled_widget(suffix, timeout)
        if self.args.display == "offscreen":
            c = w["centerBottomLeft"]
            self.live("click %.1f %.1f" % (c["x"], c["y"]))
        else:
            c = w["center"]
            win = self.x_window()
            self.xdo("mousemove", "--window", win, int(c["x"]), int(c["y"]))
            self.xdo("click", "--window", win, 1)
        time.sleep(0.15)
        return w

    KEYS_X = {"Escape": "Escape", "LeftArrow": "Left", "RightArrow": "Right", "UpArrow": "Up", "DownArrow": "Down",
              "F11": "F11", "Space": "space", "Return": "Return"}

    def key(self, name, how="tap"):
        """A key by the engine's name: "tap", "down" or "up"."""
        if self.args.display == "offscreen":
            self.live("key %s %s" % (how, name))
        else:
            win = self.x_window()
            k = self.KEYS_X[name]
            if how == "tap":
                self.xdo("key", "--window", win, k)
            else:
                self.xdo("keydown" if how == "down" else "keyup", "--delay", 0, "--window", win, k)
        time.sleep(0.1 if how == "tap" else 0)

    def screenshot(self, label):
        self.shots += 1
        path = os.path.join(self.out, "%s-%02d-%s.png" % (self.name, self.shots, label))
        if os.path.exists(path):
            os.remove(path)
        with open(os.path.join(self.link, "commands"), "a") as f:
            f.write("screenshot %s\n" % path)
        try:
            self.wait("the screenshot %s" % path, lambda: os.path.exists(path) and os.path.getsize(path) > 0, 20)
        except StepFailed:
            return None
        return path

    def quit(self):
        if self.alive():
            self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


# ---------------------------------------------------------------- the drive

class Driver:
    """Drives as a desktop player does: under Xvfb with the arrow keys, under offscreen with a
    game controller (left stick and triggers). It steers towards a point ahead on the route
    and holds the speed of a plan made from the route's bends, braking ahead of each."""

    def __init__(self, game, route, trace=False):
        self.trace = trace
        self.g = game
        self.pts = route
        self.i = 0
        self.n = len(route)
        self.analog = game.args.display == "offscreen"
        self.last_steer = None
        self.pedal = None  # "gas", "brake" or None: the pedal held now
        self.model = 0.0        # keys: where the game's steering axis is now, as far as we know
        self.model_t = 0.0
        self.slow_since = None  # game time the truck stopped making way
        self.reverse_until = -1.0
        # m/s² the truck holds round a bend: a controller's stick steers it closer to the line
        # than keys that are only on or off, so it can take the bends quicker.
        self.lat = 12.0 if self.analog else 11.0
        self.brake = 8.0   # m/s² it sheds on the brake
        self.vtop = 70.0   # m/s; the truck's own limit is lower
        self.plan()

    def plan(self):
        """The speed wanted at each point of the route: what its bend allows, lowered ahead of
        each bend by what the brakes can shed over the way there."""
        n, pts = self.n, self.pts
        def radius(j):
            a, b, c = pts[(j - 3) % n], pts[j], pts[(j + 3) % n]
            ab = math.hypot(b[0] - a[0], b[2] - a[2])
            bc = math.hypot(c[0] - b[0], c[2] - b[2])
            ca = math.hypot(a[0] - c[0], a[2] - c[2])
            cross = abs((b[0] - a[0]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[0] - a[0]))
            return ab * bc * ca / (2 * cross) if cross > 1e-6 else 1e6
        v = [min(self.vtop, math.sqrt(self.lat * radius(j))) for j in range(n)]
        for _ in range(2):  # round the loop twice: the bend after the start line lowers its end
            for j in range(n - 1, -1, -1):
                nxt = v[(j + 1) % n]
                v[j] = min(v[j], math.sqrt(nxt * nxt + 2 * self.brake * 4.0))
        self.vplan = v

    def nearest(self, x, z):
        best, bi = 1e18, self.i
        for k in range(-10, 40):
            j = (self.i + k) % self.n
            d = (self.pts[j][0] - x) ** 2 + (self.pts[j][2] - z) ** 2
            if d < best:
                best, bi = d, j
        if best > 40 ** 2:  # lost (a respawn): look along the whole route
            for j in range(self.n):
                d = (self.pts[j][0] - x) ** 2 + (self.pts[j][2] - z) ** 2
                if d < best:
                    best, bi = d, j
        self.i = bi
        return bi

    def hold_pedal(self, pedal):
        """Holds "gas", "brake" or nothing: a controller's triggers (gas on the right) under
        offscreen, the up and down arrow keys under X."""
        if pedal == self.pedal:
            return
        for name, axis, key in (("gas", "TriggerRight", "UpArrow"), ("brake", "TriggerLeft", "DownArrow")):
            if (self.pedal == name) != (pedal == name):
                if self.analog:
                    self.g.live("stick %s %d" % (axis, 1 if pedal == name else 0))
                else:
                    self.g.key(key, "down" if pedal == name else "up")
        self.pedal = pedal

    def steer(self, value):
        if value == self.last_steer:
            return
        self.last_steer = value
        if self.analog:
            # A controller's left stick tilts the truck's "phone" like the arrows do.
            self.g.live("stick LeftX %.2f" % value)
            return
        for k, on in (("RightArrow", value > 0), ("LeftArrow", value < 0)):
            if self.g.held.get(k, False) != on:
                self.g.held[k] = on
                self.g.key(k, "down" if on else "up")

    def tick(self, s):
        p = s.get("player")
        if not p:
            return
        x, z, speed = p["x"], p["z"], p["speed"]
        j = self.nearest(x, z)
        ahead = (j + int(3 + speed * 0.18)) % self.n  # the points are 4 m apart
        tx, tz = self.pts[ahead][0] - x, self.pts[ahead][2] - z
        fx, fz = p["fx"], p["fz"]
        angle = math.degrees(math.atan2(tx * fz - tz * fx, tx * fx + tz * fz))
        # The plan a little ahead: the game acts on a press a few frames after it is sent.
        vmax = self.vplan[(j + 1 + int(speed * 0.3 / 4)) % self.n]
        now = s.get("time", 0)
        wanted = max(-1.0, min(1.0, angle / 12.0))
        # Stuck against something (or turned round): back out, steering the other way, then on.
        racing = s.get("race", {}).get("started")
        if racing and speed < 1.5 and now >= self.reverse_until:
            self.slow_since = self.slow_since if self.slow_since is not None else now
            if now - self.slow_since > 2.0:
                self.reverse_until = now + 2.5
                self.slow_since = None
        else:
            self.slow_since = None
        if now < self.reverse_until:
            self.hold_pedal("brake")
            wanted = -1.0 if angle > 0 else 1.0
        elif speed < vmax or speed < 4:
            self.hold_pedal("gas")
        elif speed > vmax + 3:
            self.hold_pedal("brake")
        else:
            self.hold_pedal(None)
        if self.trace:
            off = math.sqrt((self.pts[j][0] - x) ** 2 + (self.pts[j][2] - z) ** 2)
            print("  t=%.1f i=%d off=%.1f v=%.1f vmax=%.1f angle=%.1f pedal=%s gear=%s rpm=%.0f lap=%s rank=%s" % (
                now, j, off, speed, vmax, angle, self.pedal, p.get("gear"), p.get("rpm", 0), p.get("lap"), p.get("rank")), flush=True)
        if self.analog:
            v = round(wanted * 10) / 10
            self.steer(0.0 if abs(v) < 0.2 else v)  # the game reads a stick from 0.2 on
        else:
            # Keys are on or off, and the game's key axis moves 3 a second towards the key
            # held (to 0 when none): keep a model of it and press while it lags the steering
            # wanted.
            dt = max(0.0, now - self.model_t)
            self.model_t = now
            held = self.last_steer or 0
            if held > 0:
                self.model = min(1.0, max(0.0, self.model) + 3 * dt)
            elif held < 0:
                self.model = max(-1.0, min(0.0, self.model) - 3 * dt)
            else:
                self.model = max(0.0, self.model - 3 * dt) if self.model > 0 else min(0.0, self.model + 3 * dt)
            if wanted > self.model + 0.04:
                self.steer(1)
            elif wanted < self.model - 0.04:
                self.steer(-1)
            else:
                self.steer(0)

    def release(self):
        self.steer(0)
        self.hold_pedal(None)


# ---------------------------------------------------------------- the play-through

class PlayThrough:
    def __init__(self, args):
        self.args = args
        self.out = args.out
        self.data = os.path.join(self.out, "data")
        self.step_no = 0
        self.game = None
        self.failed = None

    def step(self, label, fn):
        self.step_no += 1
        name = "%02d-%s" % (self.step_no, label)
        t0 = time.time()
        print("step %d: %s ..." % (self.step_no, label), flush=True)
        try:
            fn()
        except Exception as e:  # noqa: BLE001 - every failure names its step
            shot = self.game.screenshot("FAILED-" + label) if self.game and self.game.alive() else None
            self.failed = "step %d (%s) failed: %s\n  screenshot: %s\n  game log: %s" % (
                self.step_no, label, e, shot or "(none: the game is not running)", self.game.log_path if self.game else "")
            raise StepFailed(self.failed) from e
        shot = self.game.screenshot(label) if self.game and self.game.alive() else None
        st = self.game.state() if self.game else {}
        # The game's own clock and frame count beside the wall clock: a step that took long
        # in frames is the game's, one that took long in seconds only is the machine's.
        print("step %d: %s ok (%.1f s; game time %.1f s, frame %s)%s" % (
            self.step_no, label, time.time() - t0, st.get("time", 0), st.get("frame", "-"), "  " + shot if shot else ""),
            flush=True)

    def coins_shown(self):
        t = self.game.text("Coins/Amount") or self.game.text("CoinsObj/Amount") or ""
        return int(t.replace(",", "")) if t.replace(",", "").isdigit() else None

    def dismiss_advert(self, timeout=3.0):
        """An interstitial may come now (the ad manager decides): when one does, waits until it
        is closed (wait() closes interstitials as soon as they let it)."""
        g = self.game
        end = time.time() + timeout * self.args.patience
        while time.time() < end:
            if g.widget("HouseAdvert/Card/Label", clickable=False):
                g.wait("the advert to close", lambda: not g.widget("HouseAdvert/Card/Label", clickable=False), 30)
                return True
            time.sleep(0.1)
        return False

    def run(self):
        shutil.rmtree(self.data, ignore_errors=True)
        os.makedirs(self.out, exist_ok=True)
        for f in os.listdir(self.out):  # the screenshots of an earlier run
            if f.endswith(".png") and (f.startswith("first-") or f.startswith("second-")):
                os.remove(os.path.join(self.out, f))
        try:
            self.first_launch()
            if not self.args.first_only:
                self.second_launch()
        finally:
            if self.game:
                self.game.quit()
        print("play-through (%s): every step passed; screenshots in %s" % (self.args.display, self.out))

    # ---- the first launch

    def first_launch(self):
        g = self.game = Game(self.args, self.out, self.data, "first")
        self.step("splash", lambda: g.wait("the splash cover", lambda: g.scene() == "Launch" and g.text("SplashCover/Title"), 30))
        self.step("welcome-popup", lambda: g.wait_widget("WelcomePopup/PopUp/ClaimButton", 20))

        def claim():
            g.click("WelcomePopup/PopUp/ClaimButton")
            g.wait_scene("MainMenu", 30)
            g.wait("the main page's balance of 1,000", lambda: self.coins_shown() == 1000, 20)
        self.step("claim-1000-coins", claim)

        def main_page():
            g.wait_widget("MainPage/StartBtn", 20)
            g.settle(2)
            g.click("SettingsBtn")
            g.wait_widget("SettingsPopup/PopUp/CloseBtn")
            g.key("Escape")
            g.wait("the settings popup to close", lambda: not g.widget("SettingsPopup/PopUp/CloseBtn", clickable=False), 10)
            self.dismiss_advert(3)
        self.step("main-page-usable", main_page)

        self.step("play", lambda: (g.click("MainPage/StartBtn"), g.wait_scene("CarMenu", 60)))
        self.choose_level("Circuit", 1)
        self.race_to_win()

        def complete():
            g.wait_widget("LevelCompletePage/PopUp/NextButton", 40)
        self.step("level-complete-page", complete)

        def paid():
            coins = self.db_int("STORECOINS")
            if coins < 1000 + 200:
                raise StepFailed("the balance is %d, expected at least 1200 after level 1's 200" % coins)
            if self.db_int("LevelsUnlcoked_Circuit") < 2:
                raise StepFailed("level 2 of Circuit is not open")
        self.step("coins-paid-level-2-open", paid)

        def home():
            g.click("LevelCompletePage/PopUp/NextButton")
            self.dismiss_advert(3)
            g.wait_scene("CarMenu", 60)
        self.step("back-in-carmenu", home)

        def quit_game():
            # Back through the menu's pages to the main page, then the quit question.
            for _ in range(8):
                if g.scene() == "MainMenu":
                    break
                g.key("Escape")
                time.sleep(0.6)
                self.dismiss_advert(1)
            g.wait_scene("MainMenu", 30)
            g.wait_widget("MainPage/StartBtn")
            g.settle(1)
            g.key("Escape")
            g.click("QuitPopup/PopUp/QuitButton")
            try:
                g.proc.wait(60 * self.args.patience)
            except subprocess.TimeoutExpired:
                raise StepFailed("the game did not quit")
            if g.proc.returncode != 0:
                raise StepFailed("the game quit with exit code %d" % g.proc.returncode)
        self.step("quit", quit_game)

    # ---- the second launch

    def second_launch(self):
        g = self.game = Game(self.args, self.out, self.data, "second")
        self.step("welcome-back-popup", lambda: g.wait_widget("WelcomeBackPopup/PopUp/ClaimButton", 30))
        before = self.db_int("STORECOINS")

        def claim():
            g.click("WelcomeBackPopup/PopUp/ClaimButton")
            self.dismiss_advert(3)
            g.wait_scene("MainMenu", 40)
            g.wait("the kept balance plus 1,500", lambda: self.coins_shown() == before + 1500, 20)
        self.step("balance-kept", claim)

        if self.args.display != "offscreen":
            def window():
                # Xvfb runs no window manager: the X window itself must take the screen (the page
                # is laid out for the size the game is told), and the play button must be on it.
                def sized(w, h):
                    shown = g.ui().get("window", {})
                    start = g.widget("MainPage/StartBtn", clickable=False)
                    return (x_geometry() == (w, h) and shown.get("width") == w and shown.get("height") == h and start
                            and 0 < start["center"]["x"] < w and 0 < start["center"]["y"] < h)
                for _ in range(2):  # F11 and F11 again
                    g.key("F11")
                    g.wait("the window and its page at the screen's 1920x1080", lambda: sized(1920, 1080), 10)
                    g.key("F11")
                    g.wait("the window and its page back at %dx%d" % (WIDTH, HEIGHT), lambda: sized(WIDTH, HEIGHT), 10)
                g.xdo("windowsize", g.x_window(), 1024, 768)
                g.wait("the page laid out at 1024x768", lambda: g.ui().get("window", {}).get("width", 0) == 1024, 10)
                g.wait_widget("MainPage/StartBtn")
                g.xdo("windowsize", g.x_window(), WIDTH, HEIGHT)
                g.wait("the window back to %dx%d" % (WIDTH, HEIGHT), lambda: g.ui().get("window", {}).get("width", 0) == WIDTH, 10)
            def x_geometry():
                out = subprocess.run(["xdotool", "getwindowgeometry", g.x_window()], capture_output=True, text=True,
                                     env=dict(os.environ, DISPLAY=self.args.x_display)).stdout
                size = out.split("Geometry:")[-1].strip().split("x") if "Geometry:" in out else []
                return (int(size[0]), int(size[1])) if len(size) == 2 and all(s.isdigit() for s in size) else None
            self.step("fullscreen-and-resize", window)

        self.step("play-again", lambda: (g.wait_widget("MainPage/StartBtn"), g.settle(2), g.click("MainPage/StartBtn"),
                                         g.wait_scene("CarMenu", 60)))

        def level_kept():
            self.open_mode_page()
            self.pick_mode("Circuit")
            self.pick_truck()
            g.wait_widget("Level02/RaceBtn", 20)
        self.step("unlocked-level-kept", level_kept)

        # The two extra modes open by progress (3 and 5 levels) or by a video; the video on the
        # mode page's lock is what a new player has, so it is watched here.
        if self.args.short_second:
            return
        self.step("unlock-time-trial-by-video", lambda: self.unlock_by_video("TimeTrial"))
        self.choose_level("TimeTrial", 1, start_only=True)
        self.step("time-trial-started", self.race_started)
        self.step("back-to-menu", self.leave_race)
        self.step("unlock-elimination-by-video", lambda: self.unlock_by_video("Elimination"))
        self.choose_level("Elimination", 1, start_only=True)
        self.step("elimination-started", self.race_started)

    # ---- helpers on the menu scene

    def db_int(self, key):
        """A number of the saved game, read from its file as it is now (a check, not a move)."""
        with sqlite3.connect("file:%s?mode=ro" % os.path.join(self.data, "store.db"), uri=True) as c:
            row = c.execute("SELECT value FROM kv WHERE key=?", (key,)).fetchone()
        try:
            return int(row[0]) if row else 0
        except (TypeError, ValueError):
            return 0

    def open_mode_page(self):
        g = self.game
        g.wait("the game mode page", lambda: g.widget("GameModePanel/ModeCircuit", clickable=False), 30)
        self.dismiss_advert(3)

    def pick_mode(self, mode):
        g = self.game
        g.click("GameModePanel/Mode" + mode)

    def pick_truck(self):
        g = self.game
        g.click("VehicleSelectPanel/SelectBtn")

    def choose_level(self, mode, level, start_only=False):
        g = self.game
        if not start_only or mode == "Circuit":
            self.step("game-mode-page", self.open_mode_page)
        self.step("mode-" + mode, lambda: self.pick_mode(mode))
        self.step("truck", self.pick_truck)

        def pick_level():
            g.click("Level%02d/RaceBtn" % level)
            g.wait("the race scene", lambda: g.scene().startswith("Track"), 90)
        self.step("level-%d" % level, pick_level)

    def back_to_mode_page(self):
        """Back a page at a time (Escape) to the game mode page; a page takes a moment to come,
        and an advert may cover it, so each press waits for the page before the next."""
        g = self.game
        mode_page = lambda: g.widget("GameModePanel/ModeCircuit", clickable=False)  # noqa: E731
        for _ in range(4):
            if g.scene() == "MainMenu":
                break
            try:
                g.wait("the game mode page", mode_page, 3)
                break
            except StepFailed:
                g.key("Escape")
                self.dismiss_advert(1)
        if g.scene() == "MainMenu":  # one press too many: PLAY opens the menu on that page again
            if g.widget("QuitPopup/PopUp/StayButton"):
                g.click("QuitPopup/PopUp/StayButton")
            g.click("MainPage/StartBtn")
            g.wait_scene("CarMenu", 60)
        self.open_mode_page()

    def unlock_by_video(self, mode):
        g = self.game
        self.back_to_mode_page()
        lock = "GameModePanel/Mode%s/Lock/Video" % mode
        g.click(lock)
        g.watch_rewarded()
        g.wait("the %s mode open" % mode, lambda: not g.widget(lock, clickable=False), 20)

    # ---- the race

    def start_race(self):
        """The race HUD opens on the nitro offer or the help panel: through them to the countdown."""
        g = self.game
        end = time.time() + 60 * self.args.patience  # a busy machine loads and renders slowly
        while time.time() < end:
            s = g.state()
            if s.get("race", {}).get("state") in ("StartingGrid", "Racing"):
                return
            if g.close_interstitial():  # a restart may bring an advert first
                continue
            for name in ("SkipButton", "ContinueButton", "NoThanksBtn"):
                w = g.widget(name)
                if w:
                    try:
                        g.click(w["path"], 3)
                    except StepFailed:
                        pass  # gone meanwhile (the map is a moment behind the screen): look again
                    break
            time.sleep(0.3)
        raise StepFailed("the race never got to its countdown (state %s)" % g.state().get("race"))

    def race_started(self):
        self.start_race()
        g = self.game
        g.wait("the race to start", lambda: g.state().get("race", {}).get("started"), 30)

    def race_to_win(self):
        g = self.game

        def countdown():
            self.start_race()
            g.wait("GO", lambda: g.state().get("race", {}).get("started"), 30)
        self.step("race-start", countdown)

        def drive():
            # The drive means to win the first race. A player who loses tries again (RETRY on
            # the fail page), and so does this, up to three races, saying so: a second race
            # is a slower play-through and a drive to look at, not a pass to rely on.
            rank = None
            for race in range(1, 4):
                rank = drive_once()
                if rank == 1:
                    return
                print("  race %d: finished in position %s; RETRY" % (race, rank), flush=True)
                retry = g.wait("the fail page's RETRY", lambda: g.button_labelled("RETRY"), 60)
                g.click(retry["path"])
                g.wait("the race to start again", lambda: g.scene().startswith("Track") and not g.state().get(
                    "race", {}).get("started") and not g.state().get("player", {}).get("finished"), 60)
                self.start_race()
                g.wait("GO", lambda: g.state().get("race", {}).get("started"), 30)
            raise StepFailed("the truck did not win in three races (last position %s)" % rank)

        def drive_once():
            g.wait("the route", lambda: g.route()["scene"] == g.scene() and g.route()["points"], 10)
            d = Driver(g, g.route()["points"], trace=self.args.trace)
            end = time.time() + self.args.race_timeout
            try:
                while time.time() < end:
                    s = g.state()
                    p = s.get("player", {})
                    if p.get("finished") or s.get("race", {}).get("state") == "Complete":
                        break
                    d.tick(s)
                    time.sleep(0.03)
                else:
                    raise StepFailed("the race did not end within %d s (lap %s, rank %s)" % (
                        self.args.race_timeout, p.get("lap"), p.get("rank")))
            finally:
                d.release()
            return g.state().get("player", {}).get("rank")
        self.step("race-driven-to-a-win", drive)

    def leave_race(self):
        """Pause, exit the race (the fail page says the player left), home to the menu."""
        g = self.game
        g.key("Escape")
        g.click("PausePanel/Card/ExitButton", 30)
        home = g.wait("the fail page's HOME", lambda: g.button_labelled("HOME"), 60)
        g.click(home["path"])
        g.wait_scene("CarMenu", 60)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", required=True)
    ap.add_argument("--display", choices=["offscreen", "xvfb", "window"], default="offscreen",
                    help="window: X events on the display already there ($DISPLAY), for a person to watch")
    ap.add_argument("--out", default=None, help="screenshots, logs and the data folder (default: a new temporary folder)")
    ap.add_argument("--race-timeout", type=int, default=420, help="seconds of wall-clock time for the race")
    ap.add_argument("--trace", action="store_true", help="print the drive as it goes")
    ap.add_argument("--first-only", action="store_true", help="stop after the first launch")
    ap.add_argument("--short-second", action="store_true",
                    help="end the second launch once the kept level shows (no Time Trial and Elimination races)")
    ap.add_argument("--patience", type=float, default=3.0,
                    help="waits are this many times their nominal length (a busy machine renders slowly)")
    args = ap.parse_args()
    args.out = os.path.abspath(args.out or tempfile.mkdtemp(prefix="truckrace-play-"))
    xvfb = None
    if args.display == "window":
        if not os.environ.get("DISPLAY") or not shutil.which("xdotool"):
            print("play-through: --display window needs DISPLAY and xdotool")
            return 2
        args.x_display = os.environ["DISPLAY"]
    if args.display == "xvfb":
        for tool in ("Xvfb", "xdotool"):
            if not shutil.which(tool):
                print("play-through: %s is not installed (scripts/install-deps.sh installs it)" % tool)
                return 2
        args.x_display = ":%d" % (90 + os.getpid() % 500)
        xvfb = subprocess.Popen(["Xvfb", args.x_display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    try:
        PlayThrough(args).run()
        return 0
    except StepFailed as e:
        print("play-through (%s) FAILED: %s" % (args.display, e), flush=True)
        return 1
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
