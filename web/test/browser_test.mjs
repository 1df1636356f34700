// Fovea in a real browser (Debian's chromium through playwright-core) at phone size, tapped
// with real touch and mouse events at the centres of objects as the page's automation bridge
// places them:
//
//   node browser_test.mjs --site BUILD_WEB --bank BANK_LINES --npm NPM_DIR --out OUT_DIR
//
// It plays a level to the end, reloads and finds the level raised, marks a favourite and finds
// it after a restart of the browser on the same profile, opens a link in a new tab, quits back
// to the map, checks the page fetch and the connectivity check, and loads the app with the
// server stopped and the network off (from the service worker). Screenshots at 390×844 and
// 360×800 go to OUT_DIR, with timings in OUT_DIR/figures.json.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { startServer } from './server.mjs';
import { Bank, playStep, visibleObjects } from './player.mjs';

const args = Object.fromEntries(process.argv.slice(2).reduce((acc, a, i, all) => {
  if (a.startsWith('--')) acc.push([a.slice(2), all[i + 1]]);
  return acc;
}, []));
for (const k of ['site', 'bank', 'npm', 'out']) if (!args[k]) throw new Error(`missing --${k}`);
const { chromium } = createRequire(path.join(path.resolve(args.npm), 'package.json'))('playwright-core');

const site = path.resolve(args.site);
const out = path.resolve(args.out);
fs.mkdirSync(out, { recursive: true });
const bank = new Bank(fs.readFileSync(args.bank, 'utf8').split('\n'));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fovea-profile-'));
const figures = {};
let failures = 0;
let context = null;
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

function chromiumPath() {
  for (const dir of (process.env.PATH || '').split(':')) {
    const p = path.join(dir, 'chromium');
    if (fs.existsSync(p)) return p;
  }
  throw new Error('chromium is not on PATH');
}

const PHONE = { width: 390, height: 844 };
const SMALL_PHONE = { width: 360, height: 800 };

async function launch() {
  const flags = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    // Nothing leaves this machine: every name but the loopback fails to resolve.
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: flags,
    viewport: PHONE,
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
    serviceWorkers: 'allow',
  });
  // Links the app opens go nowhere: a stub answers anything that is not the local server.
  await context.route((url) => url.hostname !== '127.0.0.1', (route) => route.fulfill({ status: 200, contentType: 'text/html', body: '<p>stub</p>' }));
  return context;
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
  await page.waitForFunction(() => window.Module && window.Module.firstFrameAt, null, { timeout: 120000 });
  return page.evaluate(() => window.Module.firstFrameAt);
}

async function waitFor(page, predicate, what, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const tree = (await automation(page, { cmd: 'tree' })).tree;
    if (predicate(tree)) return tree;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await page.waitForTimeout(100);
  }
}

function find(tree, name) {
  return visibleObjects(tree).find((o) => o.name === name);
}

const targetOf = (o) => o.path.split('/').slice(1).join('/');

// A real tap at the object's centre: touch by default, the mouse when asked.
let tapCount = 0;
async function tap(page, target, how) {
  const reply = await automation(page, { cmd: 'get', target });
  if (!reply.ok) throw new Error(`cannot find ${target}: ${reply.error}`);
  const s = reply.object.screen;
  const x = s.x + s.w / 2;
  const y = s.y + s.h / 2;
  const mode = how || (tapCount++ % 2 === 0 ? 'touch' : 'mouse');
  if (mode === 'touch') await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
  await frames(page, 3);
}

async function shot(page, name) {
  await frames(page, 2);
  const file = path.join(out, `${name}.png`);
  await page.screenshot({ path: file });
  console.log(`screenshot: ${file}`);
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

async function main() {
  const server = await startServer(site);
  const url = server.url;
  console.log(`serving ${site} at ${url}`);

  // ---- first visit on a fresh profile ----
  context = await launch();
  let page = context.pages()[0] || (await context.newPage());
  watch(page);
  await page.goto(url);
  figures.firstFrameFreshMs = await waitForApp(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  check(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the service worker controls the page from the first visit');
  let tree = await waitFor(page, splashGone, 'the splash screen to go', 10000);
  await shot(page, '390x844-lesson-map');
  const canvasPixels = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  check(canvasPixels[0] === PHONE.width * 3, 'the canvas has device pixels (high-DPI)', `canvas ${canvasPixels}`);
  check(await page.evaluate(() => document.scrollingElement.scrollHeight <= innerHeight), 'the page itself does not scroll');
  const cdp = await context.newCDPSession(page);
  const installability = await cdp.send('Page.getInstallabilityErrors');
  check(installability.installabilityErrors.length === 0, 'the browser can install it on the home screen', JSON.stringify(installability.installabilityErrors));
  const manifest = await cdp.send('Page.getAppManifest');
  check(manifest.errors.length === 0, 'the web manifest has no errors', JSON.stringify(manifest.errors));
  await cdp.detach();

  // ---- a level played to the end ----
  await openBox(page);
  await shot(page, '390x844-pop-up-box');
  await tap(page, 'PopupBoxBasics/StartButton');
  await playLevel(page, { questionsCanvas: '390x844-question', FillTheGapCanvas: '390x844-fill-the-gap', LessonCompleteCanvas: '390x844-level-complete', feedback: '390x844-feedback' });
  await frames(page, 3);
  tree = (await automation(page, { cmd: 'tree' })).tree;
  check(!!find(tree, 'lessonsCanvas') && !find(tree, 'LessonCompleteCanvas'), 'after the level the lesson map is back');
  const stored = await prefs(page);
  check(stored.BasicsLVL === 2, 'completing Basics level 1 stores level 2', JSON.stringify(stored));
  const stored0 = await page.evaluate(() => localStorage.getItem('fovea:BasicsLVL'));
  check(stored0 === 'i:2', 'the level is in the browser storage', String(stored0));

  // Eyelids level 1 has clinical pictures (packed as JPEG for the web).
  await openBox(page, 'mouse', 'Basics2');
  await tap(page, 'PopupEyelids/StartButton');
  await playLevel(page, { multipleChoicePhotoCanvas: '390x844-photo-question' });
  check((await prefs(page)).Basics2LVL === 2, 'completing Eyelids level 1 stores level 2');

  // ---- reload: the level is still raised; a repeat visit's first frame ----
  await drainLog(page);
  await page.reload();
  figures.firstFrameRepeatMs = await waitForApp(page);
  tree = await waitFor(page, splashGone, 'the splash screen to go after the reload');
  check(find(tree, 'circlyTextBasics')?.text === '2', 'after a reload the map shows Basics at level 2', find(tree, 'circlyTextBasics')?.text);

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

  // ---- settings: a link in a new tab, quitting back to the map ----
  await tap(page, 'SettingsButton');
  await shot(page, '390x844-settings');
  const [popup] = await Promise.all([
    context.waitForEvent('page', { timeout: 10000 }),
    tap(page, 'CreditsButton', 'touch'),
  ]);
  check(popup.url().endsWith('/p/credits.html'), 'the credits link opens in a new tab', popup.url());
  await popup.close();
  await page.bringToFront();
  await tap(page, 'QuitButton', 'mouse');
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
  await context.close();
  context = await launch();
  page = context.pages()[0] || (await context.newPage());
  watch(page);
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
  await tap(page, targetOf(find(tree, 'XButton')));

  // ---- the smaller phone ----
  await page.setViewportSize(SMALL_PHONE);
  await frames(page, 5);
  await shot(page, '360x800-lesson-map');
  await openBox(page);
  await tap(page, 'PopupBoxBasics/StartButton');
  await waitFor(page, (t) => !!find(t, 'MarkFavoriteButton'), 'a question screen at 360×800');
  await shot(page, '360x800-question');
  await page.setViewportSize(PHONE);

  // ---- offline: the server stopped and the network off ----
  await drainLog(page);
  await server.close();
  await context.setOffline(true);
  await page.reload();
  figures.firstFrameOfflineMs = await waitForApp(page);
  tree = await waitFor(page, splashGone, 'the splash screen to go offline');
  check(find(tree, 'circlyTextBasics')?.text === '2', 'offline, the app loads from the service worker with its progress');
  check(!!find(tree, 'noInternetCanvas'), 'offline, the connectivity check shows its notice');
  check((await drainLog(page)).includes('No internet'), 'offline, "No internet" is logged');
  await shot(page, '390x844-offline');

  // The whole run: nothing went to the page's error console, no error line in the app's log.
  await drainLog(page);
  const appErrors = appLog.filter((l) => l.level === 'error' && !l.text.startsWith('Stored preference Unreadable'));
  check(appErrors.length === 0, 'no error lines in the app log', JSON.stringify(appErrors));
  await context.close();
  context = null;
  const real = errors.filter((e) => !/ERR_INTERNET_DISCONNECTED|Failed to load resource/.test(e));
  check(real.length === 0, 'no errors on the page', real.join(' | '));

  fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2));
  console.log(`figures: ${JSON.stringify(figures)}`);
}

try {
  await main();
} catch (e) {
  failures++;
  console.log(`FAILED: ${e.stack || e}`);
} finally {
  if (context) await context.close().catch(() => {});
  fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
