// Plays Fovea the way a user does, screen by screen, knowing the right answers from the
// question bank (the desktop build's --dump-bank lines). What it sees comes from the automation
// protocol's "tree"; what it does is a tap on an object, which the caller makes (in the browser:
// a real pointer or touch event at the object's centre on the page).

export function visibleObjects(tree) {
  const out = [];
  const walk = (o, path) => {
    if (!o.visible) return;
    const here = path ? `${path}/${o.name}` : o.name;
    out.push({ path: here, ...o });
    for (const c of o.children || []) walk(c, here);
  };
  walk(tree, '');
  return out;
}

export class Bank {
  constructor(lines) {
    this.byCall = new Map();
    this.byImage = new Map();
    this.pairs = [];
    for (const line of lines) {
      if (!line.trim()) continue;
      const r = JSON.parse(line);
      if (r.call) this.byCall.set(r.call, [...(this.byCall.get(r.call) || []), r]);
      if (r.image) this.byImage.set(r.image, [...(this.byImage.get(r.image) || []), r]);
      if (r.record === 'PairsQuestion') this.pairs.push(r);
    }
  }
}

// One step: looks at the screen and taps what leads on. Returns a word for what it did, or
// 'stuck' with a description when nothing it knows is on the screen.
export async function playStep({ tree, tap, bank }) {
  const all = visibleObjects(tree);
  const first = (name, within) => all.find((o) => o.name === name && (!within || o.path.includes(`/${within}/`)));
  const interactable = (o) => o && o.interactable === true;

  // The topmost continue button: feedback panels and the level-complete screen.
  const continues = all.filter((o) => o.name === 'ContinueButton' && interactable(o));
  if (continues.length) {
    const c = continues[continues.length - 1];
    await tap(c);
    return c.path.includes('LessonCompleteCanvas') ? 'level-complete' : 'continue';
  }

  for (const canvas of ['questionsCanvas', 'multipleChoicePhotoCanvas']) {
    const answers = ['1', '2', '3'].map((n) => all.find((o) => o.path.includes(`${canvas}/`) && /Answer\d$/.test(o.name) && o.name.endsWith(n) && !o.name.startsWith('ftg')));
    if (!answers.every(interactable)) continue;
    let right;
    if (canvas === 'questionsCanvas') {
      const call = first('questionCallObject', canvas);
      const records = (call && bank.byCall.get(call.text)) || [];
      right = answers.find((a) => records.some((r) => r.correctAns === a.text));
    } else {
      const picture = all.find((o) => o.path.includes(`${canvas}/`) && o.image && bank.byImage.has(o.image));
      const records = picture ? bank.byImage.get(picture.image) : [];
      right = answers.find((a) => records.some((r) => r.correctAns === a.text));
    }
    if (!right) return `stuck: no right answer known on ${canvas} (${answers.map((a) => a.text).join(' | ')})`;
    await tap(right);
    const check = all.find((o) => o.path.includes(`${canvas}/`) && o.name === 'CheckButton');
    await tap(check);
    return 'answered';
  }

  const ftgImage = first('ftgImageGO');
  if (ftgImage && first('ftgGap1') && interactable(first('ftgAnswer1') || all.find((o) => /^ftgAnswer\d$/.test(o.name)))) {
    const record = (bank.byImage.get(ftgImage.image) || [])[0];
    if (!record) return `stuck: figure ${ftgImage.image} is not in the bank`;
    const labels = all.filter((o) => /^ftgAnswer\d$/.test(o.name));
    for (let n = 1; n <= 6; n++) {
      const label = labels.find((o) => o.text === record[`ans${n}`]);
      if (!label) return `stuck: no label "${record[`ans${n}`]}" on the figure screen`;
      await tap(label);
      await tap(first(`ftgGap${n}`));
    }
    await tap(all.find((o) => o.path.includes('FillTheGapCanvas/') && o.name === 'CheckButton'));
    return 'answered';
  }

  const pairButtons = all.filter((o) => o.path.includes('pairsCanvas/') && interactable(o) && o.text && o.name !== 'CheckButton');
  if (pairButtons.length) {
    const records = bank.pairs;
    const texts = new Set(pairButtons.map((o) => o.text));
    // Matched pairs leave the screen: the question is the one holding every item still shown.
    const record = records.find((r) => {
      const items = new Set();
      for (let k = 1; k <= 2 * r.pairNumber; k++) items.add(r[`pair${k}`]);
      return [...texts].every((t) => items.has(t));
    });
    if (!record) return 'stuck: these pairs are not in the bank';
    const open = pairButtons;
    for (let k = 1; k <= record.pairNumber; k++) {
      const a = open.find((o) => o.text === record[`pair${2 * k - 1}`]);
      const b = open.find((o) => o.text === record[`pair${2 * k}`] && o !== a);
      if (a && b) {
        await tap(a);
        await tap(b);
        return 'paired';
      }
    }
    return 'stuck: no open pair';
  }
  return `stuck: on ${all.filter((o) => o.name.endsWith('Canvas')).map((o) => o.name).join(', ')}`;
}
