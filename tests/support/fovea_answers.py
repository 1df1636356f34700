"""The right answers of what a Fovea screen shows, from the question bank (the lines of
`fovea --dump-bank`). The scripts that play the app by the automation protocol share it."""

import json


class Answers:
    def __init__(self, dump_lines):
        self.mc = {}
        self.photo_by_image, self.photo_by_answers = {}, {}
        self.ftg_by_image, self.ftg_by_labels = {}, {}
        self.pairs_by_items = {}
        for line in dump_lines:
            if not line.strip():
                continue
            r = json.loads(line)
            kind = r["record"]
            if kind == "MultipleChoiceQuestion":
                self.mc[r["call"]] = r["correctAns"]
                self.photo_by_answers.setdefault(frozenset((r["correctAns"], r["falseAns1"], r["falseAns2"])), r["correctAns"])
            elif kind == "MultipleChoicePhotoQuestion":
                if r["image"]:
                    self.photo_by_image[r["image"]] = r["correctAns"]
                self.photo_by_answers[frozenset((r["correctAns"], r["falseAns1"], r["falseAns2"]))] = r["correctAns"]
            elif kind == "FillTheGapQuestion":
                answers = [r["ans%d" % i] for i in range(1, 7)]
                if r["image"]:
                    self.ftg_by_image[r["image"]] = answers
                # Figures still being drawn load as no image; the six labels name the question too.
                self.ftg_by_labels[tuple(sorted(answers))] = answers
            else:
                items = [r["pair%d" % i] for i in range(1, 2 * r["pairNumber"] + 1)]
                self.pairs_by_items[tuple(sorted(items))] = [(items[i], items[i + 1]) for i in range(0, len(items), 2)]

    def choice(self, texts, call=None, image=None):
        """The right one of the three answers shown: by the question's call (multiple choice),
        by its picture (photo question), else by the three answers themselves. None if unknown."""
        if call is not None and call in self.mc:
            return self.mc[call]
        if image and image in self.photo_by_image:
            return self.photo_by_image[image]
        return self.photo_by_answers.get(frozenset(texts))

    def labels(self, shown, image=None):
        """The six labels of a figure in gap order (gap 1 first), by its picture or its labels."""
        return self.ftg_by_image.get(image) or self.ftg_by_labels.get(tuple(sorted(t for t in shown if t)))

    def pairs(self, items):
        """The matching pairs of the items shown, as (first, second) tuples, or None."""
        return self.pairs_by_items.get(tuple(sorted(t for t in items if t)))
