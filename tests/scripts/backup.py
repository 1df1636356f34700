#!/usr/bin/env python3
"""Backup and restore through `fovea --automation` as a user would: progress made by playing and
by the settings, exported with the settings' button (the driver's export), imported into a fresh
store as a file dropped on the window (the driver's import), and files that must change nothing.

Usage: backup.py FOVEA ASSETS
"""

import json
import os
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from fovea_answers import Answers  # noqa: E402
from review_deck import App, Failure, Player, check, find, start_level  # noqa: E402


def progress(app):
    """Everything a progress file carries, as the driver reads it from the store."""
    prefs = app.ask(cmd="prefs")["prefs"]
    history = app.ask(cmd="history")
    return {
        "prefs": prefs,
        "deck": sorted((c["question"], c["step"], c["due"]) for c in app.ask(cmd="deck")["deck"]),
        "entries": history["entries"],
        "folded": history["folded"],
    }


def on_screen(app):
    """What the user sees of that progress: the map's levels, the settings, the review badge."""
    tree = app.tree()
    badge = find(tree, "DueCount")
    return {
        "levels": [find(tree, "circlyText" + tag)["text"] for tag in ("Basics", "Basics2", "Lacrimal")],
        "textSize": find(tree, "TextSizeLabel")["text"],
        "theme": find(tree, "ThemeButton")["text"],
        "due": badge["text"] if badge["visible"] else None,
    }


def progress_page(app):
    """The progress page's overall figures, opened from the map's header and closed again."""
    app.tap("ProgressButton")
    figures = {name: app.get("ProgressCanvas/%s/Value" % name)["text"] for name in ("SeenFigure", "AccuracyFigure", "DeckFigure")}
    app.tap("ProgressHeader/CloseButton")
    return figures


def main():
    fovea, assets = sys.argv[1], sys.argv[2]
    dump = subprocess.run([fovea, "--dump-bank", "--assets", assets], capture_output=True, text=True, check=True)
    answers = Answers(dump.stdout.splitlines())

    with tempfile.TemporaryDirectory(prefix="fovea-backup-") as work:
        # The documents folder comes from user-dirs.dirs and does not exist yet.
        home = os.path.join(work, "home")
        config = os.path.join(work, "config")
        os.makedirs(home)
        os.makedirs(config)
        with open(os.path.join(config, "user-dirs.dirs"), "w") as f:
            f.write('# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR="$HOME/Papers"\n')
        os.environ["HOME"] = home
        os.environ["XDG_CONFIG_HOME"] = config
        documents = os.path.join(home, "Papers")

        # ---- progress made as a user makes it ----
        first = os.path.join(work, "first.sqlite3")
        app = App(fovea, assets, first)
        start_level(app, "Basics")
        tree = app.tree()
        screen = next(s for s in ("questionsCanvas", "FillTheGapCanvas", "multipleChoicePhotoCanvas", "pairsCanvas")
                      if find(tree, s)["visible"])
        app.tap(screen + "/MarkFavoriteButton")
        misses = []
        Player(app, answers, lambda key: len(misses) < 2 and not misses.append(key)).play_round()
        app.tap("LessonCompleteCanvas/ContinueButton")
        app.tap("SettingsButton")
        app.tap("ThemeButton")
        app.tap("ThemeButton")  # as the system, light, dark
        app.tap("settingsPanel/CloseButton")
        app.close()
        # The text size as the slider stores it (the driver cannot drag it, and an arrow key
        # steps it by less than one size).
        db = sqlite3.connect(first)
        db.execute("INSERT INTO prefs(key, value) VALUES('TextSize', 150)")
        db.commit()
        db.close()
        app = App(fovea, assets, first, days=1)  # the two misses are due
        made = progress(app)
        seen = on_screen(app)
        check(made["prefs"].get("BasicsLVL") == 2 and len(made["deck"]) == 2 and len(made["entries"]) == 8,
              "a round with two misses: level 2, two cards, eight answers")
        check(seen["theme"] == "Theme: dark" and seen["textSize"] == "Text size: 150%" and seen["due"] == "2",
              "the settings and the badge show it: %s" % seen)

        figures = progress_page(app)
        check(figures == {"SeenFigure": "6", "AccuracyFigure": "67%", "DeckFigure": "2"},
              "the progress page after the round: 6 seen, 4 of 6 right first time, 2 in review: %s" % figures)

        exported = app.ask(cmd="export")
        check(exported.get("ok"), "the export button saves the file: %s" % exported)
        path = exported["path"]
        check(os.path.dirname(path) == documents and os.path.basename(path).startswith("fovea-progress-") and
              path.endswith(".json") and os.path.isfile(path),
              "it is fovea-progress-<date>.json in the documents folder, made for it: %s" % path)
        check(exported["message"] == "Progress saved to %s." % path and app.get("backupNotice")["text"] == exported["message"],
              "the notice says where")
        app.close()
        with open(path) as f:
            doc = json.load(f)
        check(doc["format"] == "fovea-progress" and doc["version"] == 1, "the file names its format and version")

        # ---- a fresh store: the import shows the same progress at once ----
        fresh = os.path.join(work, "fresh.sqlite3")
        app = App(fovea, assets, fresh, days=1)
        before = on_screen(app)
        check(before["levels"] != seen["levels"] or before["theme"] != seen["theme"], "the fresh store starts elsewhere")
        r = app.ask(cmd="import", path=path)
        check(r.get("ok") and r["message"].startswith("Progress imported:"), "the dropped file imports: %s" % r)
        app.ask(cmd="advance", seconds=0.2)
        check(progress(app) == made, "levels, favourites, deck, history and settings are the exported ones")
        check(on_screen(app) == seen, "the map, the settings and the badge show them at once: %s" % on_screen(app))
        check(progress_page(app) == figures, "and the progress page counts the imported history")
        app.close()
        app = App(fovea, assets, fresh, days=1)
        check(progress(app) == made and on_screen(app) == seen, "and after a restart")
        app.close()

        # ---- the command line: --export and --import give the same file back ----
        cli_file = os.path.join(work, "cli.json")
        out = subprocess.run([fovea, "--prefs", fresh, "--assets", assets, "--export", cli_file],
                             capture_output=True, text=True)
        check(out.returncode == 0 and "Progress exported to " + cli_file in out.stdout, "--export writes the file")
        third = os.path.join(work, "third.sqlite3")
        out = subprocess.run([fovea, "--prefs", third, "--assets", assets, "--import", cli_file],
                             capture_output=True, text=True)
        check(out.returncode == 0 and out.stdout.startswith("Progress imported:"), "--import takes it: %s" % out.stdout)
        app = App(fovea, assets, third)
        check(progress(app) == made, "the command line's round trip keeps everything")
        app.close()

        # ---- files that must change nothing, each with its reason ----
        question = doc["reviewDeck"][0]["question"]

        def changed(**parts):
            d = json.loads(json.dumps(doc))
            for k, v in parts.items():
                d[k] = v
            return json.dumps(d)

        text = json.dumps(doc)
        cases = [
            ("damaged", text.replace('"levels"', '"levels" ]', 1), "This is not a Fovea progress file."),
            ("truncated", text[: len(text) // 2], "This is not a Fovea progress file."),
            ("foreign", json.dumps({"format": "anki-deck", "version": 1}), "This is not a Fovea progress file."),
            ("empty", "", "This is not a Fovea progress file."),
            ("future version", changed(version=2), "made by a newer Fovea (format version 2)"),
            ("level out of range", changed(levels={"BasicsLVL": 7}), "the level BasicsLVL is out of range"),
            ("unknown category", changed(levels={"CardiologyLVL": 2}), "unknown category \"CardiologyLVL\""),
            ("unknown favourite", changed(favorites=["zzz99"]), "names an unknown question \"zzz99\""),
            ("deck step out of range", changed(reviewDeck=[{"question": question, "step": 9, "due": 0}]),
             "review card 1's step is out of range"),
            ("text size not a step", changed(settings={"TextSize": 130}), "the setting TextSize is not one of its values"),
            ("theme out of range", changed(settings={"Theme": 5}), "the setting Theme is out of range"),
            ("history run unknown", changed(history={"entries": [dict(doc["history"]["entries"][0], run="exam")],
                                                     "folded": []}), "answer 1's kind of run is unknown"),
            ("too large", " " * (16 * 1024 * 1024 + 1), "This is not a Fovea progress file."),
        ]
        app = App(fovea, assets, fresh, days=1)
        for name, body, why in cases:
            bad = os.path.join(work, "bad.json")
            with open(bad, "w") as f:
                f.write(body)
            r = app.ask(cmd="import", path=bad)
            notice = app.get("backupNotice")
            check(not r.get("ok") and why in r.get("error", "") and r["error"].endswith("Nothing was changed.")
                  and notice["visible"] and notice["text"] == r["error"],
                  "%s: refused with one message (%r)" % (name, r.get("error")))
            check(progress(app) == made and on_screen(app) == seen, "%s: nothing changed" % name)
        r = app.ask(cmd="import", path=os.path.join(work, "missing.json"))
        check(not r.get("ok") and "cannot be found" in r.get("error", ""), "a missing file says so")
        app.close()
    print("backup: all checks passed")


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("FAILED: %s" % e)
        sys.exit(1)
