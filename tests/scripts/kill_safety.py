#!/usr/bin/env python3
"""Kill safety of the preferences store and the review deck.

Each trial drives `fovea --automation` through level completions, favourite toggles and
deletions of progress, reading {"cmd":"prefs"} after every command as the state the app has
acknowledged. At a random moment (often in the middle of a command that writes) the process is
killed with SIGKILL. The file is then checked with the sqlite3 command-line tool:

  * PRAGMA integrity_check answers ok;
  * every key holds either the last acknowledged value or the value the command in flight
    produces (the review deck's cards count as keys "deck:<question>" holding their step: due
    times follow each process's own clock; the answer history, {"cmd":"history"}, counts as one
    more key compared without its times). The latter comes from a second process that replays the same commands with the
    same seed and is not killed;
  * the app itself opens the file again without an error and sees the same entries.

Usage: kill_safety.py FOVEA ASSETS [--trials N] [--jobs J] [--seed S]
Environment: FOVEA_KILL_TRIALS (default 50), FOVEA_KILL_JOBS, FOVEA_KILL_SEED (first seed).
"""

import argparse
import collections
import concurrent.futures
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fovea_answers import Answers  # noqa: E402
from fovea_tree import child, find, visible  # noqa: E402

TAGS = ["Basics", "Basics2", "Lacrimal", "Orbit", "Conjunctiva", "Cornea", "Episclera", "Lens",
        "Glaucoma", "Uveitis", "OcularTumors", "RetinalVascular", "AcquiredMacular",
        "HereditaryFundus", "RetinalDetachment", "Strabismus", "Neuro", "Medication", "Trauma"]
POPUPS = ["PopupBoxBasics", "PopupEyelids", "PopupLacrimal", "PopupOrbit", "PopupConjunctiva",
          "PopupCornea", "PopupEpisclera", "PopupLens", "PopupGlaucoma", "PopupUveitis",
          "PopupOcularTumors", "PopupRetinalVascular", "PopupAcquiredMacular",
          "PopupHereditaryFundus", "PopupRetinalDetachment", "PopupStrabismus", "PopupNeuro",
          "PopupMedication", "PopupTrauma"]
QUESTION_SCREENS = ["questionsCanvas", "FillTheGapCanvas", "multipleChoicePhotoCanvas", "pairsCanvas"]
PANELS = {
    "questionsCanvas": ["correctAnswerPanel", "wrongAnswerPanel"],
    "FillTheGapCanvas": ["correctAnswerPanelFTG", "wrongAnswerPanelFTG"],
    "multipleChoicePhotoCanvas": ["mcpCorrectAnswerPanel", "mcpWrongAnswerPanel"],
    "pairsCanvas": ["pCorrectAnswerPanel"],
}
# Taps that write to the store: a level's end, a favourite toggle, the deletion of progress, a
# check (a first-try miss enters the review deck, and every verdict the answer history, before
# its feedback shows).
WRITING_TARGETS = ("LessonCompleteCanvas/ContinueButton", "MarkFavoriteButton", "ConfirmDeleteButton", "CheckButton")
# The answer history rides along with the entries under a name no entry can have.
HISTORY = "#answer-history"
MAX_STATE_COMMANDS = 400


class Killed(Exception):
    pass


class AppDied(Exception):
    pass


# ---- the app under test ----

class App:
    def __init__(self, binary, assets, prefs, seed):
        # stderr goes to a file so that an app that dies on its own can say why.
        self.errors = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(
            [binary, "--automation", "--assets", assets, "--prefs", prefs, "--seed", str(seed)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.errors)

    def last_words(self):
        self.errors.seek(0)
        lines = self.errors.read().decode(errors="replace").strip().splitlines()
        return " | ".join(lines[-6:])

    def send(self, cmd):
        self.proc.stdin.write((json.dumps(cmd) + "\n").encode())
        self.proc.stdin.flush()

    def ask(self, cmd):
        try:
            self.send(cmd)
        except BrokenPipeError:
            raise AppDied("the app went away before %s" % json.dumps(cmd))
        line = self.proc.stdout.readline()
        if not line:
            status = self.proc.wait()
            raise AppDied("no reply to %s (exit status %s; stderr: %s)" % (json.dumps(cmd), status, self.last_words()))
        return json.loads(line)

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()

    def close(self):
        if self.proc.poll() is None:
            try:
                self.ask({"cmd": "quit"})
            except AppDied:
                pass
        self.proc.wait()


def acknowledged(app):
    """What the app says it has stored: its entries, its review deck's cards and its answer history."""
    state = dict(app.ask({"cmd": "prefs"})["prefs"])
    for card in app.ask({"cmd": "deck"})["deck"]:
        state["deck:" + card["question"]] = card["step"]
    entries = app.ask({"cmd": "history"})["entries"]
    # Times come from the clock, which differs between the killed run and its replay.
    state[HISTORY] = [[e["question"], e["right"], e["firstTry"], e["run"]] for e in entries]
    return state


def changed_keys(before, after):
    return sum(1 for k in set(before) | set(after) if before.get(k) != after.get(k))


class Session:
    """One killed process: sends commands, keeps what was acknowledged, kills on schedule."""

    def __init__(self, app, rng, kill_at_command, kill_at_write):
        self.app = app
        self.rng = rng
        self.kill_at_command = kill_at_command
        self.kill_at_write = kill_at_write
        self.history = []   # every command that changes state, in order
        self.writes = 0     # writing taps sent
        self.acked = {HISTORY: []}
        self.acked_writes = 0
        self.durations = collections.defaultdict(list)

    def read(self, cmd):
        return self.app.ask(cmd)

    def tree(self):
        return self.read({"cmd": "tree"})["tree"]

    def act(self, cmd):
        target = cmd.get("target", "")
        writing = cmd["cmd"] == "tap" and target.endswith(WRITING_TARGETS)
        self.history.append(cmd)
        if writing:
            self.writes += 1
        kind = target.rsplit("/", 1)[-1] if cmd["cmd"] == "tap" else cmd["cmd"]
        due = len(self.history) >= self.kill_at_command or (writing and self.writes >= self.kill_at_write)
        if due or len(self.history) >= MAX_STATE_COMMANDS:
            # Land anywhere from before the command is read to just after it is done, judged by
            # how long the same command took so far in this process.
            seen = sorted(self.durations[kind]) or [0.002]
            self.app.send(cmd)
            if self.rng.random() < 0.75:
                time.sleep(self.rng.uniform(0, 1.2 * seen[len(seen) // 2]))
            self.app.kill()
            raise Killed()
        start = time.monotonic()
        reply = self.app.ask(cmd)
        self.durations[kind].append(time.monotonic() - start)
        snapshot = acknowledged(self.app)
        self.acked_writes += changed_keys(self.acked, snapshot)
        self.acked = snapshot
        return reply

    def tap(self, target):
        reply = self.act({"cmd": "tap", "target": target})
        if not reply.get("ok") and "covered" in reply.get("error", ""):
            self.act({"cmd": "advance", "seconds": 1.3})  # a notice may lie over it for a moment
            reply = self.act({"cmd": "tap", "target": target})
        return reply.get("ok", False)

    def advance(self, seconds):
        self.act({"cmd": "advance", "seconds": seconds})


# ---- a player who knows the answers ----

class Player:
    def __init__(self, session, answers, rng):
        self.s = session
        self.answers = answers
        self.rng = rng

    def run(self):
        self.s.advance(3.1)  # the splash
        while True:
            op = self.rng.choices(["level", "test", "favourites", "marking", "delete"], weights=[8, 2, 2, 3, 1])[0]
            if op == "delete":
                self.delete_progress()
            else:
                self.launch(op)

    def close_popups(self, tree):
        lessons = find(tree, "lessonsCanvas")
        for tag, popup in zip(TAGS, POPUPS):
            if visible(find(lessons, popup)):
                self.s.tap(tag + "/LessonButton")

    def launch(self, op):
        tree = self.s.tree()
        if not visible(find(tree, "lessonsCanvas")):
            return
        self.close_popups(tree)
        # The driver cannot scroll the map: only icons inside its view take a tap.
        tree = self.s.tree()
        path = find(tree, "LessonPath")
        view = path["rect"]
        reachable = []
        for tag in TAGS:
            r = find(find(path, tag), "LessonButton")["rect"]
            if view["y"] <= r["y"] + r["h"] / 2 <= view["y"] + view["h"]:
                reachable.append(tag)
        if not reachable:
            return
        tag = self.rng.choice(reachable)
        if not self.s.tap(tag + "/LessonButton"):
            return
        popup = POPUPS[TAGS.index(tag)]
        box = find(find(self.s.tree(), "lessonsCanvas"), popup)
        start = find(box, "StartButton")
        if op == "test" or (op == "level" and not visible(start)):
            button = "TestButton"
        elif op == "favourites":
            button = "FavoritesButton"
        else:
            button = "StartButton"
        if not self.s.tap(popup + "/" + button):
            return
        tree = self.s.tree()
        for notice in ("testWarningAboveLevelCanvas", "FavoriteNoAddedQuestionsCanvas"):
            if visible(find(tree, notice)):
                self.s.tap(notice + "/OkButton")
                return
        self.play(leave_after=self.rng.randint(1, 4) if op == "marking" else None)

    def play(self, leave_after=None):
        answered = 0
        for _ in range(200):
            tree = self.s.tree()
            if visible(find(tree, "LessonCompleteCanvas")):
                self.s.tap("LessonCompleteCanvas/ContinueButton")
                self.s.advance(0.7)
                if visible(find(self.s.tree(), "categoryCompletedCanvas")):
                    self.s.tap("categoryCompletedCanvas/CloseButton")
                return
            screen = next((n for n in QUESTION_SCREENS if visible(child(tree, n))), None)
            if screen is None:
                return
            node = child(tree, screen)
            panel = next((p for p in PANELS[screen] if visible(find(node, p))), None)
            if panel:
                if leave_after is not None and answered >= leave_after:
                    self.s.tap(screen + "/XButton")
                    # With answers checked the app asks first.
                    if visible(find(self.s.tree(), "LeaveLevelCanvas")):
                        self.s.tap("LeaveLevelCanvas/LeaveButton")
                    return
                self.s.tap(screen + "/" + panel + "/ContinueButton")
                continue
            for _ in range(self.rng.choice([0, 0, 0, 1, 1, 2])):
                self.s.tap(screen + "/MarkFavoriteButton")
            self.answer(screen, node)
            answered += 1

    def answer(self, screen, node):
        wrong = self.rng.random() < 0.25  # often enough that many trials end with cards in the deck
        if screen in ("questionsCanvas", "multipleChoicePhotoCanvas"):
            prefix = "mc" if screen == "questionsCanvas" else "mcp"
            texts = [find(node, "%sAnswer%d" % (prefix, i))["text"] for i in (1, 2, 3)]
            if screen == "questionsCanvas":
                right = self.answers.choice(texts, call=find(node, "questionCallObject")["text"])
            else:
                right = self.answers.choice(texts, image=find(node, "mcpImageGO")["image"])
            choices = [i for i, t in enumerate(texts) if (t != right) == wrong]
            if not choices:
                choices = [0, 1, 2]
            self.s.tap("%s/%sAnswer%d" % (screen, prefix, self.rng.choice(choices) + 1))
            self.s.tap(screen + "/CheckButton")
        elif screen == "FillTheGapCanvas":
            labels = [find(node, "ftgAnswer%d" % i)["text"] or "" for i in range(1, 7)]
            image = find(node, "ftgImageGO")["image"]
            wanted = self.answers.labels(labels, image=image)
            if wanted is None:
                return
            wanted = list(wanted)
            if wrong:
                i, j = self.rng.sample(range(6), 2)
                wanted[i], wanted[j] = wanted[j], wanted[i]
            for gap, text in enumerate(wanted, start=1):
                if text not in labels:
                    return
                k = labels.index(text)
                self.s.tap("FillTheGapCanvas/ftgAnswer%d" % (k + 1))
                self.s.tap("FillTheGapCanvas/ftgGap%d" % gap)
                labels[k] = ""
            self.s.tap("FillTheGapCanvas/CheckButton")
        else:
            slots = {}
            for i in range(1, 11):
                item = find(node, "pair%d" % i)
                if visible(item):
                    slots[i] = item["text"]
            pairs = self.answers.pairs(slots.values())
            if pairs is None:
                return
            free = dict(slots)
            for a, b in pairs:
                ia = next((i for i, t in free.items() if t == a), None)
                ib = next((i for i, t in free.items() if t == b and i != ia), None)
                if ia is None or ib is None:
                    return
                self.s.tap("pairsCanvas/pair%d" % ia)
                self.s.tap("pairsCanvas/pair%d" % ib)
                del free[ia], free[ib]

    def delete_progress(self):
        tree = self.s.tree()
        if not visible(find(tree, "lessonsCanvas")):
            return
        self.close_popups(tree)
        if not self.s.tap("SettingsButton"):
            return
        if self.s.tap("DeleteProgressButton"):
            if self.rng.random() < 0.5:
                self.s.tap("KeepReviewDeckButton")
            if self.rng.random() < 0.8:
                self.s.tap("ConfirmDeleteButton")
            else:
                self.s.tap("CancelButton")
        if visible(find(self.s.tree(), "settingsPanel")):
            self.s.tap("settingsPanel/CloseButton")


# ---- one trial ----

def sqlite(path, sql):
    r = subprocess.run(["sqlite3", "-batch", "-noheader", path, sql], capture_output=True, text=True, timeout=60)
    return r.returncode, r.stdout.strip(), r.stderr.strip()


def stored_entries(path):
    """The entries as the sqlite3 tool reads them; {} when the table was never created."""
    entries = {}
    for sql, prefix in (("SELECT json_group_object(key, value) FROM prefs;", ""),
                        ("SELECT json_group_object(question, step) FROM review_deck;", "deck:")):
        rc, out, err = sqlite(path, sql)
        if rc != 0:
            if "no such table" in err:
                continue
            raise RuntimeError("sqlite3 could not read %s: %s" % (path, err))
        entries.update({prefix + k: v for k, v in json.loads(out or "{}").items()})
    rc, out, err = sqlite(path, "SELECT json_group_array(json_array(question, json(iif(correct, 'true', 'false')), "
                                "json(iif(first_try, 'true', 'false')), run)) FROM "
                                "(SELECT * FROM answer_history ORDER BY id);")
    if rc != 0 and "no such table" not in err:
        raise RuntimeError("sqlite3 could not read the history of %s: %s" % (path, err))
    entries[HISTORY] = json.loads(out) if rc == 0 and out else []
    return entries


def trial(binary, assets, answers, seed):
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="fovea-kill-")
    result = {"seed": seed, "ok": True, "acked_writes": 0, "keys": 0, "lost": 0, "integrity": 0, "problems": []}
    try:
        prefs = os.path.join(work, "prefs.sqlite3")
        mode = rng.choices(["start", "write", "any"], weights=[1, 12, 7])[0]
        kill_at_command = rng.randint(1, 300) if mode == "any" else 10 ** 9
        kill_at_write = rng.randint(1, 8) if mode == "write" else 10 ** 9
        app = App(binary, assets, prefs, seed)
        session = Session(app, rng, kill_at_command, kill_at_write)
        try:
            if mode == "start":
                time.sleep(rng.uniform(0, 0.03))
                app.kill()
                raise Killed()
            Player(session, answers, rng).run()
        except Killed:
            pass
        except AppDied as e:
            result["problems"].append("the app died on its own: %s" % e)
            app.kill()
        result["acked_writes"] = session.acked_writes
        result["commands"] = len(session.history)

        # The file as the next start finds it.
        if os.path.exists(prefs):
            rc, out, err = sqlite(prefs, "PRAGMA integrity_check;")
            if rc != 0 or out != "ok":
                result["integrity"] += 1
                result["problems"].append("integrity_check: %s %s" % (out, err))
                return result
            found = stored_entries(prefs)
        else:
            found = {HISTORY: []}

        # What the command in flight produces: the same commands, same seed, no kill.
        replay = App(binary, assets, os.path.join(work, "replay.sqlite3"), seed)
        try:
            for cmd in session.history[:-1]:
                replay.ask(cmd)
            before = acknowledged(replay)
            if before != session.acked:
                result["problems"].append("the replay diverged before the last command: %s vs %s" % (before, session.acked))
            if session.history:
                replay.ask(session.history[-1])
            after = acknowledged(replay)
        finally:
            replay.close()

        keys = set(found) | set(session.acked) | set(after)
        result["keys"] = len(keys)
        if changed_keys(session.acked, after):
            # The kill met a command that writes: did it land before, after or inside its writes?
            result["landed"] = ("before" if found == session.acked else "after" if found == after else "inside")
        for k in sorted(keys):
            if found.get(k) != session.acked.get(k) and found.get(k) != after.get(k):
                result["lost"] += 1
                result["problems"].append("%s: found %r, acknowledged %r, in flight %r" % (
                    k, found.get(k), session.acked.get(k), after.get(k)))

        # The app opens the file again as it was left, with no complaint.
        if os.path.exists(prefs):
            again = App(binary, assets, prefs, seed)
            try:
                seen = acknowledged(again)
                errors = [l["text"] for l in again.ask({"cmd": "log"})["lines"] if l["level"] == "error"]
            finally:
                again.close()
            if seen != found:
                result["problems"].append("the app reads %s, sqlite3 read %s" % (seen, found))
            if errors:
                result["problems"].append("reopening logged errors: %s" % errors)
            aside = [f for f in os.listdir(work) if ".damaged-" in f]
            if aside:
                result["problems"].append("the app put the file aside: %s" % aside)
    except Exception as e:  # a broken trial is a failure, never a silent pass
        result["problems"].append("trial failed: %r" % e)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        result["ok"] = not result["problems"]
    return result


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("fovea")
    ap.add_argument("assets")
    ap.add_argument("--trials", type=int, default=int(os.environ.get("FOVEA_KILL_TRIALS", "50")))
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("FOVEA_KILL_JOBS", str(min(4, os.cpu_count() or 1)))))
    ap.add_argument("--seed", type=int, default=int(os.environ.get("FOVEA_KILL_SEED", "1")))
    args = ap.parse_args()
    if shutil.which("sqlite3") is None:
        print("kill safety: the sqlite3 command-line tool is missing", file=sys.stderr)
        return 1

    dump = subprocess.run([args.fovea, "--dump-bank", "--assets", args.assets], capture_output=True, text=True)
    if dump.returncode != 0:
        print("kill safety: --dump-bank failed: " + dump.stderr, file=sys.stderr)
        return 1
    answers = Answers(dump.stdout.splitlines())

    started = time.monotonic()
    seeds = range(args.seed, args.seed + args.trials)
    totals = collections.Counter()
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for r in pool.map(lambda s: trial(args.fovea, args.assets, answers, s), seeds):
            totals["trials"] += 1
            for k in ("acked_writes", "keys", "lost", "integrity", "commands"):
                totals[k] += r.get(k, 0)
            if "landed" in r:
                totals["landed " + r["landed"]] += 1
            if not r["ok"]:
                failed.append(r)
                print("kill safety: seed %d failed:\n  %s" % (r["seed"], "\n  ".join(r["problems"])), file=sys.stderr)
    print("kill safety: %d trials, %d commands, %d acknowledged writes checked (%d key comparisons), "
          "%d writes lost, %d integrity failures, %d failed trials, %.1f s"
          % (totals["trials"], totals["commands"], totals["acked_writes"], totals["keys"], totals["lost"],
             totals["integrity"], len(failed), time.monotonic() - started))
    print("kill safety: kills during a writing command: %d before its writes, %d inside them, %d after them"
          % (totals["landed before"], totals["landed inside"], totals["landed after"]))
    if failed:
        print("replay one with: FOVEA_KILL_SEED=%d FOVEA_KILL_TRIALS=1" % failed[0]["seed"], file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
