#!/usr/bin/env python3
"""The player's hands for test_full_session.sh: plays a game on the real window through xdotool
until the end banner's words stand, or only waits for the banner.

Usage: full_session_play.py WINDOW-ID GAME-PID SECONDS [play|watch]
Prints "banner <taps of fire> <legs walked>" and exits 0 once both banner words stand; exits 1
after SECONDS without them (all keys let go), 2 when the game has ended.

What the window shows during play (640 x 480: the 800 x 600 virtual screen at 0.8, a cell is
6.4 pixels): black where it is dark, the cone of the lantern's light as one patch of lit tiles
with the player at its narrow end, and outside it only what glows by itself: every awake crawler
(drawn at a quarter of its brightness at least) and the gems (a pulsing halo). The player
itself is not drawn. Nothing here depends on the colours of the art: anything lit apart from the
light's patch is a "thing".

How it plays: it walks toward the nearest thing it sees. A gem is taken there (it scores and
moves away); a crawler it comes near is lit, woken, and walks down the level's paths to the
player, which then stands and waits for it. A crawler that is awake but too far along the
paths to find the player stands still where it is, and walking toward it brings it into reach.
With nothing to see it wanders in legs in one of eight directions. After a leg that does not
end near a thing it turns on the spot, swinging the light round to wake the crawlers about. It fires twice at most, at a thing close ahead, so that a game
usually scores without a crawler being sent away (the third hit does that).
Eight legs in a row that all end within 60 pixels count as stuck (facing a wall, the patch is
small and the place read from it can swing between two targets): what it sees there is left
alone a while and a long leg of its own takes it away.
The player's place is read from the light's patch after every leg: the patch's narrowest end,
found by projecting it on its own axis.
"""
import math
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

# Key sets of the eight directions, by heading (0 up, 45 up-right, ... clockwise).
DIRECTIONS = [["Up"], ["Up", "Right"], ["Right"], ["Right", "Down"], ["Down"], ["Down", "Left"],
              ["Left"], ["Left", "Up"]]
TURN = ["Right", "Down", "Left", "Up", "Right", "Down", "Left", "Up"]

PLAY_AREA = (0, 50, 640, 430)  # below the score panel
STEP = 2                       # the picture is read at every second pixel of both axes
LIT = 24                       # a channel at least this bright: something is drawn there
THING_MAX = 400                # a crawler or gem covers at most this many read pixels


def grab(x, y, w, h):
    """Pixels of a window rectangle as (b, g, r) byte strings, a 24-bit visual (B, G, R, X)."""
    data = window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
    return data[0::4], data[1::4], data[2::4]


def count(rect, test):
    b, g, r = grab(*rect)
    return sum(1 for bb, gg, rr in zip(b, g, r) if test(rr, gg, bb))


def banner_stands():
    """The words rest centred at virtual (280, 264) and (520, 336), white at scale 2."""
    white = lambda r, g, b: r > 230 and g > 230 and b > 230
    return (count((154, 181, 140, 60), white) > 252 and count((346, 239, 140, 60), white) > 252)


def patches():
    """The lit patches of the play area, one (peak, [(x, y), ...]) per patch of pixels that
    touch (read at every STEP-th pixel): the brightest channel in it and its window pixels."""
    x0, y0, w, h = PLAY_AREA
    data = window.get_image(x0, y0, w, h, X.ZPixmap, 0xFFFFFFFF).data
    gw, gh = w // STEP, h // STEP
    level = bytearray(gw * gh)
    stride = 4 * w
    for gy in range(gh):
        row = data[gy * STEP * stride:(gy * STEP + 1) * stride]
        level[gy * gw:(gy + 1) * gw] = bytes(
            map(max, row[0::4 * STEP], row[1::4 * STEP], row[2::4 * STEP]))
    seen = bytearray(gw * gh)
    found = []
    for start in range(gw * gh):
        if seen[start] or level[start] < LIT:
            continue
        seen[start] = 1
        todo, cells = [start], []
        while todo:
            c = todo.pop()
            cells.append(c)
            cx, cy = c % gw, c // gw
            for n, ok in ((c - 1, cx > 0), (c + 1, cx < gw - 1), (c - gw, cy > 0),
                          (c + gw, cy < gh - 1)):
                if ok and not seen[n] and level[n] >= LIT:
                    seen[n] = 1
                    todo.append(n)
        found.append((max(level[c] for c in cells),
                      [(x0 + (c % gw) * STEP, y0 + (c // gw) * STEP) for c in cells]))
    return found


def centre(points):
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))


def narrow_end(points, heading):
    """The player's place in the light's patch: the light spreads forward from the player in a
    fan, so the player stands at the end of the patch that lies farthest back along the fan's
    axis. The axis is first the heading walked, then the way from that end to the patch's
    centre."""
    cx, cy = centre(points)
    hx, hy = math.sin(math.radians(heading)), -math.cos(math.radians(heading))
    end = (cx, cy)
    for _ in range(3):
        lowest = min(x * hx + y * hy for x, y in points)
        back = [(x, y) for x, y in points if x * hx + y * hy <= lowest + 3]
        end = centre(back)
        ax, ay = cx - end[0], cy - end[1]
        length = math.hypot(ax, ay)
        if length < 4:
            break
        hx, hy = ax / length, ay / length
    return end[0] + 3 * hx, end[1] + 3 * hy  # half a cell in from the edge


def look(me, heading):
    """Where the player stands and the things it sees: (place, [(x, y), ...]). The light's
    patch is the brightest one: the light draws its tiles at full strength near the player,
    while what glows in the dark is drawn at half strength at most. Among patches about as
    bright, the biggest."""
    found = patches()
    if not found:
        return me, []
    light = max(found, key=lambda p: (p[0] // 32, len(p[1])))[1]
    place = narrow_end(light, heading)
    things = [centre(p) for _, p in found if p is not light and 3 <= len(p) <= THING_MAX]
    return place, things


def alive():
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False


class Ended(Exception):
    """The banner stands (status 0) or the game has ended (status 2)."""

    def __init__(self, status):
        super().__init__(status)
        self.status = status


def check():
    if not alive():
        raise Ended(2)
    if banner_stands():
        raise Ended(0)


def wait(seconds):
    """Lets the game run for a while, watching for the banner all along: its words stand for
    little more than a second, and keys pressed after it would steer the menu."""
    until = time.monotonic() + seconds
    while True:
        check()
        left = until - time.monotonic()
        if left <= 0:
            return
        time.sleep(min(0.03, left))


held = set()


def hold(keys):
    for k in held - set(keys):
        subprocess.run(["xdotool", "keyup", k])
    for k in set(keys) - held:
        subprocess.run(["xdotool", "keydown", k])
    held.clear()
    held.update(keys)


def tap(key, seconds):
    # A tap is a key held for a moment: the game reads held keys once an update.
    hold([key])
    wait(seconds)
    hold([])


def heading_to(dx, dy):
    """The nearest of the eight headings from a step (dx, dy) on the screen."""
    return (round(math.degrees(math.atan2(dx, -dy)) / 45) % 8) * 45


def walk(heading, seconds):
    # A leg of walking: its length on the screen follows the game's speed whatever the
    # machine's load, since the game walks a step each update the key is seen held.
    hold(DIRECTIONS[heading // 45])
    wait(seconds)
    hold([])


def swing():
    """A turn on the spot that swings the light round: it wakes the crawlers it finds. It ends
    facing up."""
    global heading
    for k in TURN:
        tap(k, 0.15)
    heading = 0


def near(a, b, distance):
    return math.hypot(a[0] - b[0], a[1] - b[1]) < distance


rng = random.Random(7)
taps = 0
legs = 0
me = (320.0, 240.0)   # the player starts at the middle of the level, facing right
heading = 90
target = None          # the thing the last leg walked toward
blocked = 0            # legs in a row toward it that did not move the player
given_up = []          # [place, legs left]: things walked toward in vain, left alone a while
recent = []            # the player's places after the last legs
STUCK_LEGS = 8         # this many legs that all ended within STUCK_SPREAD pixels: stuck
STUCK_SPREAD = 60
end = time.monotonic() + seconds
try:
    while time.monotonic() < end:
        check()
        if not play:
            time.sleep(0.03)
            continue
        me, things = look(me, heading)
        given_up = [[g, n - 1] for g, n in given_up if n > 1]
        things = [t for t in things if not any(near(t, g, 24) for g, _ in given_up)]
        if target is not None and near(target, me, 130) and not any(near(t, target, 40)
                                                                    for t in things):
            # The thing walked toward is gone into the light: a crawler close ahead, or a gem
            # just taken. Stand a while: a crawler comes the rest of the way.
            wait(2)
            target = None
            continue
        recent = (recent + [me])[-STUCK_LEGS:]
        if len(recent) == STUCK_LEGS and all(near(a, b, STUCK_SPREAD) for a in recent for b in recent):
            # Legs that lead nowhere: facing a wall, the light's patch is small and the place
            # read from it can swing between two targets. Everything seen here is left alone a
            # while and a long leg in a direction of its own leaves the spot.
            given_up.extend([t, 40] for t in things)
            heading = rng.randrange(8) * 45
            walk(heading, 1.4)
            swing()
            target = None
            blocked = 0
            recent = []
        elif blocked >= 2 and target is not None:
            # Against a wall on the way to it: that thing is left alone for a while, and a
            # leg across the wall's line looks for a way round.
            given_up.append([target, 40])
            heading = (heading + rng.choice([90, 270])) % 360
            walk(heading, 1.0)
            target = None
            blocked = 0
        elif things:
            target = min(things, key=lambda t: math.hypot(t[0] - me[0], t[1] - me[1]))
            dx, dy = target[0] - me[0], target[1] - me[1]
            far = math.hypot(dx, dy)
            heading = heading_to(dx, dy)
            walk(heading, 0.3 if far < 60 else 0.7)
            if far < 110 and taps < 2:
                tap("space", 0.1)  # facing it now: a lit crawler is hit
                taps += 1
            if far > 160:
                swing()
        else:
            # Nothing to see: a leg in a direction of its own.
            target = None
            heading = rng.randrange(8) * 45
            walk(heading, rng.choice([0.7, 1.4]))
            swing()
        legs += 1
        before = me
        me, _ = look(me, heading)
        blocked = blocked + 1 if target is not None and near(me, before, 3) else 0
        print("leg %d: at %.0f %.0f, heading %d, %d things%s" % (
            legs, me[0], me[1], heading, len(things),
            ", toward %.0f %.0f" % target if target else ""), file=sys.stderr)
    status = 1
except Ended as e:
    status = e.status
finally:
    hold([])
if status == 0:
    print("banner", taps, legs)
sys.exit(status)
