#!/usr/bin/env python3
"""The player's hands for test_full_session.sh: plays a game on the real window through xdotool
until the end banner's words stand, or only waits for the banner.

Usage: full_session_play.py WINDOW-ID GAME-PID SECONDS [play|watch]
Prints "banner <taps of fire> <score seen>" and exits 0 once both banner words stand; exits 1
after SECONDS without them (all keys let go), 2 when the game has ended.

How it plays, from what the window shows (640 x 480: the 800 x 600 virtual screen at 0.8):
  - enemies are purple: a well lit one clearly, an awake one in the dark dimly (it is drawn at
    alpha 0.25 at least); the dark is black, walls and floor brown, pickups teal;
  - the score stands in green at the top middle: "0" until something scores;
  - until the score shows more than one digit: wander (legs of one or two seconds in one of
    eight directions, then a turn on the spot that swings the light cone round, waking the
    enemies it touches) and fire whenever a well lit enemy shows (a shot hits every well lit
    enemy; taps during the cool-down do nothing);
  - then fire no more (a killed enemy comes back asleep, far away): stand and turn on the spot
    while an awake enemy shows, so that it walks down the distance field to the player; wander
    again while none shows.
"""
import os
import random
import subprocess
import sys
import time

from Xlib import X, display

wid, pid, seconds = int(sys.argv[1], 0), int(sys.argv[2]), float(sys.argv[3])
play = (sys.argv[4] if len(sys.argv) > 4 else "play") == "play"
d = display.Display()
window = d.create_resource_object("window", wid)

DIRECTIONS = [["Right"], ["Right", "Down"], ["Down"], ["Down", "Left"], ["Left"], ["Left", "Up"],
              ["Up"], ["Up", "Right"]]
TURN = ["Right", "Down", "Left", "Up", "Right", "Down", "Left", "Up"]


def grab(x, y, w, h):
    """Pixels of a window rectangle as (b, g, r) byte strings, a 24-bit visual (B, G, R, X)."""
    data = window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
    return data[0::4], data[1::4], data[2::4]


def count(rect, test, step=1):
    b, g, r = grab(*rect)
    return sum(1 for bb, gg, rr in zip(b[::step], g[::step], r[::step]) if test(rr, gg, bb))


PLAY_AREA = (0, 50, 640, 430)  # below the score panel


def lit_enemy_pixels():
    return count(PLAY_AREA, lambda r, g, b: r > g + 25 and b > g + 25, 2)


def awake_enemy_pixels():
    return count(PLAY_AREA, lambda r, g, b: r > g + 8 and b > g + 13, 2)


def score_width():
    """The width of the green score centred at (320, 13): one digit or more."""
    w = 80
    b, g, r = grab(280, 0, w, 30)
    columns = [i % w for i, (gg, rr) in enumerate(zip(g, r)) if gg > 120 and rr < gg - 60]
    return max(columns) - min(columns) + 1 if columns else 0


def banner_stands():
    """The words rest centred at virtual (280, 264) and (520, 336), white at scale 2."""
    white = lambda r, g, b: r > 230 and g > 230 and b > 230
    return (count((154, 181, 140, 60), white) > 252 and count((346, 239, 140, 60), white) > 252)


def alive():
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False


held = set()


def hold(keys):
    for k in held - set(keys):
        subprocess.run(["xdotool", "keyup", k])
    for k in set(keys) - held:
        subprocess.run(["xdotool", "keydown", k])
    held.clear()
    held.update(keys)


def tap(key, seconds):
    subprocess.run(["xdotool", "keydown", key])
    time.sleep(seconds)
    subprocess.run(["xdotool", "keyup", key])


rng = random.Random(7)
taps = 0
scored = False
score_base = None
leg = []          # the keys of the current leg, or the turn's remaining taps
leg_end = 0.0
end = time.monotonic() + seconds
try:
    while time.monotonic() < end:
        if not alive():
            sys.exit(2)
        if banner_stands():
            print("banner", taps, "yes" if scored else "no")
            sys.exit(0)
        if not play:
            time.sleep(0.03)
            continue
        now = time.monotonic()
        if score_base is None:
            score_base = score_width()  # the lone "0"
        if not scored and score_base > 0 and score_width() > 1.5 * score_base:
            scored = True
        if not scored and lit_enemy_pixels() > 15:
            tap("space", 0.1)
            taps += 1
        if scored and awake_enemy_pixels() > 10:
            # An enemy is coming: stand, and now and then turn on the spot to see it.
            hold([])
            if rng.random() < 0.2:
                tap(rng.choice(TURN), 0.1)
            leg, leg_end = [], now
        elif now >= leg_end:
            if leg and leg[0] == "turn":
                hold([])
                for k in TURN:
                    tap(k, 0.15)
                leg, leg_end = [], now
            else:
                leg = rng.choice(DIRECTIONS)
                hold(leg)
                leg_end = now + rng.choice([1.0, 2.0])
                leg = ["turn"]  # the turn follows the leg
        time.sleep(0.03)
finally:
    hold([])
sys.exit(1)
