#!/usr/bin/env python3
"""Reads the game's saved-state file the way the game writes it, for test_full_session.sh.

Usage: full_session_state.py STATE-FILE WHAT [ARG]
  music           the music volume setting
  played          games played
  name            the 13-character name (as the title menu shows it after "Name - ")
  id              the 17-digit player identity, as the score request carries it
  scores          [[best, tally] per difficulty 1..3] as JSON, as the score request carries them
  best T          the five best scores of difficulty T, space separated
  latest T        the five latest scores of difficulty T, newest first
Pieces end with "|": the settings from piece 1, the name codes from 203, the identity at 219
and 220, the score store from 222 with a block sum after every 32 entries.
"""
import json
import sys

pieces = open(sys.argv[1]).read().split("|")
what = sys.argv[2]


def score(k):
    return int(pieces[222 + k + k // 32])


if what == "music":
    print(int(pieces[1 + 0]))
elif what == "played":
    print(int(pieces[1 + 5]))
elif what == "name":
    print("".join(chr(int(pieces[203 + i]) + 32) for i in range(13)))
elif what == "id":
    print(("0" * 17 + pieces[219])[-8:] + ("0" * 17 + pieces[220])[-9:])
elif what == "scores":
    print(json.dumps([[score(20 * t), score(20 * t + 10)] for t in (1, 2, 3)]))
elif what in ("best", "latest"):
    base = 20 * int(sys.argv[3]) + (0 if what == "best" else 5)
    print(" ".join(str(score(base + k)) for k in range(5)))
else:
    sys.exit("unknown field " + what)
