// Fovea in a real browser engine at phone size, driven by puppeteer-core: Debian's chromium over
// the DevTools protocol or Debian's firefox-esr over WebDriver BiDi. Taps are real touch and
// mouse events at the centres of objects as the page's automation bridge places them:
//
//   node browser_test.mjs --browser chromium|firefox --drawing webgl|software [--pass full|drawing]
//                         --site BUILD_WEB --bank BANK_LINES --npm NODE_MODULES_PARENT --out OUT_DIR
//
// The app draws through WebGL where the browser offers it and through a 2D canvas where not
// (--drawing picks which, and the test checks that it is so; Firefox draws through WebGL only
// with a display, so that run needs one, e.g. under xvfb-run). Every pass loads the app at
// device pixel ratios 1, 2 and 3 and compares each first picture with the app's own drawing of
// the same state, then changes the ratio and turns the phone on the running page. The full pass
// (the default) also plays a level to the end, reloads and finds the level raised, checks the
// persistent-storage request and its line in the settings, marks a favourite and finds it after
// a restart of the browser on the same profile, finds a level stored by a second tab on the
// first tab's map, opens the credits page in a new tab, quits back to the map, checks the page
// fetch and the connectivity check, reads the map, the settings and a question through the
// page's screen-reader layer and plays a level with the keyboard alone, and loads the app and its
// privacy page with the server stopped and the network off (from the service worker), there
// opening a category never opened online and finding its picture drawn. Screenshots and timings
// (figures.json) go to OUT_DIR.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { startServer } from './server.mjs';
import { Bank, playStep, visibleObjects } from './player.mjs';
import { compareWithApp, decodePng } from './picture.mjs';

const args = Object.fromEntries(process.argv.slice(2).reduce((acc, a, i, all) => {
  if (a.startsWith('--')) acc.push([a.slice(2), all[i + 1]]);
  return acc;
}, []));
for (const k of ['browser', 'drawing', 'site', 'bank', 'npm', 'out']) if (!args[k]) throw new Error(`missing --${k}`);
const engine = args.browser;
const drawing = args.drawing;
const pass = args.pass || 'full';
if (engine !== 'chromium' && engine !== 'firefox') throw new Error(`--browser is chromium or firefox, not ${engine}`);
if (drawing !== 'webgl' && drawing !== 'software') throw new Error(`--drawing is webgl or software, not ${drawing}`);
if (pass !== 'full' && pass !== 'drawing') throw new Error(`--pass is full or drawing, not ${pass}`);
const requireModule = createRequire(path.join(path.resolve(args.npm), 'package.json'));
const puppeteer = requireModule('puppeteer-core');
const { PNG } = requireModule('pngjs');

const site = path.resolve(args.site);
const out = path.resolve(args.out);
fs.mkdirSync(out, { recursive: true });
const bank = new Bank(fs.readFileSync(args.bank, 'utf8').split('\n'));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), `fovea-${engine}-profile-`));
const figures = { engine, drawing, pass };
let failures = 0;
let browser = null;
let passes = 0;

function check(ok, what, detail = '') {
  if (ok) {
    passes++;
    console.log(`ok: ${what}`);
  } else {
    failures++;
    console.log(`FAILED: ${what}${detail ? ` (${detail})` : ''}`);
  }
  return ok;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function onPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const p = path.join(dir, name);
    if (fs.existsSync(p)) return p;
  }
  throw new Error(`${name} is not on PATH`);
}

const PHONE = { width: 390, height: 844 };
const SMALL_PHONE = { width: 360, height: 800 };
const viewport = (size, ratio) => ({ ...size, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });

// Nothing leaves this machine: Chromium resolves no name but the loopback; Firefox sends every
// request that is not for the loopback to a proxy port where nothing listens. The phone's
// viewport is set on the first page by firstPage(), before anything loads (a change of the
// touch emulation reloads the page).
async function launch() {
  if (engine === 'chromium') {
    const flags = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
      // Without a GPU, WebGL is SwiftShader's, which Chromium now wants asked for by name.
      drawing === 'webgl' ? '--enable-unsafe-swiftshader' : '--disable-webgl'];
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    return puppeteer.launch({
      executablePath: onPath('chromium'), headless: true, userDataDir: profile, args: flags, defaultViewport: null,
    });
  }
  if (drawing === 'webgl' && !process.env.DISPLAY) throw new Error('Firefox draws through WebGL only with a display (run under xvfb-run)');
  return puppeteer.launch({
    browser: 'firefox', executablePath: onPath('firefox-esr'), headless: drawing === 'software', userDataDir: profile,
    defaultViewport: null,
    extraPrefsFirefox: {
      'network.proxy.type': 1,
      'network.proxy.http': '127.0.0.1', 'network.proxy.http_port': 9,
      'network.proxy.ssl': '127.0.0.1', 'network.proxy.ssl_port': 9,
      'network.proxy.allow_hijacking_localhost': false,
      'network.dns.disablePrefetch': true,
      'network.trr.mode': 5,
      'network.captive-portal-service.enabled': false,
      'network.connectivity-service.enabled': false,
      // Desktop Firefox only delivers touch events where it finds a touch screen.
      'dom.w3c_touch_events.enabled': 1,
      // The persistent-storage prompt, answered as a user who allows it.
      'dom.storageManager.prompt.testing': true,
      'dom.storageManager.prompt.testing.allow': true,
      'webgl.disabled': drawing === 'software',
    },
  });
}

const errors = [];
const appLog = [];
// The app's log lines since the last call, kept for the final check.
async function drainLog(page) {
  const lines = (await automation(page, { cmd: 'log' })).lines;
  appLog.push(...lines);
  return lines.map((l) => l.text);
}
function watch(page) {
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console: ${m.text()}`);
  });
}

async function automation(page, command) {
  return page.evaluate((c) => window.foveaAutomation(c), command);
}

async function frames(page, n = 3) {
  await page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

// Waits for the first frame of a fresh load; returns its time after navigation start (ms).
async function waitForApp(page) {
  await page.waitForFunction(() => window.Module && window.Module.firstFrameAt, { timeout: 120000, polling: 50 });
  return page.evaluate(() => window.Module.firstFrameAt);
}

async function waitFor(page, predicate, what, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const tree = (await automation(page, { cmd: 'tree' })).tree;
    if (predicate(tree)) return tree;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

function find(tree, name) {
  return visibleObjects(tree).find((o) => o.name === name);
}

const targetOf = (o) => o.path.split('/').slice(1).join('/');

// A real tap at the object's centre: touch by default, the mouse when asked. Then a few frames
// for the app to react, unless the tap takes the page to the background (a new tab), where
// animation frames stop.
let tapCount = 0;
async function tap(page, target, how, { wait = true } = {}) {
  const reply = await automation(page, { cmd: 'get', target });
  if (!reply.ok) throw new Error(`cannot find ${target}: ${reply.error}`);
  const s = reply.object.screen;
  const x = s.x + s.w / 2;
  const y = s.y + s.h / 2;
  const mode = how || (tapCount++ % 2 === 0 ? 'touch' : 'mouse');
  if (mode === 'touch') await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
  if (wait) await frames(page, 3);
}

// The address a tab was opened for: Firefox shows an unreachable one as its error page, with
// the address in the query.
function openedAddress(target) {
  const url = target.url();
  const m = /^about:neterror\?(?:.*&)?u=([^&]*)/.exec(url);
  return m ? decodeURIComponent(m[1]) : url;
}

// The language and main heading of the page a tab shows, once it has loaded; the tab is closed.
async function tabHeading(target) {
  const tab = target && await target.page().catch(() => null);
  if (!tab) return null;
  await tab.waitForFunction(() => document.readyState === 'complete' && !!document.querySelector('h1'), { timeout: 10000 })
    .catch(() => {});
  const heading = await tab.evaluate(() => `${document.documentElement.lang}: ${document.querySelector('h1')?.textContent}`)
    .catch((e) => `unreadable (${e.message})`);
  await tab.close().catch(() => {});
  return heading;
}

async function shot(page, name) {
  await frames(page, 2);
  const file = path.join(out, `${name}.png`);
  await page.screenshot({ path: file });
  console.log(`screenshot: ${file}`);
}

// What the user sees against what the app means to show: the page's screenshot (device pixels)
// beside the app's own drawing of the same state (its 1080×1920 canvas), compared cell by cell
// where the app's letterbox puts the canvas on the page. A picture drawn into part of the
// canvas, stretched or blurred away fails.
async function drawnInFull(page, name) {
  await frames(page, 3);
  const geometry = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { ratio: devicePixelRatio, left: r.left, top: r.top, width: r.width, height: r.height,
      pixelWidth: c.width, pixelHeight: c.height, innerWidth, innerHeight };
  });
  const screenshot = decodePng(PNG, Buffer.from(await page.screenshot({ encoding: 'base64' }), 'base64'));
  const reply = await automation(page, { cmd: 'screenshot', file: '/tmp/fovea-test-shot.png' });
  if (!reply.ok) throw new Error(`the app's screenshot failed: ${reply.error}`);
  const own = decodePng(PNG, Buffer.from(await page.evaluate(() => {
    const bytes = window.Module.FS.readFile('/tmp/fovea-test-shot.png');
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }), 'base64'));
  const g = geometry;
  const size = `${g.innerWidth}×${g.innerHeight} at ${g.ratio}`;
  check(Math.abs(g.pixelWidth - g.width * g.ratio) <= 1 && Math.abs(g.pixelHeight - g.height * g.ratio) <= 1,
    `${name}: the canvas's drawing buffer has the device pixels of its box (${size})`,
    `buffer ${g.pixelWidth}×${g.pixelHeight}, box ${g.width}×${g.height}`);
  check(Math.abs(screenshot.width - g.innerWidth * g.ratio) <= 1,
    `${name}: the screenshot is in device pixels`, `${screenshot.width}×${screenshot.height}`);
  const result = compareWithApp(screenshot, own, g);
  figures[`${name}-difference`] = result.mean;
  const ok = check(result.mean < 6 && result.badCells <= result.cells * 0.02,
    `${name}: the page shows the app's own picture of this state, full size`,
    `mean difference ${result.mean.toFixed(2)}, ${result.badCells} of ${result.cells} cells differ`);
  const file = path.join(out, `${name}.png`);
  fs.writeFileSync(file, PNG.sync.write(screenshot));
  if (!ok) fs.writeFileSync(path.join(out, `${name}-app.png`), PNG.sync.write(own));
  return ok;
}

// The running page at 390×844, ratio 3: the ratio changes (zoom, another screen), the phone
// turns, a smaller phone.
async function liveChanges(page, what) {
  await page.setViewport(viewport(PHONE, 2));
  await drawnInFull(page, `390x844@3to2-${what}`);
  await page.setViewport(viewport({ width: PHONE.height, height: PHONE.width }, 2));
  await drawnInFull(page, `844x390@2-${what}`);
  await page.setViewport(viewport(SMALL_PHONE, 3));
  await drawnInFull(page, `360x800@3-${what}`);
}

async function prefs(page) {
  return (await automation(page, { cmd: 'prefs' })).prefs;
}

// Opens a category's pop-up box unless it is open already (it stays open after a run).
// Another open box may cover the icon: its own icon closes it first.
const BOXES = { Basics: 'PopupBoxBasics', Basics2: 'PopupEyelids' };
async function openBox(page, how, category = 'Basics') {
  const tree = (await automation(page, { cmd: 'tree' })).tree;
  if (find(tree, BOXES[category])) return;
  for (const [other, box] of Object.entries(BOXES))
    if (other !== category && find(tree, box)) await tap(page, `${other}/LessonButton`, how);
  await tap(page, `${category}/LessonButton`, how);
}

const splashGone = (tree) => !find(tree, 'splashScreenCanvas') && !!find(tree, 'lessonsCanvas');

async function playLevel(page, shots) {
  const taken = new Set();
  for (let step = 0; step < 200; step++) {
    const tree = (await automation(page, { cmd: 'tree' })).tree;
    const screens = visibleObjects(tree).filter((o) => o.name.endsWith('Canvas')).map((o) => o.name);
    for (const s of screens) {
      if (shots[s] && !taken.has(s)) {
        taken.add(s);
        await shot(page, shots[s]);
      }
    }
    const did = await playStep({ tree, bank, tap: (o) => tap(page, targetOf(o)) });
    if (did.startsWith('stuck')) throw new Error(did);
    if (did === 'level-complete') return;
    if (did === 'answered' && shots.feedback && !taken.has('feedback')) {
      taken.add('feedback');
      await shot(page, shots.feedback);
    }
  }
  throw new Error('the level did not end within 200 steps');
}

// ---- the keyboard and the screen-reader layer ----

// A real key press, then the frames the app needs to take it.
async function press(page, key) {
  await page.keyboard.press(key);
  await frames(page, 2);
}

// Tab until the app reports the target focused (the page's layer follows it); false if a whole
// round of the controls never reaches it.
async function tabTo(page, target) {
  for (let i = 0; i < 80; i++) {
    const r = await automation(page, { cmd: 'get', target });
    if (!r.ok) throw new Error(`cannot find ${target}: ${r.error}`);
    if (r.object.focused) return true;
    await press(page, 'Tab');
  }
  return false;
}

// What a screen reader is given, one line per node ('- role "name"', a group's members
// indented): in Chromium the browser's own accessibility tree of the page; where the driver
// offers none (Firefox over BiDi), the page's layer as its elements say it.
async function a11yLines(page) {
  if (engine === 'chromium') {
    const root = await page.$('#a11y');
    const tree = await page.accessibility.snapshot({ root, interestingOnly: true });
    const lines = [];
    const walk = (n, depth) => {
      if (!n) return;
      if (n !== tree || n.role !== 'main') lines.push(`${'  '.repeat(depth)}- ${n.role} "${n.name || ''}"`);
      for (const c of n.children || []) walk(c, n === tree ? depth : depth + 1);
    };
    walk(tree, 0);
    figures.accessibilitySource = 'browser accessibility tree';
    return lines;
  }
  figures.accessibilitySource = 'page layer elements';
  return page.evaluate(() => {
    const lines = [];
    const walk = (el, depth) => {
      for (const c of el.children) {
        const role = c.getAttribute('role') || (c.tagName === 'BUTTON' ? 'button' : c.type === 'range' ? 'slider' : 'text');
        const name = c.getAttribute('aria-label') || (role === 'text' ? c.textContent : '');
        lines.push(`${'  '.repeat(depth)}- ${role} "${name}"`);
        if (role === 'group') walk(c, depth + 1);
      }
    };
    walk(document.getElementById('a11y'), 0);
    return lines;
  });
}

const unnamedControls = (lines) => lines.filter((l) => /- (button|slider) ""$/.test(l));
const says = (lines, role, name) => lines.some((l) => l.trim() === `- ${role} "${name}"`);

async function liveText(page) {
  await sleep(200);  // the region is emptied and then filled, so that the same words are said again
  return page.evaluate(() => document.getElementById('a11y-live').textContent);
}

// The map and a question as a screen reader finds them, a screen reader's click on a control,
// and a whole level played with the keyboard alone (Tab, Return, Space, Esc as real key presses).
async function keyboardAndScreenReader(page, category, box, levelKey) {
  let tree = await waitFor(page, (t) => !!find(t, 'lessonsCanvas') && !find(t, 'questionsCanvas'), 'the lesson map');
  let lines = await a11yLines(page);
  check(lines.some((l) => /- button "Basics, level \d"/.test(l)) && says(lines, 'button', 'Settings'),
    'the map is read with named category and settings buttons', lines.slice(0, 12).join(' / '));
  check(unnamedControls(lines).length === 0, 'no control on the map is unnamed', unnamedControls(lines).join(' / '));

  // The driver's key command is a key press on the page: the ring and the page's focus move.
  await automation(page, { cmd: 'key', key: 'Tab' });
  await frames(page, 2);
  tree = (await automation(page, { cmd: 'tree' })).tree;
  const focused = visibleObjects(tree).filter((o) => o.focused);
  const active = await page.evaluate(() => document.activeElement && document.activeElement.getAttribute('aria-label'));
  check(focused.length === 1 && !!active, 'a Tab from the driver focuses one control, and the page focus follows it',
    `${focused.map((o) => o.name)} / ${active}`);

  // A screen reader's click on a mirrored element is a tap on its object.
  await page.evaluate(() => [...document.querySelectorAll('#a11y button')].find((b) => b.getAttribute('aria-label') === 'Settings').click());
  await frames(page, 3);
  tree = (await automation(page, { cmd: 'tree' })).tree;
  check(!!find(tree, 'settingsPanel'), 'activating the mirrored Settings button opens the settings');
  lines = await a11yLines(page);
  check(says(lines, 'slider', 'Volume') && !lines.some((l) => /Basics, level/.test(l)),
    'the settings are read with their slider, and the covered map is not', lines.join(' / ').slice(0, 400));
  await press(page, 'Escape');
  tree = (await automation(page, { cmd: 'tree' })).tree;
  check(!find(tree, 'settingsPanel'), 'Esc closes the settings');

  // The level, from the category's icon and its Start button, by keys alone.
  if (!(await tabTo(page, `${category}/LessonButton`))) throw new Error(`Tab never reached ${category}`);
  await press(page, 'Enter');
  if (!(await tabTo(page, `${box}/StartButton`))) throw new Error('Tab never reached the Start button');
  await press(page, ' ');  // Space
  let readQuestion = false;
  let checked = false;  // Check was pressed here already
  const keyTap = async (o) => {
    const target = targetOf(o);
    if (checked && o.name === 'CheckButton') {
      checked = false;
      return;
    }
    if (!(await tabTo(page, target))) throw new Error(`Tab never reached ${target}`);
    if (!readQuestion && target.startsWith('questionsCanvas') && /^mcAnswer\d$/.test(o.name)) {
      // A multiple-choice question as a screen reader reads it, then its verdict.
      readQuestion = true;
      const call = find((await automation(page, { cmd: 'tree' })).tree, 'questionCallObject').text;
      const q = await a11yLines(page);
      check(q.some((l) => l.includes(call)) && says(q, 'button', o.text) && says(q, 'button', 'Leave this level') &&
            says(q, 'button', 'Mark as favourite') && says(q, 'button', 'Check') && unnamedControls(q).length === 0,
        'a multiple-choice question is read: the question, named answers, leave, star and check', q.join(' / ').slice(0, 600));
      await press(page, 'Enter');
      if (!(await tabTo(page, 'questionsCanvas/CheckButton'))) throw new Error('Tab never reached Check');
      await press(page, 'Enter');
      const said = await liveText(page);
      check(/^Correct\. \S/.test(said), 'after Check the verdict and its explanation are announced', said);
      const v = await a11yLines(page);
      check(v.some((l) => l.includes('"Correct"')) && says(v, 'button', 'Continue') && unnamedControls(v).length === 0,
        'the verdict panel is read with its Continue button', v.join(' / ').slice(0, 400));
      await shot(page, '390x844-keyboard-verdict');
      checked = true;
      return;
    }
    await press(page, 'Enter');
  };
  let ended = false;
  for (let step = 0; step < 200 && !ended; step++) {
    tree = (await automation(page, { cmd: 'tree' })).tree;
    const did = await playStep({ tree, bank, tap: keyTap });
    if (did.startsWith('stuck')) throw new Error(did);
    ended = did === 'level-complete';
  }
  await frames(page, 3);
  check(ended && (await prefs(page))[levelKey] === 2, `a level played with the keyboard alone stores level 2 (${levelKey})`);
  check(readQuestion, 'the keyboard level had a multiple-choice question to read');
}

// Every visible text of the tree laid inside the canvas's width, and inside its height unless it
// lies in a part that scrolls (a scrolled part clips it at its own edge, as the screenshot shows).
function textsOutsideTheCanvas(tree, height) {
  const out = [];
  const walk = (o, scrolled) => {
    if (!o.visible) return;
    const r = o.rect;
    // A container reports the first text inside it: only the object that carries it is checked.
    const own = o.text && !(o.children || []).some((c) => c.visible && c.text === o.text);
    if (own && (r.x < -0.5 || r.x + r.w > 1080.5 || (!scrolled && (r.y < -0.5 || r.y + r.h > height + 0.5))))
      out.push(`${o.name} "${o.text}" at ${Math.round(r.x)},${Math.round(r.y)} ${Math.round(r.w)}×${Math.round(r.h)}`);
    const inScroll = scrolled || ['QuestionBody', 'ExplanationScroll', 'SettingsRows', 'LessonPath', 'RoundReviewList'].includes(o.name);
    for (const c of o.children || []) walk(c, inScroll);
  };
  walk(tree, false);
  return out;
}

// With large text a control may lie outside the part of its screen that scrolls (below the
// fold, or scrolled up under the title): the wheel brings it into that part first, as a user
// scrolls to it. `scrolled` names that part where it is not the settings' rows or a question's
// body (the map's path, say). Gives the control's place on the page once it is there.
async function scrollIntoView(page, target, scrolled = null) {
  const size = await page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
  for (let i = 0; ; i++) {
    const tree = (await automation(page, { cmd: 'tree' })).tree;
    // The part that scrolls the control, if one does.
    // (By its whole path: every question screen has a QuestionBody, and a name alone finds the
    // first in the tree, shown or not.)
    const own = target.split('/').pop();
    const parts = scrolled ? [scrolled] : ['SettingsRows', 'QuestionBody'];
    const body = visibleObjects(tree).find((b) => parts.includes(b.name) &&
      visibleObjects(b).some((o) => o.name === own && o.name !== b.name));
    const s = (await automation(page, { cmd: 'get', target })).object.screen;
    const view = body ? (await automation(page, { cmd: 'get', target: targetOf(body) })).object.screen : { y: 0, h: size.h };
    const top = Math.max(0, view.y), bottom = Math.min(size.h, view.y + view.h);
    const y = s.y + s.h / 2;
    if (y > top && y < bottom - 1) return s;
    if (!body || i === 20) throw new Error(`${target} is out of sight (${Math.round(y)} outside ${Math.round(top)}..${Math.round(bottom)})`);
    await automation(page, { cmd: 'wheel', target: targetOf(body), y: y >= bottom - 1 ? -2 : 2 });
    await frames(page, 1);
  }
}

async function tapInView(page, target, scrolled = null, how = undefined, options = undefined) {
  await scrollIntoView(page, target, scrolled);
  await tap(page, target, how, options);
}

// A finger on the text-size slider at one of its ends (the first or the last step).
async function setTextSize(page, end) {
  const s = await scrollIntoView(page, 'TextSizeSlider');
  await page.touchscreen.tap(end === 'max' ? s.x + s.w - 4 : s.x + 4, s.y + s.h / 2);
  await frames(page, 3);
}

// Leaves the run on screen by its leave button, through the question it asks once an answer of
// the round is checked, and waits for the map.
async function leaveRun(page) {
  let tree = (await automation(page, { cmd: 'tree' })).tree;
  const leave = find(tree, 'XButton');
  if (!leave) return;
  await tap(page, targetOf(leave));
  tree = (await automation(page, { cmd: 'tree' })).tree;
  if (find(tree, 'LeaveLevelCanvas')) await tap(page, targetOf(find(tree, 'LeaveButton')));
  await waitFor(page, (t) => !!find(t, 'lessonsCanvas') && !find(t, 'XButton'), 'the lesson map after leaving the run');
}

// The canvas fills phones of two shapes without bars; 200% text lays every screen out again
// with nothing cut; the dark theme follows the system.
async function readableOnAnyPhone(page) {
  for (const [size, ratio] of [[SMALL_PHONE, 3], [{ width: 412, height: 915 }, 2.625]]) {
    await page.setViewport(viewport(size, ratio));
    await frames(page, 4);
    const name = `${size.width}x${size.height}`;
    const map = (await automation(page, { cmd: 'get', target: 'lessonsCanvas' })).object.screen;
    check(Math.abs(map.x) <= 1 && Math.abs(map.y) <= 1 && Math.abs(map.w - size.width) <= 1 && Math.abs(map.h - size.height) <= 1,
      `${name}: the app fills the whole screen, no bars`, JSON.stringify(map));
    await drawnInFull(page, `${name}@${ratio}-lesson-map-full-screen`);
  }
  await page.setViewport(viewport(SMALL_PHONE, 3));
  await frames(page, 3);

  // 200%: the slider's right end, as a finger sets it.
  await tap(page, 'SettingsButton');
  await setTextSize(page, 'max');
  check((await prefs(page)).TextSize === 200, 'the text-size slider goes to 200% and is stored', JSON.stringify((await prefs(page)).TextSize));
  await shot(page, '360x800-200-settings');
  let tree = (await automation(page, { cmd: 'tree' })).tree;
  let outside = textsOutsideTheCanvas(tree, tree.rect.h);
  check(outside.length === 0, '200%: the settings texts lie on the canvas', outside.join(' | '));
  await tap(page, 'settingsPanel/Sheet/CloseButton');
  await shot(page, '360x800-200-lesson-map');
  await openBox(page, 'touch', 'Basics2');
  await shot(page, '360x800-200-pop-up-box');
  await tap(page, 'PopupEyelids/StartButton');
  // One question and its verdict, each screen's texts checked and photographed.
  const questionScreens = ['questionsCanvas', 'multipleChoicePhotoCanvas', 'FillTheGapCanvas', 'pairsCanvas'];
  await waitFor(page, (t) => visibleObjects(t).some((o) => questionScreens.includes(o.name)), 'the first question at 200%');
  for (let i = 0; i < 3; i++) {
    tree = (await automation(page, { cmd: 'tree' })).tree;
    const screen = visibleObjects(tree).find((o) => questionScreens.includes(o.name));
    if (!screen) break;
    outside = textsOutsideTheCanvas(tree, tree.rect.h);
    check(outside.length === 0, `200%: the texts of ${screen.name} lie on the canvas`, outside.join(' | '));
    await shot(page, `360x800-200-${screen.name}-${i + 1}`);
    const did = await playStep({ tree, bank, tap: (o) => tapInView(page, targetOf(o)) });
    if (did === 'answered') await shot(page, `360x800-200-verdict-${i + 1}`);
    if (did.startsWith('stuck') || did === 'level-complete') break;
  }
  await leaveRun(page);

  // The dark theme: the system asks for it and the app follows while it runs (Chromium can play
  // the system's part; in Firefox the theme button chooses it: as the system → light → dark).
  if (engine === 'chromium') {
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
  } else {
    await tap(page, 'SettingsButton');
    await tapInView(page, 'ThemeButton');
    await tapInView(page, 'ThemeButton');
    check((await prefs(page)).Theme === 2, 'the theme button chooses the dark theme', JSON.stringify((await prefs(page)).Theme));
    await tap(page, 'settingsPanel/Sheet/CloseButton');
  }
  await frames(page, 4);
  await shot(page, '360x800-200-dark-lesson-map');
  const ground = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  check(ground === 'rgb(15, 23, 32)', engine === 'chromium' ? 'the dark theme follows the system, the page around the canvas too' : 'the dark theme is drawn, the page around the canvas too', ground);
  await drawnInFull(page, '360x800@3-dark-lesson-map');

  // Back to 100%, light.
  await tap(page, 'SettingsButton');
  await shot(page, '360x800-200-dark-settings');
  await setTextSize(page, 'min');
  if (engine !== 'chromium') await tapInView(page, 'ThemeButton');  // dark → as the system
  await tap(page, 'settingsPanel/Sheet/CloseButton');
  if (engine === 'chromium') await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  await frames(page, 3);
  check((await prefs(page)).TextSize === 100, 'and back to 100%', JSON.stringify((await prefs(page)).TextSize));
}

// Every picture works offline, not only the map: Lens was never opened online and each question
// of its first level shows a clinical picture or a figure, which the page fetches when the
// category opens (the service worker kept them all when it installed). The one shown must
// arrive and be drawn: its area of the screenshot is no flat colour.
async function offlinePictures(page) {
  let tree = (await automation(page, { cmd: 'tree' })).tree;
  if (find(tree, 'noInternetCanvas')) await tap(page, 'noInternetCanvas/OkButton');
  await tapInView(page, 'Lens/LessonButton', 'LessonPath');
  await tap(page, 'PopupLens/StartButton');
  tree = await waitFor(page, (t) => !!(find(t, 'mcpImageGO') || find(t, 'ftgImageGO')), 'a Lens question offline');
  const picture = find(tree, 'mcpImageGO') || find(tree, 'ftgImageGO');
  const arrived = await page.waitForFunction((image) => ['.jpg', '.png'].some((ext) => window.Module.FS.analyzePath(`/assets/${image}${ext}`).exists),
    { timeout: 20000, polling: 100 }, picture.image).then(() => true, () => false);
  check(arrived, `offline, the picture of a category never opened online arrives (${picture.image})`);
  await frames(page, 3);
  const s = (await automation(page, { cmd: 'get', target: targetOf(picture) })).object.screen;
  const ratio = await page.evaluate(() => devicePixelRatio);
  const png = decodePng(PNG, Buffer.from(await page.screenshot({ encoding: 'base64' }), 'base64'));
  let n = 0, sum = 0, sum2 = 0;
  for (let y = Math.ceil(s.y * ratio); y < Math.floor((s.y + s.h) * ratio); y += 2) {
    for (let x = Math.ceil(s.x * ratio); x < Math.floor((s.x + s.w) * ratio); x += 2) {
      const i = (y * png.width + x) * 4;
      const v = 0.299 * png.data[i] + 0.587 * png.data[i + 1] + 0.114 * png.data[i + 2];
      n++;
      sum += v;
      sum2 += v * v;
    }
  }
  const spread = n ? Math.sqrt(Math.max(0, sum2 / n - (sum / n) ** 2)) : 0;
  check(spread > 12, 'offline, the question shows that picture', `luminance spread ${spread.toFixed(1)} over ${n} pixels`);
  await shot(page, '390x844-offline-picture');
}

async function firstPage(ratio) {
  const pages = await browser.pages();
  const page = pages[0] || (await browser.newPage());
  await page.setViewport(viewport(PHONE, ratio));
  watch(page);
  return page;
}

async function main() {
  const server = await startServer(site);
  const url = server.url;
  console.log(`serving ${site} at ${url}`);

  // ---- first visit on a fresh profile, then fresh loads at each device pixel ratio ----
  browser = await launch();
  figures.browserVersion = await browser.version();
  console.log(`browser: ${figures.browserVersion}`);
  let page = await firstPage(1);
  await page.goto(url);
  figures.firstFrameFreshMs = await waitForApp(page);
  // The page registers the worker once the app is ready; the worker takes the page over once
  // it has cached every file.
  const controlled = await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 60000 }).then(() => true, () => false);
  check(controlled, 'the service worker controls the page from the first visit');
  check(await page.evaluate(() => document.scrollingElement.scrollHeight <= innerHeight), 'the page itself does not scroll');
  const drawnBy = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return c.getContext('webgl2') || c.getContext('webgl') ? 'webgl' : 'software';
  });
  check(drawnBy === drawing, `the app draws through ${drawing}`, drawnBy);
  for (const ratio of [1, 2, 3]) {
    if (ratio !== 1) {
      await page.setViewport(viewport(PHONE, ratio));
      await page.reload();
      await waitForApp(page);
    }
    await waitFor(page, splashGone, `the splash screen to go at ratio ${ratio}`);
    await drawnInFull(page, `390x844@${ratio}-lesson-map`);
  }
  if (pass === 'drawing') {
    await liveChanges(page, 'lesson-map');
    await readableOnAnyPhone(page);
    await browser.close();
    browser = null;
    check(errors.length === 0, 'no errors on the page', errors.join(' | '));
    return;
  }
  if (engine === 'chromium') {
    const cdp = await page.createCDPSession();
    const installability = await cdp.send('Page.getInstallabilityErrors');
    check(installability.installabilityErrors.length === 0, 'the browser can install it on the home screen', JSON.stringify(installability.installabilityErrors));
    const manifest = await cdp.send('Page.getAppManifest');
    check(manifest.errors.length === 0, 'the web manifest has no errors', JSON.stringify(manifest.errors));
    await cdp.detach();
  }
  check(await page.evaluate(() => window.foveaStorage && window.foveaStorage.asked === false),
    'persistent storage is not asked for before a level is played');

  // ---- a level played to the end ----
  await openBox(page);
  await shot(page, '390x844-pop-up-box');
  await tap(page, 'PopupBoxBasics/StartButton');
  await playLevel(page, { questionsCanvas: '390x844-question', FillTheGapCanvas: '390x844-fill-the-gap', LessonCompleteCanvas: '390x844-level-complete', feedback: '390x844-feedback' });
  await frames(page, 3);
  let tree = (await automation(page, { cmd: 'tree' })).tree;
  check(!!find(tree, 'lessonsCanvas') && !find(tree, 'LessonCompleteCanvas'), 'after the level the lesson map is back');
  const stored = await prefs(page);
  check(stored.BasicsLVL === 2, 'completing Basics level 1 stores level 2', JSON.stringify(stored));
  const stored0 = await page.evaluate(() => localStorage.getItem('fovea:BasicsLVL'));
  check(stored0 === 'i:2', 'the level is in the browser storage', String(stored0));

  // ---- persistent storage: asked for once a level is played, its answer in the settings ----
  await page.waitForFunction(() => window.foveaStorage && window.foveaStorage.answered, { timeout: 10000 });
  const storage = await page.evaluate(async () => ({ ...window.foveaStorage, persisted: await navigator.storage.persisted() }));
  check(storage.asked && storage.granted === storage.persisted, 'after a level the app has asked for persistent storage and knows the answer', JSON.stringify(storage));
  await tap(page, 'SettingsButton');
  tree = (await automation(page, { cmd: 'tree' })).tree;
  const storageLine = find(tree, 'StoragePersistText')?.text || '';
  check(storage.persisted ? /granted/.test(storageLine) && !/not granted/.test(storageLine) : /not granted/.test(storageLine),
    `the settings say whether persistent storage was granted (${storage.persisted ? 'granted' : 'not granted'})`, storageLine);
  check(/Safari/.test(storageLine) && /seven days/.test(storageLine) && /Home Screen/.test(storageLine),
    'the settings warn of Safari\'s seven-day deletion and point to the Home Screen', storageLine);
  await shot(page, '390x844-settings');
  await tap(page, 'settingsPanel/Sheet/CloseButton');

  // Eyelids level 1 has clinical pictures (packed as JPEG for the web). Its first multiple-choice
  // or photo question is missed at the first try: it enters the review deck.
  await openBox(page, 'mouse', 'Basics2');
  await tap(page, 'PopupEyelids/StartButton');
  let missed = null;
  for (let step = 0; step < 60 && !missed; step++) {
    const t = (await automation(page, { cmd: 'tree' })).tree;
    const all = visibleObjects(t);
    for (const [canvas, prefix] of [['questionsCanvas', 'mcAnswer'], ['multipleChoicePhotoCanvas', 'mcpAnswer']]) {
      const answers = [1, 2, 3].map((n) => all.find((o) => o.name === `${prefix}${n}` && o.interactable === true));
      if (!answers.every(Boolean) || missed) continue;
      const call = all.find((o) => o.name === 'questionCallObject');
      const picture = all.find((o) => o.name === 'mcpImageGO');
      const records = canvas === 'questionsCanvas' ? bank.byCall.get(call?.text) || [] : bank.byImage.get(picture?.image) || [];
      const wrong = answers.find((a) => !records.some((r) => r.correctAns === a.text));
      missed = records[0]?.name;
      await tap(page, targetOf(wrong));
      await tap(page, targetOf(all.find((o) => o.path.includes(`${canvas}/`) && o.name === 'CheckButton')));
    }
    if (!missed) await playStep({ tree: t, bank, tap: (o) => tap(page, targetOf(o)) });
  }
  await playLevel(page, { multipleChoicePhotoCanvas: '390x844-photo-question' });
  check((await prefs(page)).Basics2LVL === 2, 'completing Eyelids level 1 stores level 2');
  const deck = (await automation(page, { cmd: 'deck' })).deck;
  check(missed && deck.length === 1 && deck[0].question === missed && deck[0].step === 0,
    'the question missed at its first try is in the review deck', JSON.stringify(deck));
  const storedDeck = await page.evaluate(() => localStorage.getItem('fovea.review-deck'));
  check(!!storedDeck && storedDeck.startsWith(`${missed}\t0\t`), 'the review deck is its own browser storage entry', String(storedDeck));

  // ---- reload: the level is still raised; a repeat visit's first frame ----
  await drainLog(page);
  await page.reload();
  figures.firstFrameRepeatMs = await waitForApp(page);
  tree = await waitFor(page, splashGone, 'the splash screen to go after the reload');
  check(find(tree, 'circlyTextBasics')?.text === '2', 'after a reload the map shows Basics at level 2', find(tree, 'circlyTextBasics')?.text);
  const deckAgain = (await automation(page, { cmd: 'deck' })).deck;
  check(deckAgain.length === 1 && deckAgain[0].question === missed && deckAgain[0].due === deck[0].due,
    'after a reload the review deck is still there', JSON.stringify(deckAgain));
  await automation(page, { cmd: 'clock', days: 1 });
  await frames(page, 3);
  const badge = (await automation(page, { cmd: 'get', target: 'ReviewButton/DueCount' })).object;
  check(badge.visible && badge.text === '1', 'a day later the review button shows one question due', JSON.stringify(badge));
  await automation(page, { cmd: 'clock', days: -1 });
  await frames(page, 3);

  // ---- a favourite, marked by a tap ----
  await openBox(page, 'mouse');
  await tap(page, 'PopupBoxBasics/StartButton', 'touch');
  tree = await waitFor(page, (t) => !!find(t, 'MarkFavoriteButton'), 'a question screen');
  const before = await prefs(page);
  await tap(page, targetOf(find(tree, 'MarkFavoriteButton')), 'touch');
  const after = await prefs(page);
  const marked = Object.keys(after).filter((k) => !(k in before) && after[k] === k);
  check(marked.length === 1, 'a tap on the favourite button stores one favourite', JSON.stringify(after));
  tree = (await automation(page, { cmd: 'tree' })).tree;
  check(find(tree, 'MarkFavoriteButton')?.image === 'UI/FavColor', 'the favourite button shows the marked image', find(tree, 'MarkFavoriteButton')?.image);
  await shot(page, '390x844-favourite-marked');
  await tap(page, targetOf(find(tree, 'XButton')), 'mouse');  // leave the run
  await waitFor(page, (t) => !!find(t, 'lessonsCanvas') && !find(t, 'questionsCanvas'), 'the lesson map after leaving');

  // ---- settings: the credits page in a new tab, from the app's own site; quitting back to the map ----
  await tap(page, 'SettingsButton');
  const credits = browser.waitForTarget((t) => openedAddress(t) === `${url}p/credits.html`, { timeout: 10000 });
  await tapInView(page, 'CreditsButton', null, 'touch', { wait: false });
  const popup = await credits.catch(() => null);
  check(!!popup, 'the credits page opens in a new tab, served beside the app');
  const creditsHeading = await tabHeading(popup);
  check(creditsHeading === 'en: Credits', 'the credits page loads', creditsHeading);
  await page.bringToFront();
  await tapInView(page, 'QuitButton');
  tree = (await automation(page, { cmd: 'tree' })).tree;
  check(!find(tree, 'settingsPanel') && !!find(tree, 'lessonsCanvas'), 'Quit goes back to the lesson map');

  // ---- the page fetch of the connectivity check, through the browser ----
  const head = (query) => automation(page, { cmd: 'gethtml', url: `${url}__check/page?${query}` });
  let r = await head('status=200&body=0123456789');
  check(r.ok && r.length === 80 && r.nul === 70 && r.html.startsWith('0123456789'), 'a 200 page with 10 characters gives them and 70 NULs', JSON.stringify(r));
  for (const status of [299, 404]) {
    r = await head(`status=${status}&body=x`);
    check(r.ok && r.html === '', `status ${status} gives the empty string`, JSON.stringify(r));
  }
  r = await head('status=298&body=%C3%A9t%C3%A9');
  check(r.ok && r.html.startsWith('été') && r.nul === 77, 'status 298 counts, and UTF-8 is read as characters', JSON.stringify(r));
  r = await automation(page, { cmd: 'gethtml', url: 'http://127.0.0.1:9/' });
  check(r.ok && r.html === '', 'no answer gives the empty string', JSON.stringify(r));
  r = await automation(page, { cmd: 'gethtml', url: 'ftp://127.0.0.1/x' });
  check(!r.ok && /not an http/.test(r.error), 'an address that is no HTTP request fails to the caller', JSON.stringify(r));
  r = await automation(page, { cmd: 'checkconnection' });
  check(r.reachability === 'Reachable via Local Area Network.', 'online, the check finds a local network', JSON.stringify(r));

  // ---- a restart of the browser on the same profile ----
  // An entry the app cannot read (another build's, or damaged) is reported and left alone.
  await page.evaluate(() => localStorage.setItem('fovea:Unreadable', 'x:1'));
  await drainLog(page);
  await browser.close();
  browser = await launch();
  page = await firstPage(3);
  await page.goto(url);
  await waitForApp(page);
  tree = await waitFor(page, splashGone, 'the splash screen to go after the restart');
  const restarted = await prefs(page);
  check(marked.length === 1 && restarted[marked[0]] === marked[0], 'the favourite is still there after a browser restart', JSON.stringify(restarted));
  check(find(tree, 'circlyTextBasics')?.text === '2', 'and so is the level');
  const startLog = await drainLog(page);
  check(startLog.includes('Stored preference Unreadable is not readable; ignored') && !('Unreadable' in restarted) &&
        (await page.evaluate(() => localStorage.getItem('fovea:Unreadable'))) === 'x:1',
        'an unreadable stored entry is reported, skipped and kept');
  await openBox(page);
  await tap(page, 'PopupBoxBasics/FavoritesButton');
  tree = (await automation(page, { cmd: 'tree' })).tree;
  check(!!find(tree, 'MarkFavoriteButton') && find(tree, 'MarkFavoriteButton').image === 'UI/FavColor', 'the favourites run plays the marked question', find(tree, 'MarkFavoriteButton')?.image);
  await drawnInFull(page, '390x844@3-favourites-question');
  await liveChanges(page, 'question');
  await tap(page, targetOf(find(tree, 'XButton')));

  // ---- two tabs: what one stores reaches the other's map, a deletion too ----
  await waitFor(page, (t) => !!find(t, 'lessonsCanvas') && !find(t, 'questionsCanvas'), 'the lesson map after the favourites run');
  const other = await browser.newPage();
  await other.setViewport(viewport(PHONE, 3));
  watch(other);
  await other.goto(url);
  await waitForApp(other);
  await waitFor(other, splashGone, 'the splash screen to go in the second tab');
  await other.evaluate(() => localStorage.setItem('fovea:OrbitLVL', 'i:4'));
  await page.bringToFront();
  tree = await waitFor(page, (t) => find(t, 'circlyTextOrbit')?.text === '4', "another tab's level on this tab's map");
  check((await prefs(page)).OrbitLVL === 4, "another tab's level reaches this tab's map and store");
  await other.evaluate(() => localStorage.removeItem('fovea:OrbitLVL'));
  tree = await waitFor(page, (t) => find(t, 'circlyTextOrbit')?.text === '1', "another tab's deletion on this tab's map");
  check(!('OrbitLVL' in (await prefs(page))), "another tab's deletion of a level reaches this tab");
  await other.close();
  await page.setViewport(viewport(PHONE, 3));

  // ---- backup: Export downloads the progress file, Import takes one from the file picker ----
  // The page's automation stands in for the browser's download bar and file dialog: the
  // download link's file is read where it points, and the picker is handed a file.
  await page.evaluate(() => {
    window.foveaTestDownloads = [];
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (!this.download) return click.call(this);
      window.foveaTestDownloads.push({ name: this.download, href: this.href });
    };
    HTMLInputElement.prototype.click = function () {
      if (this.type !== 'file' || window.foveaTestPick === undefined) return;
      window.foveaTestPicks = (window.foveaTestPicks || 0) + 1;
      const files = new DataTransfer();
      files.items.add(new File([window.foveaTestPick], 'progress.json', { type: 'application/json' }));
      this.files = files.files;
      this.dispatchEvent(new Event('change'));
    };
  });
  const progressNow = async () => ({
    prefs: await prefs(page),
    deck: (await automation(page, { cmd: 'deck' })).deck.map((c) => [c.question, c.step, c.due]),
    history: (await automation(page, { cmd: 'history' })),
  });
  const exported = await progressNow();
  await tap(page, 'SettingsButton');
  await tapInView(page, 'ExportButton');
  await page.waitForFunction(() => window.foveaTestDownloads.length === 1, { timeout: 10000 });
  const download = await page.evaluate(async () => {
    const d = window.foveaTestDownloads[0];
    return { name: d.name, text: await (await fetch(d.href)).text() };
  });
  check(/^fovea-progress-\d{4}-\d\d-\d\d\.json$/.test(download.name), 'Export downloads fovea-progress-<date>.json', download.name);
  const file = JSON.parse(download.text);
  check(file.format === 'fovea-progress' && file.version === 1 && file.levels.BasicsLVL === 2 &&
    file.reviewDeck.length === exported.deck.length && file.history.entries.length === exported.history.entries.length,
    'the file holds the levels, the deck and the history', JSON.stringify({ levels: file.levels, deck: file.reviewDeck.length }));
  let notice = (await automation(page, { cmd: 'get', target: 'backupNotice' })).object;
  check(notice.text === `Progress saved to your browser's downloads as ${download.name}.`, 'a notice says where the file went', notice.text);

  // A copy with one more level imports and shows at once; the rest stays as exported.
  file.levels.GlaucomaLVL = 3;
  await page.evaluate((text) => { window.foveaTestPick = text; }, JSON.stringify(file));
  await tapInView(page, 'ImportButton');
  tree = await waitFor(page, (t) => find(t, 'circlyTextGlaucoma')?.text === '3', 'the imported level on the map');
  const imported = await progressNow();
  check(imported.prefs.GlaucomaLVL === 3 && imported.prefs.BasicsLVL === 2 && JSON.stringify(imported.deck) === JSON.stringify(exported.deck) &&
    JSON.stringify(imported.history) === JSON.stringify(exported.history), 'Import replaces the progress with the file\'s', JSON.stringify(imported.prefs));
  check(await page.evaluate(() => localStorage.getItem('fovea:GlaucomaLVL')) === 'i:3', 'the import is in the browser storage');
  notice = (await automation(page, { cmd: 'get', target: 'backupNotice' })).object;
  check(notice.text.startsWith('Progress imported:'), 'a notice says what was imported', notice.text);
  // A damaged file changes nothing and says so.
  await page.evaluate((text) => { window.foveaTestPick = text; window.foveaTestPicks = 0; }, download.text.slice(0, 40));
  await tapInView(page, 'ImportButton');
  await frames(page, 5);
  notice = (await automation(page, { cmd: 'get', target: 'backupNotice' })).object;
  check((await page.evaluate(() => window.foveaTestPicks)) === 1 &&
    notice.text === 'This is not a Fovea progress file. Nothing was changed.', 'a damaged file is refused with one message', notice.text);
  check(JSON.stringify(await progressNow()) === JSON.stringify(imported), 'a damaged file changes nothing');
  await page.evaluate(() => { delete window.foveaTestPick; });
  await tap(page, 'settingsPanel/Sheet/CloseButton');

  // ---- readable on any phone: the whole screen, 200% text, the dark theme ----
  await readableOnAnyPhone(page);
  await page.setViewport(viewport(PHONE, 3));

  // ---- the keyboard alone, and a screen reader's view ----
  await keyboardAndScreenReader(page, 'Lacrimal', 'PopupLacrimal', 'LacrimalLVL');

  // ---- offline: the server stopped and the network off ----
  await drainLog(page);
  await server.close();
  await page.setOfflineMode(true);
  await page.reload();
  figures.firstFrameOfflineMs = await waitForApp(page);
  tree = await waitFor(page, splashGone, 'the splash screen to go offline');
  check(find(tree, 'circlyTextBasics')?.text === '2', 'offline, the app loads from the service worker with its progress');
  check(!!find(tree, 'noInternetCanvas'), 'offline, the connectivity check shows its notice');
  check((await drainLog(page)).includes('No internet'), 'offline, "No internet" is logged');
  await shot(page, '390x844-offline');
  // The privacy page too comes from the service worker's cache.
  await tap(page, 'noInternetCanvas/OkButton');
  await tap(page, 'SettingsButton');
  const privacy = browser.waitForTarget((t) => openedAddress(t) === `${url}p/privacy-policy.html`, { timeout: 10000 });
  await tap(page, 'PrivacyPolicyButton', 'touch', { wait: false });
  const privacyTab = await privacy.catch(() => null);
  check(!!privacyTab, 'offline, the privacy page opens in a new tab');
  const privacyHeading = await tabHeading(privacyTab);
  check(privacyHeading === 'en: Privacy policy', 'offline, the privacy page loads from the service worker', privacyHeading);
  await page.bringToFront();
  await tap(page, 'settingsPanel/CloseButton');
  await offlinePictures(page);

  // The whole run: nothing went to the page's error console, no error line in the app's log.
  await drainLog(page);
  const appErrors = appLog.filter((l) => l.level === 'error' && !l.text.startsWith('Stored preference Unreadable'));
  check(appErrors.length === 0, 'no error lines in the app log', JSON.stringify(appErrors));
  await browser.close();
  browser = null;
  const real = errors.filter((e) => !/ERR_INTERNET_DISCONNECTED|Failed to load resource|NetworkError/.test(e));
  check(real.length === 0, 'no errors on the page', real.join(' | '));

}

try {
  await main();
} catch (e) {
  failures++;
  console.log(`FAILED: ${e.stack || e}`);
} finally {
  if (browser) await browser.close().catch(() => {});
  fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
}
fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2));
console.log(`figures: ${JSON.stringify(figures)}`);
console.log(`${engine}-${drawing}: ${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
