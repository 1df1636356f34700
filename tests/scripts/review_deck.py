#!/usr/bin/env python3
"""Round results, the round's review and the spaced review deck, played through
`fovea --automation` as a user plays: taps on what is on screen, the clock moved by the
driver's clock command, the app restarted on the same file between steps.

Usage: review_deck.py FOVEA ASSETS
"""

import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fovea_answers import Answers  # noqa: E402
from fovea_tree import find  # noqa: E402

SCREENS = ["questionsCanvas", "FillTheGapCanvas", "multipleChoicePhotoCanvas", "pairsCanvas"]
PANELS = ["correctAnswerPanel", "wrongAnswerPanel", "correctAnswerPanelFTG", "wrongAnswerPanelFTG",
          "mcpCorrectAnswerPanel", "mcpWrongAnswerPanel", "pCorrectAnswerPanel"]
POPUPS = {"Basics": "PopupBoxBasics", "Basics2": "PopupEyelids", "Lacrimal": "PopupLacrimal"}
DAY = 86400


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)
    print("ok: " + what)


class App:
    def __init__(self, fovea, assets, prefs, days=0):
        self.proc = subprocess.Popen([fovea, "--automation", "--assets", assets, "--prefs", prefs, "--seed", "5"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.ask(cmd="advance", seconds=3.1)
        # The clock's offset belongs to the process: a restart takes the days moved so far again.
        if days:
            self.ask(cmd="clock", days=days)
        self.ask(cmd="advance", seconds=0.1)

    def ask(self, **cmd):
        self.proc.stdin.write(json.dumps(cmd) + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            raise Failure("the app went away at %s" % cmd)
        return json.loads(line)

    def tap(self, target):
        r = self.ask(cmd="tap", target=target)
        if not r.get("ok"):
            raise Failure("tap %s: %s" % (target, r.get("error")))

    def get(self, target):
        r = self.ask(cmd="get", target=target)
        if not r.get("ok"):
            raise Failure("get %s: %s" % (target, r.get("error")))
        return r["object"]

    def tree(self):
        return self.ask(cmd="tree")["tree"]

    def deck(self):
        return {c["question"]: c for c in self.ask(cmd="deck")["deck"]}

    def levels(self):
        return {k: v for k, v in self.ask(cmd="prefs")["prefs"].items() if k.endswith("LVL")}

    def close(self):
        self.ask(cmd="quit")
        self.proc.wait(timeout=20)


class Player:
    """Answers what is on screen; `wrong(question)` says which first tries to miss."""

    def __init__(self, app, answers, wrong):
        self.app, self.answers, self.wrong = app, answers, wrong
        self.asked = []    # question texts in the order first shown
        self.missed = {}   # question text -> the wrong answer given first
        self.tried = set()

    def play_round(self):
        for _ in range(300):
            t = self.app.tree()
            if find(t, "LessonCompleteCanvas")["visible"]:
                return
            screen = next((s for s in SCREENS if find(t, s)["visible"]), None)
            if screen is None:
                raise Failure("no question screen and no results")
            node = find(t, screen)
            panel = next((p for p in PANELS if find(node, p) and find(node, p)["visible"]), None)
            if panel:
                self.app.tap(screen + "/" + panel + "/ContinueButton")
                continue
            self.answer(screen, node)
        raise Failure("the round did not end")

    def answer(self, screen, node):
        if screen in ("questionsCanvas", "multipleChoicePhotoCanvas"):
            pre = "mc" if screen == "questionsCanvas" else "mcp"
            texts = [find(node, "%sAnswer%d" % (pre, i))["text"] for i in (1, 2, 3)]
            if pre == "mc":
                key = find(node, "questionCallObject")["text"]
                right = self.answers.choice(texts, call=key)
            else:
                key = find(node, "mcpImageGO")["image"]
                right = self.answers.choice(texts, image=key)
            first = key not in self.tried
            self.tried.add(key)
            if first:
                self.asked.append(key)
            miss = first and self.wrong(key)
            pick = next(i for i, x in enumerate(texts) if (x != right) == miss)
            if miss:
                self.missed[key] = texts[pick]
            self.app.tap("%s/%sAnswer%d" % (screen, pre, pick + 1))
            self.app.tap(screen + "/CheckButton")
        elif screen == "FillTheGapCanvas":
            labels = [find(node, "ftgAnswer%d" % i)["text"] or "" for i in range(1, 7)]
            key = find(node, "ftgImageGO")["image"]
            wanted = list(self.answers.labels(labels, image=key))
            first = key not in self.tried
            self.tried.add(key)
            if first:
                self.asked.append(key)
            if first and self.wrong(key):
                self.missed[key] = wanted[1]  # what lands on gap 1
                wanted[0], wanted[1] = wanted[1], wanted[0]
            for gap, text in enumerate(wanted, start=1):
                k = labels.index(text)
                self.app.tap("FillTheGapCanvas/ftgAnswer%d" % (k + 1))
                self.app.tap("FillTheGapCanvas/ftgGap%d" % gap)
                labels[k] = ""
            self.app.tap("FillTheGapCanvas/CheckButton")
        else:
            slots = {i: find(node, "pair%d" % i)["text"] for i in range(1, 11) if find(node, "pair%d" % i)["visible"]}
            pairs = self.answers.pairs(slots.values())
            key = find(node, "pQuestionCall")["text"]
            first = key not in self.tried
            self.tried.add(key)
            if first:
                self.asked.append(key)
            if first and self.wrong(key):
                # Two items that make no pair (texts may repeat across pairs): one wrong match.
                matching = set(pairs) | {(y, x) for x, y in pairs}
                a = pairs[0][0]
                d = next(y for y in slots.values() if y != a and (a, y) not in matching)
                self.missed[key] = "1 wrong pair"
                ia = next(i for i, x in slots.items() if x == a)
                idd = next(i for i, x in slots.items() if x == d)
                self.app.tap("pairsCanvas/pair%d" % ia)
                self.app.tap("pairsCanvas/pair%d" % idd)
                self.app.tap("pairsCanvas/pair%d" % idd)  # put it down again
            for a, b in pairs:
                ia = next(i for i, x in slots.items() if x == a)
                ib = next(i for i, x in slots.items() if x == b and i != ia)
                self.app.tap("pairsCanvas/pair%d" % ia)
                self.app.tap("pairsCanvas/pair%d" % ib)
                del slots[ia], slots[ib]


def start_level(app, tag, button="StartButton"):
    # A box left open across a run is open still; a tap on its icon would close it.
    if not app.get(POPUPS[tag])["visible"]:
        app.tap(tag + "/LessonButton")
    app.tap(POPUPS[tag] + "/" + button)


def review_items(app):
    items = find(app.tree(), "RoundReviewItems")["children"]
    return [{c["name"]: c["text"] for c in item["children"]} | {"_name": item["name"]} for item in items]


def main():
    fovea, assets = sys.argv[1], sys.argv[2]
    dump = subprocess.run([fovea, "--dump-bank", "--assets", assets], capture_output=True, text=True, check=True)
    answers = Answers(dump.stdout.splitlines())
    category_of = {}
    for line in dump.stdout.splitlines():
        r = json.loads(line)
        category_of[r["name"]] = r["builder"].split("CreateQuestionPool")[1].split("Lvl")[0]

    with tempfile.TemporaryDirectory(prefix="fovea-review-") as work:
        prefs = os.path.join(work, "prefs.sqlite3")

        # ---- a round with two misses: "4 of 6", the two missed reviewed first ----
        app = App(fovea, assets, prefs)
        start_level(app, "Basics")
        misses = []
        player = Player(app, answers, lambda key: len(misses) < 2 and not misses.append(key))
        player.play_round()
        check(app.get("RoundResultText")["text"] == "4 of 6 right first time", "two misses give 4 of 6 right first time")
        check(not app.get("TestScoreText")["visible"], "a level round shows no test score")
        deck = app.deck()
        check(len(deck) == 2 and all(c["step"] == 0 and abs(c["dueInDays"] - 1) < 0.01 for c in deck.values()),
              "the two misses are in the deck, due in a day")
        app.tap("RoundReviewButton")
        items = review_items(app)
        check(len(items) == 6, "the review lists every question of the round")
        check([i["Verdict"] for i in items] == ["Missed at first"] * 2 + ["Right first time"] * 4,
              "the missed ones come first")
        for item, key in zip(items[:2], misses):
            given = player.missed[key]
            check(given in item["YourAnswer"], "the review gives the first answer %r" % given)
            check(item.get("Explanation") or item.get("RightAnswer"), "the review explains %s" % item["_name"])
        first = app.get("RoundReviewList/ReviewItem1")["rect"]["y"]
        app.ask(cmd="wheel", target="RoundReviewList", y=-20)
        check(app.get("RoundReviewList/ReviewItem1")["rect"]["y"] < first, "the review scrolls")
        app.tap("RoundReviewCanvas/BackButton")
        check(app.get("LessonCompleteCanvas")["visible"], "back leads to the results")
        app.tap("LessonCompleteCanvas/ContinueButton")
        check(app.levels().get("BasicsLVL") == 2, "the level is raised as before")

        # ---- a test: its score; its miss joins the deck ----
        start_level(app, "Basics", "TestButton")
        tmisses = []
        Player(app, answers, lambda key: not tmisses and not tmisses.append(key)).play_round()
        check(app.get("TestScoreText")["text"] == "Test score: 5 of 6" and app.get("TestScoreText")["visible"],
              "a test with one miss scores 5 of 6")
        app.tap("LessonCompleteCanvas/ContinueButton")
        check(len(app.deck()) == 3, "a test's miss enters the deck (3 cards)")

        # ---- nothing due yet: the button says when ----
        check(not app.get("ReviewButton/DueCount")["visible"], "no badge while nothing is due")
        app.tap("ReviewButton")
        message = app.get("reviewNothingDueCanvas/Message")["text"]
        check(message == "Nothing to review now. The next question is due in 24 hours.",
              "nothing due says when: %r" % message)
        app.tap("reviewNothingDueCanvas/OkButton")
        app.close()

        # ---- a day later, after a restart: three due; a review run changes no level ----
        app = App(fovea, assets, prefs, days=1)
        check(len(app.deck()) == 3, "the deck survives a restart")
        check(app.get("ReviewButton/DueCount")["text"] == "3", "the badge shows 3 due")
        levels = app.levels()
        app.tap("ReviewButton")
        # The first card missed again, the others right.
        again = []
        Player(app, answers, lambda key: not again and not again.append(key)).play_round()
        check(app.get("RoundResultText")["text"] == "2 of 3 right first time", "the review run had the 3 due questions")
        app.tap("LessonCompleteCanvas/ContinueButton")
        check(app.levels() == levels, "a review run changes no level")
        steps = sorted((c["step"], round(c["dueInDays"])) for c in app.deck().values())
        check(steps == [(0, 1), (1, 3), (1, 3)], "right answers move on to 3 days, the miss back to 1: %s" % steps)
        check(app.get("ReviewButton/DueCount")["visible"] is False, "nothing due right after the run")

        # ---- the intervals: 1, 3, 7, 21 days, then out ----
        days = 1
        for wait, expected in ((3, [(1, 3), (2, 7), (2, 7)]), (7, [(2, 7), (3, 21), (3, 21)]),
                               (21, [(3, 21)]), (21, [])):
            days += wait
            app.close()
            app = App(fovea, assets, prefs, days=days)
            due = int(app.get("ReviewButton/DueCount")["text"]) if app.get("ReviewButton/DueCount")["visible"] else 0
            app.tap("ReviewButton")
            Player(app, answers, lambda key: False).play_round()
            app.tap("LessonCompleteCanvas/ContinueButton")
            steps = sorted((c["step"], round(c["dueInDays"])) for c in app.deck().values())
            check(steps == expected, "after %d more days (%d due): %s" % (wait, due, steps))
        check(app.levels() == levels, "no review run changed a level")
        app.close()

        # ---- more than ten due across categories: a run of ten, mixed ----
        app = App(fovea, assets, prefs, days=days)
        for tag in ("Basics2", "Lacrimal"):
            start_level(app, tag)
            Player(app, answers, lambda key: True).play_round()
            app.tap("LessonCompleteCanvas/ContinueButton")
        app.close()
        app = App(fovea, assets, prefs, days=days + 1)
        due = int(app.get("ReviewButton/DueCount")["text"])
        check(due > 10, "%d due after two rounds missed throughout" % due)
        before = app.deck()
        app.tap("ReviewButton")
        Player(app, answers, lambda key: False).play_round()
        check(app.get("RoundResultText")["text"] == "10 of 10 right first time", "a review run takes ten of them")
        app.tap("LessonCompleteCanvas/ContinueButton")
        moved = [q for q, c in app.deck().items() if c["step"] != before[q]["step"]]
        check(len(moved) == 10 and len({category_of[q] for q in moved}) == 2,
              "the ten come from both categories: %s" % sorted(moved))

        # ---- delete progress: the deck goes unless kept ----
        for keep in (True, False):
            app.tap("SettingsButton")
            app.tap("DeleteProgressButton")
            if keep:
                app.tap("KeepReviewDeckButton")
            app.tap("ConfirmDeleteButton")
            app.tap("settingsPanel/CloseButton")
            left = len(app.deck())
            check((left > 0) == keep and not app.levels(),
                  "delete progress %s the deck (%d cards left)" % ("keeping" if keep else "with", left))
        app.close()
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as e:
        print("FAILED: %s" % e)
        sys.exit(1)
