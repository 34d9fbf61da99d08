#!/usr/bin/env python3
"""Plays the trigger hand of test_full_session.sh: watches the game's window and presses fire
(space, through xdotool) whenever a well lit enemy shows, until the end banner's words stand.

Usage: full_session_play.py WINDOW-ID GAME-PID SECONDS [FIRE-SECONDS]
Fires only during the first FIRE-SECONDS (default: all the time; 0: never): an enemy that is
killed comes back asleep far away, so a player who always fires can last a long time.
Prints "banner <taps of fire>" and exits 0 once both banner words stand; exits 1 after SECONDS
without them, 2 when the game has ended. The window is 640 x 480 (the 800 x 600 virtual screen
at scale 0.8).
"""
import os
import subprocess
import sys
import time

from Xlib import X, display

wid, pid, seconds = int(sys.argv[1], 0), int(sys.argv[2]), float(sys.argv[3])
fire_seconds = float(sys.argv[4]) if len(sys.argv) > 4 else seconds
d = display.Display()
window = d.create_resource_object("window", wid)


def grab(x, y, w, h):
    """Pixels of a window rectangle as bytes B, G, R, X per pixel (a 24-bit visual)."""
    return window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data


def lit_enemy_pixels():
    """Pixels (every second column) of the play area below the score panel in the purple of a
    well lit enemy: the dark is black, walls and floor brown, pickups teal."""
    data = grab(0, 50, 640, 430)
    b, g, r = data[0::8], data[1::8], data[2::8]
    return sum(1 for bb, gg, rr in zip(b, g, r) if rr > gg + 25 and bb > gg + 25)


def white_share(x, y, w, h):
    data = grab(x, y, w, h)
    b, g, r = data[0::4], data[1::4], data[2::4]
    return sum(1 for bb, gg, rr in zip(b, g, r) if bb > 230 and gg > 230 and rr > 230) / (w * h)


def banner_stands():
    """The words rest centred at virtual (280, 264) and (520, 336), white at scale 2."""
    return white_share(154, 181, 140, 60) > 0.03 and white_share(346, 239, 140, 60) > 0.03


def alive():
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False


taps = 0
start = time.monotonic()
end = start + seconds
while time.monotonic() < end:
    if not alive():
        sys.exit(2)
    if banner_stands():
        print("banner", taps)
        sys.exit(0)
    # A shot hits every enemy lit well enough at once; taps during the cool-down do nothing.
    if time.monotonic() - start < fire_seconds and lit_enemy_pixels() > 15:
        subprocess.run(["xdotool", "keydown", "space"])
        time.sleep(0.1)
        subprocess.run(["xdotool", "keyup", "space"])
        taps += 1
    time.sleep(0.03)
sys.exit(1)
