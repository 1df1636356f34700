#!/usr/bin/env python3
"""What a user's terminal shows.

  * A whole normal level played through the driver, right and wrong answers of every kind,
    prints nothing to stderr; every line is still in the driver's log, the wrong-answer line
    among them. With --verbose the same lines reach stderr.
  * With no display and no driver asked for, start-up says so in one line that names
    --headless and exits non-zero; the offscreen driver is used only when asked for by name.
  * With no sound device, the sound library's own lines stay off the terminal.

Usage: quiet_terminal.py FOVEA ASSETS
"""

import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fovea_answers import Answers  # noqa: E402
from fovea_tree import find, visible  # noqa: E402

FOVEA, ASSETS = sys.argv[1], sys.argv[2]
SCREENS = ["questionsCanvas", "FillTheGapCanvas", "multipleChoicePhotoCanvas", "pairsCanvas"]
failures = []


def check(ok, what, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + str(detail)[:400]))
    if not ok:
        failures.append(what)


def play_level(extra_args):
    """Plays Basics level 1 to its end through the driver; returns (stderr, log texts)."""
    commands = []
    proc = subprocess.Popen([FOVEA, "--automation", "--prefs", ":memory:", "--seed", "3"] + extra_args,
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def ask(cmd):
        proc.stdin.write(json.dumps(cmd) + "\n")
        proc.stdin.flush()
        reply = json.loads(proc.stdout.readline())
        commands.append(cmd)
        return reply

    def tap(target):
        return ask({"cmd": "tap", "target": target}).get("ok", False)

    log = []
    ask({"cmd": "advance", "seconds": 3.5})
    tap("Basics/LessonButton")
    tap("PopupBoxBasics/StartButton")
    wrong_given = set()
    for _ in range(60):
        tree = ask({"cmd": "tree"})["tree"]
        if visible(find(tree, "LessonCompleteCanvas")):
            tap("LessonCompleteCanvas/ContinueButton")
            break
        screen = next((s for s in SCREENS if visible(find(tree, s))), None)
        if screen is None:
            break
        node = find(tree, screen)
        panel = next((p for p in node.get("children", []) if "Panel" in p["name"] and p.get("visible")), None)
        if panel:
            tap(screen + "/" + panel["name"] + "/ContinueButton")
            continue
        # Each kind is answered wrongly once first, then right.
        wrong = screen not in wrong_given
        wrong_given.add(screen)
        if screen in ("questionsCanvas", "multipleChoicePhotoCanvas"):
            p = "mc" if screen == "questionsCanvas" else "mcp"
            texts = [find(node, "%sAnswer%d" % (p, i))["text"] for i in (1, 2, 3)]
            right = ANSWERS.choice(texts, call=find(node, "questionCallObject")["text"] if p == "mc" else None,
                                   image=find(node, "mcpImageGO")["image"] if p == "mcp" else None)
            pick = next(i for i, t in enumerate(texts) if (t != right) == wrong)
            tap("%s/%sAnswer%d" % (screen, p, pick + 1))
            tap(screen + "/CheckButton")
        elif screen == "FillTheGapCanvas":
            labels = [find(node, "ftgAnswer%d" % i)["text"] or "" for i in range(1, 7)]
            wanted = list(ANSWERS.labels(labels, image=find(node, "ftgImageGO")["image"]))
            if wrong:
                wanted[0], wanted[1] = wanted[1], wanted[0]
            for gap, text in enumerate(wanted, start=1):
                k = labels.index(text)
                tap("FillTheGapCanvas/ftgAnswer%d" % (k + 1))
                tap("FillTheGapCanvas/ftgGap%d" % gap)
                labels[k] = ""
            tap("FillTheGapCanvas/CheckButton")
        else:
            slots = {i: find(node, "pair%d" % i)["text"] for i in range(1, 11) if visible(find(node, "pair%d" % i))}
            pairs = ANSWERS.pairs(slots.values())
            free = dict(slots)
            first = True
            for a, b in pairs:
                ia = next(i for i, t in free.items() if t == a)
                ib = next(i for i, t in free.items() if t == b and i != ia)
                if wrong and first and len(pairs) > 1:
                    other = next(i for i, t in free.items() if t == pairs[1][0])
                    tap("pairsCanvas/pair%d" % ia)
                    tap("pairsCanvas/pair%d" % other)  # a mismatch
                    ask({"cmd": "advance", "seconds": 1.0})
                first = False
                tap("pairsCanvas/pair%d" % ia)
                tap("pairsCanvas/pair%d" % ib)
                del free[ia], free[ib]
        log += [l["text"] for l in ask({"cmd": "log"})["lines"]]
    log += [l["text"] for l in ask({"cmd": "log"})["lines"]]
    ask({"cmd": "quit"})
    _, err = proc.communicate(timeout=30)
    return err, log


dump = subprocess.run([FOVEA, "--dump-bank"], capture_output=True, text=True, check=True).stdout.splitlines()
ANSWERS = Answers(dump)

err, log = play_level([])
check("You played through the whole level!!!!" in log, "the level was played to its end", log[-5:])
check(err == "", "a normal level prints nothing to stderr", err)
check(any(l in log for l in ("ARE YOU STUPID? THAT'S WRONG", "That's WRONGGG")), "the wrong-answer lines stay in the log")
err_v, log_v = play_level(["--verbose"])
check("CORRECT!" in err_v.splitlines() or "Corect ANSWER!!!!" in err_v.splitlines(),
      "--verbose shows the log's lines on stderr", err_v[:300])
check(log_v == log, "--verbose changes nothing in the log")

env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
with tempfile.TemporaryDirectory() as tmp:
    env["XDG_RUNTIME_DIR"] = tmp
    r = subprocess.run([FOVEA, "--prefs", ":memory:"], env=env, capture_output=True, text=True, timeout=30)
    lines = r.stderr.splitlines()
    check(r.returncode != 0, "no display: a non-zero exit", r.returncode)
    check(len(lines) == 1 and "--headless" in lines[0], "no display: one line naming --headless", r.stderr)

    asked = dict(env, SDL_VIDEODRIVER="offscreen", FOVEA_EXIT_AFTER="content", SDL_AUDIODRIVER="alsa",
                 ALSA_CARD="fovea-no-such-card")
    r = subprocess.run([FOVEA, "--prefs", ":memory:"], env=asked, capture_output=True, text=True, timeout=30)
    check(r.returncode == 0, "the offscreen driver asked for by name starts", r.stderr)
    check(r.stderr == "", "no sound device: nothing on the terminal", r.stderr)
    r = subprocess.run([FOVEA, "--prefs", ":memory:", "--verbose"], env=asked, capture_output=True, text=True,
                       timeout=30)
    check(sum(l.startswith("No audio device: sound is off") for l in r.stderr.splitlines()) in (0, 1),
          "no sound device: at most one line of the app's own with --verbose", r.stderr)

print("%d failed" % len(failures))
sys.exit(1 if failures else 0)
