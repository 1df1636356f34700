#!/usr/bin/env bash
# Drives `fovea --automation` through every screen and writes one PNG per screen state.
#
#   tools/screenshots.sh [BUILD_DIR] [OUT_DIR]     (defaults: build, BUILD_DIR/screenshots)
#
# FOVEA_SHOTS_TEXT_SIZE (100..200), FOVEA_SHOTS_THEME (light or dark) and FOVEA_SHOTS_SCREEN
# (WxH, the screen the canvas takes the shape of, e.g. 360x800) draw the tour with those settings.
#
# The script finds controls by their names (the name contract of the screens). A step whose
# controls do not exist yet, or that the app does not let it take, is skipped and listed at
# the end. Runs headless: SDL's offscreen video driver and the software renderer.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
out=${2:-$build/screenshots}
bin=$build/fovea
[ -x "$bin" ] || { echo "screenshots: $bin not found (build first)" >&2; exit 1; }
mkdir -p "$out"
rm -f "$out"/*.png
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

exec python3 - "$bin" "$out" "$here/tests/support" <<'PY'
import json, os, sqlite3, subprocess, sys, tempfile

BIN, OUT = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from fovea_answers import Answers
TMP = tempfile.mkdtemp(prefix="fovea-shots-")
# The display settings of the tour, stored as the settings panel stores them.
DISPLAY = {}
if os.environ.get("FOVEA_SHOTS_TEXT_SIZE"):
    DISPLAY["TextSize"] = int(os.environ["FOVEA_SHOTS_TEXT_SIZE"])
if os.environ.get("FOVEA_SHOTS_THEME"):
    DISPLAY["Theme"] = {"system": 0, "light": 1, "dark": 2}[os.environ["FOVEA_SHOTS_THEME"]]
SCREEN = [float(v) for v in os.environ["FOVEA_SHOTS_SCREEN"].split("x")] if os.environ.get("FOVEA_SHOTS_SCREEN") else None
written, skipped = [], []

# The question content, to know the right answers of what is on screen.
ANSWERS = Answers(subprocess.run([BIN, "--dump-bank"], capture_output=True, text=True).stdout.splitlines())


class Stop(Exception):
    pass


class App:
    def __init__(self, prefs):
        self.p = subprocess.Popen([BIN, "--automation", "--prefs", prefs, "--seed", "3"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
        if SCREEN:
            self.ask(cmd="resize", width=SCREEN[0], height=SCREEN[1])

    def ask(self, **cmd):
        self.p.stdin.write(json.dumps(cmd) + "\n")
        self.p.stdin.flush()
        line = self.p.stdout.readline()
        if not line:
            raise Stop("the app stopped")
        return json.loads(line)

    def close(self):
        try:
            self.ask(cmd="quit")
        except Exception:
            pass
        self.p.wait(timeout=10)

    def tree(self):
        return self.ask(cmd="tree")["tree"]

    def advance(self, s):
        self.ask(cmd="advance", seconds=s)

    def shot(self, name):
        r = self.ask(cmd="screenshot", file=os.path.join(OUT, name + ".png"))
        if not r.get("ok"):
            raise Stop("screenshot failed: " + r.get("error", "?"))
        written.append(name)

    # ---- finding things ----
    def nodes(self, node=None, visible_only=True):
        node = node or self.tree()
        out = []

        def walk(n, path):
            if visible_only and not n["visible"]:
                return
            out.append((n, path))
            for c in n["children"]:
                walk(c, path + [n])
        walk(node, [])
        return out

    def find(self, name, tree=None):
        """A target path for the first visible object called `name`, or None."""
        root = tree or self.tree()
        for n, ancestors in self.nodes(root):
            if n["name"] != name:
                continue
            chain = [a["name"] for a in ancestors[1:]] + [name]
            for k in range(1, len(chain) + 1):
                path = "/".join(chain[-k:])
                if resolve(root, path) is n:
                    return path
        return None

    def visible(self, name):
        return self.find(name) is not None

    def tap(self, target):
        r = self.ask(cmd="tap", target=target)
        if r.get("ok", False):
            return True
        # With large text a control can lie below the fold of its scrolled screen: scroll to it
        # as a user would, and tap again.
        if "covered" not in r.get("error", ""):
            return False
        body = self.find("QuestionBody") or self.find("SettingsRows")
        if not body:
            return False
        for direction in (-1, 1):
            for _ in range(12):
                self.ask(cmd="wheel", target=body, y=direction * 2)
                r = self.ask(cmd="tap", target=target)
                if r.get("ok", False):
                    return True
                if "covered" not in r.get("error", ""):
                    return False
        return False

    def tap_visible(self, name):
        t = self.find(name)
        return t is not None and self.tap(t)

    def text(self, target):
        r = self.ask(cmd="get", target=target)
        return r["object"]["text"] if r.get("ok") else None


def resolve(root, path):
    at = root
    for step in path.split("/"):
        at = first_named(at, step)
        if at is None:
            return None
    return at


def first_named(node, name):
    for c in node["children"]:
        if c["name"] == name:
            return c
        f = first_named(c, name)
        if f:
            return f
    return None


def step(name, fn):
    try:
        ok = fn()
        if ok is False:
            skipped.append(name)
    except Stop as e:
        skipped.append(f"{name} ({e})")


def need(app, *names):
    for n in names:
        if not app.visible(n):
            raise Stop(f"no visible {n}")


# ---- answering ----
def screen_kind(app):
    for canvas, kind in (("questionsCanvas", "mc"), ("multipleChoicePhotoCanvas", "photo"),
                         ("FillTheGapCanvas", "ftg"), ("pairsCanvas", "pairs")):
        if app.visible(canvas):
            return kind
    return None


def texts_of(app, names):
    tree = app.tree()
    out = {}
    for n in names:
        t = app.find(n, tree)
        if t:
            out[n] = resolve(tree, t)["text"]
    return out


def choose(app, kind, right):
    """Makes a choice (right or wrong) without checking it."""
    if kind in ("mc", "photo"):
        prefix = "mcAnswer" if kind == "mc" else "mcpAnswer"
        shown = texts_of(app, [f"{prefix}{i}" for i in (1, 2, 3)])
        correct = ANSWERS.choice(list(shown.values()))
        if correct is None:
            raise Stop(f"no record matches the {kind} question on screen")
        for name, t in shown.items():
            if (t == correct) == right:
                return app.tap_visible(name)
        raise Stop("no answer to choose")
    if kind == "ftg":
        shown = texts_of(app, [f"ftgAnswer{i}" for i in range(1, 7)])
        order = ANSWERS.labels(list(shown.values()))
        if order is None:
            raise Stop("no record matches the ftg question on screen")
        order = list(order)
        if not right:
            order[0], order[1] = order[1], order[0]
        used = set()
        for gap, want in enumerate(order, 1):
            label = next(n for n, t in shown.items() if t == want and n not in used)
            used.add(label)
            if not (app.tap_visible(label) and app.tap_visible(f"ftgGap{gap}")):
                raise Stop("cannot place a label on a gap")
        return True
    raise Stop("no choice on this screen")


def solve_pairs(app, r=None, stop_after=None):
    """Matches the pairs of the question on screen; returns them."""
    if r is None:
        r = ANSWERS.pairs(texts_of(app, [f"pair{i}" for i in range(1, 11)]).values())
        if r is None:
            raise Stop("no record matches the pairs question on screen")
    done = 0
    for first, second in r:
        if stop_after is not None and done >= stop_after:
            break
        shown = texts_of(app, [f"pair{i}" for i in range(1, 11)])
        a = next((n for n, t in shown.items() if t == first), None)
        b = next((n for n, t in shown.items() if t == second and n != a), None)
        if a and b:
            app.tap_visible(a)
            app.tap_visible(b)
            done += 1
    return r


def answer_right(app):
    kind = screen_kind(app)
    if kind is None:
        raise Stop("no question screen is visible")
    if kind == "pairs":
        solve_pairs(app)
    else:
        choose(app, kind, True)
        if not app.tap_visible("CheckButton"):
            raise Stop("cannot check the answer")
    return kind


def continue_(app):
    if not app.tap_visible("ContinueButton"):
        raise Stop("no continue button")


def play_level(app):
    """Answers every question right until the level-complete screen shows."""
    for _ in range(40):
        if app.visible("LessonCompleteCanvas"):
            return
        answer_right(app)
        continue_(app)
    raise Stop("the level did not complete")


OTHER_TAGS = ["Orbit", "Lacrimal", "Conjunctiva", "Cornea", "Episclera", "Lens", "Glaucoma"]


def open_popup(app, tag, popup):
    if app.visible(popup):
        return
    r = app.ask(cmd="tap", target=f"{tag}/LessonButton")
    if not r.get("ok") and "covered" in r.get("error", ""):
        # An open box lies over the icon: open another box first, which closes it.
        for other in OTHER_TAGS:
            if other != tag and app.tap(f"{other}/LessonButton"):
                break
        r = app.ask(cmd="tap", target=f"{tag}/LessonButton")
    if not r.get("ok"):
        raise Stop(r.get("error", f"cannot open {popup}"))


def start_run(app, popup):
    tag = {"PopupBoxBasics": "Basics", "PopupEyelids": "Basics2"}[popup]
    open_popup(app, tag, popup)
    r = app.ask(cmd="tap", target=f"{popup}/StartButton")
    if not r.get("ok"):
        raise Stop(r.get("error", f"cannot start a run from {popup}"))


# ---- the tour ----
def make_prefs(name, levels):
    path = os.path.join(TMP, name + ".sqlite3")
    App(path).close()  # the app creates the store
    db = sqlite3.connect(path)
    for k, v in {**levels, **DISPLAY}.items():
        db.execute("INSERT OR REPLACE INTO prefs(key, value) VALUES (?, ?)", (k, v))
    db.commit()
    db.close()
    return path


def tour_fresh():
    app = App(make_prefs("fresh", {}))
    try:
        if app.ask(cmd="screenshot", file=os.devnull).get("error", "").startswith("unknown command"):
            print("screenshots: this fovea has no screenshot command (built without SDL?)", file=sys.stderr)
            sys.exit(1)
        step("splash", lambda: (need(app, "splashScreenCanvas"), app.shot("01-splash")))
        app.advance(3.5)
        step("lesson map, fresh progress", lambda: (need(app, "lessonsCanvas"), app.shot("02-lesson-map-fresh")))
        def settings():
            if not app.tap_visible("SettingsButton"):
                raise Stop("cannot tap SettingsButton")
            need(app, "settingsPanel")
            app.shot("20-settings")
            app.tap("settingsPanel/CloseButton") or app.tap_visible("SettingsButton")
        step("settings", settings)

        def popup1():
            if not app.tap("Basics/LessonButton"):
                raise Stop("cannot tap Basics/LessonButton")
            need(app, "PopupBoxBasics")
            app.shot("03-popup-level1")
        step("pop-up box at level 1", popup1)

        def test_notice():
            if not app.tap("PopupBoxBasics/TestButton"):
                raise Stop("cannot tap the test button")
            need(app, "testWarningAboveLevelCanvas")
            app.shot("30-notice-test-at-level1")
            app.tap_visible("OkButton") or app.tap_visible("CloseButton")
        step("notice: test at level 1", test_notice)

        def no_favourites():
            app.tap("Basics/LessonButton") if not app.visible("PopupBoxBasics") else None
            if not app.tap("PopupBoxBasics/FavoritesButton"):
                raise Stop("cannot tap the favourites button")
            need(app, "FavoriteNoAddedQuestionsCanvas")
            app.shot("31-notice-no-favourites")
            app.tap_visible("OkButton") or app.tap_visible("CloseButton")
        step("notice: no favourites", no_favourites)

        # Basics level 1 holds text and fill-the-gap questions; Eyelids level 1 photo and pairs.
        seen = {}
        def tour_questions(popup):
            if app.visible("LessonCompleteCanvas"):
                continue_(app)
            start_run(app, popup)
            for _ in range(40):
                if app.visible("LessonCompleteCanvas"):
                    return
                kind = screen_kind(app)
                if kind is None:
                    raise Stop("no question screen")
                n = seen.get(kind, 0)
                seen[kind] = n + 1
                if n == 0:
                    app.shot(f"10-{kind}-before")
                    if kind == "pairs":
                        r = solve_pairs(app, stop_after=1)
                        shown = texts_of(app, [f"pair{i}" for i in range(1, 11)])
                        app.tap_visible(next(iter(shown)))  # one item picked up
                        app.shot("11-pairs-chosen")
                        app.tap_visible(next(iter(shown)))  # dropped again
                        # Two items of different pairs: the miss shows on both for a moment.
                        left = [(n, t) for n, t in shown.items()]
                        partner = {x: y for p in r for x, y in (p, p[::-1])}
                        a = left[0]
                        other = next((n for n, t in left[1:] if t != partner.get(a[1]) and t != a[1]), None)
                        if other and app.tap_visible(a[0]) and app.tap_visible(other):
                            app.advance(0.05)
                            app.shot("11-pairs-mismatch")
                            app.advance(1.0)
                            app.tap_visible(other)  # the pick-up moved there: drop it
                        solve_pairs(app, r)
                        app.shot("12-pairs-right")
                        continue_(app)
                        continue
                    if "32-notice-added-to-favourites" not in written and app.tap_visible("MarkFavoriteButton"):
                        if app.visible("addedToFavoritesText"):
                            app.shot("32-notice-added-to-favourites")
                        app.advance(1.5)
                    if kind == "ftg" and app.tap_visible("ftgImageGO"):
                        if app.visible("imageViewer"):
                            z = app.find("zoomImage")
                            if z:
                                app.ask(cmd="wheel", target=z, y=6)
                            app.shot("40-viewer-zoomed")
                            app.tap("imageViewer/CloseButton")
                    app.shot(f"10-{kind}-check-not-ready")  # nothing chosen or placed yet
                    choose(app, kind, False)
                    app.shot(f"11-{kind}-chosen")
                    app.tap_visible("CheckButton")
                    app.shot(f"13-{kind}-wrong")
                    continue_(app)
                    # With an answer checked, leaving asks first.
                    if "33-notice-leave-level" not in written and app.tap_visible("XButton"):
                        if app.visible("LeaveLevelCanvas"):
                            app.shot("33-notice-leave-level")
                            app.tap_visible("StayButton")
                    continue
                if n == 1 and kind != "pairs":
                    choose(app, kind, True)
                    app.tap_visible("CheckButton")
                    app.shot(f"12-{kind}-right")
                    continue_(app)
                    continue
                answer_right(app)
                continue_(app)
            raise Stop("the level did not complete")

        step("question screens of Basics level 1", lambda: tour_questions("PopupBoxBasics"))
        def level_complete():
            need(app, "LessonCompleteCanvas")
            app.shot("14-level-complete")
            if not app.tap("RoundReviewButton"):
                raise Stop("cannot tap RoundReviewButton")
            need(app, "RoundReviewCanvas")
            app.shot("16-round-review")
            app.ask(cmd="wheel", target="RoundReviewList", y=-12)
            app.advance(0.2)
            app.shot("17-round-review-scrolled")
            app.tap("RoundReviewCanvas/BackButton")
            need(app, "LessonCompleteCanvas")
            continue_(app)
        step("level complete and the round's review", level_complete)

        def review_deck():
            if not app.tap("ReviewButton"):
                raise Stop("cannot tap ReviewButton")
            need(app, "reviewNothingDueCanvas")
            app.shot("34-notice-nothing-due")
            app.tap("reviewNothingDueCanvas/OkButton")
            app.ask(cmd="clock", days=1)
            app.advance(0.2)
            app.shot("21-lesson-map-review-due")
            app.ask(cmd="clock", days=-1)
            app.advance(0.2)
            if app.tap_visible("SettingsButton") and app.tap("DeleteProgressButton"):
                app.tap("KeepReviewDeckButton")
                app.shot("22-delete-progress-keep-deck")
                app.tap("CancelButton")
                app.tap("settingsPanel/CloseButton") or app.tap_visible("SettingsButton")
        step("review deck: nothing due, due a day later, delete progress", review_deck)
        step("question screens of Eyelids level 1", lambda: tour_questions("PopupEyelids"))
        def progress():
            if app.visible("LessonCompleteCanvas"):
                continue_(app)
            if not app.tap_visible("ProgressButton"):
                raise Stop("cannot tap ProgressButton")
            need(app, "ProgressCanvas")
            app.shot("21-progress")
            app.ask(cmd="wheel", target="ProgressList", y=-12)
            app.shot("22-progress-scrolled")
            app.tap("ProgressHeader/CloseButton")
        step("progress page after two levels", progress)
        for kind in ("mc", "photo", "ftg", "pairs"):
            if kind not in seen:
                skipped.append(f"{kind} question (not met in the levels played)")
    finally:
        app.close()


def tour_mixed():
    levels = {"BasicsLVL": 5, "Basics2LVL": 6, "LacrimalLVL": 3, "OrbitLVL": 6, "ConjunctivaLVL": 2,
              "CorneaLVL": 4, "EpiscleraLVL": 6, "LensLVL": 2}
    app = App(make_prefs("mixed", levels))
    try:
        app.advance(3.5)
        step("lesson map, mixed levels and crowns", lambda: (need(app, "lessonsCanvas"), app.shot("04-lesson-map-mixed")))

        def popup6():
            open_popup(app, "Basics2", "PopupEyelids")
            app.shot("05-popup-level6")
        step("pop-up box at level 6", popup6)

        def category_complete():
            start_run(app, "PopupBoxBasics")
            play_level(app)
            continue_(app)
            app.advance(1.0)
            need(app, "categoryCompletedCanvas")
            app.shot("15-category-complete")
        step("category complete", category_complete)
    finally:
        app.close()


tour_fresh()
tour_mixed()
for name in ("noInternetCanvas", "adFailedToLoadCanvas"):
    skipped.append(f"notice {name} (the driver cannot make it appear)")
print(f"screenshots: {len(written)} written to {OUT}")
for w in written:
    print("  " + w + ".png")
if skipped:
    print("skipped:")
    for s in skipped:
        print("  " + s)
PY
