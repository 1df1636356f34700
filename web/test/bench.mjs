// How fast the web app starts on a mid phone: Debian's chromium, its CPU slowed 4× and its
// network held to 9 Mbit/s down with a 150 ms round trip (DevTools protocol), loading the app
// from a server on this machine:
//
//   node bench.mjs --url URL --npm NODE_MODULES_PARENT [--runs N] [--out FILE.json]
//
// Each run is a first visit on a fresh profile, then a repeat visit: the browser started again
// on that profile once the service worker holds the app. For each visit it reports the time from
// the navigation to the app's first frame (the splash, `Module.firstFrameAt`, set as the frame
// goes up), to the app being ready behind the splash (`Module.readyAt`: the content read and
// the map's art there), and the bytes that came over the network (compressed, headers
// included) before the first frame, the service worker's own requests counted too. The medians
// are compared with the targets; the exit status is 1 when one is missed.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const args = Object.fromEntries(process.argv.slice(2).reduce((acc, a, i, all) => {
  if (a.startsWith('--')) acc.push([a.slice(2), all[i + 1]]);
  return acc;
}, []));
for (const k of ['url', 'npm']) if (!args[k]) throw new Error(`missing --${k}`);
const runs = Number(args.runs || 3);
const requireModule = createRequire(path.join(path.resolve(args.npm), 'package.json'));
const puppeteer = requireModule('puppeteer-core');

const CPU_SLOWDOWN = 4;
const NETWORK = {
  offline: false,
  latency: 150,  // ms, the round trip
  downloadThroughput: (9 * 1000 * 1000) / 8,  // bytes per second
  uploadThroughput: (3 * 1000 * 1000) / 8,
};
const SPLASH_MS = 3000;
const TARGETS = { firstFrameFirstMs: 1000, firstFrameRepeatMs: 500, bytesBeforeFirstFrame: 1.5 * 1000 * 1000 };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

function onPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const p = path.join(dir, name);
    if (fs.existsSync(p)) return p;
  }
  throw new Error(`${name} is not on PATH`);
}

function launch(profile) {
  // Nothing leaves this machine; WebGL is SwiftShader's, as in the browser test.
  const flags = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  return puppeteer.launch({ executablePath: onPath('chromium'), headless: true, userDataDir: profile, args: flags, defaultViewport: null });
}

// The bytes a DevTools session saw arrive, by request, with the times they arrived at (the
// session's monotonic clock turned into wall-clock milliseconds).
class Traffic {
  constructor() {
    this.requests = new Map();
    this.offset = null;  // wall-clock seconds minus monotonic seconds
  }
  async watch(session) {
    session.on('Network.requestWillBeSent', (e) => {
      if (e.wallTime && this.offset === null) this.offset = e.wallTime - e.timestamp;
      this.requests.set(e.requestId, { url: e.request.url, chunks: [], finished: null, total: 0 });
    });
    session.on('Network.dataReceived', (e) => {
      const r = this.requests.get(e.requestId);
      if (r) r.chunks.push([e.timestamp, e.encodedDataLength]);
    });
    session.on('Network.loadingFinished', (e) => {
      const r = this.requests.get(e.requestId);
      if (r) {
        r.finished = e.timestamp;
        r.total = e.encodedDataLength;
      }
    });
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', NETWORK);
  }
  // Bytes on the wire up to the wall-clock time `atMs`, and the requests they came with.
  before(atMs) {
    let bytes = 0;
    const files = [];
    if (this.offset === null) return { bytes, files };
    const at = atMs / 1000 - this.offset;
    for (const r of this.requests.values()) {
      let got = 0;
      if (r.finished !== null && r.finished <= at) got = r.total;
      else for (const [t, n] of r.chunks) if (t <= at) got += n;
      if (got > 0) {
        bytes += got;
        files.push(`${new URL(r.url).pathname} ${got}`);
      }
    }
    return { bytes, files };
  }
}

async function visit(profile, url, { waitForOffline }) {
  const browser = await launch(profile);
  const traffic = [];
  // The service worker's requests are throttled and counted too (it fetched the whole app
  // before the first frame in earlier builds).
  browser.on('targetcreated', async (target) => {
    if (target.type() !== 'service_worker') return;
    try {
      const t = new Traffic();
      traffic.push(t);
      await t.watch(await target.createCDPSession());
    } catch (e) {
      console.log(`note: the service worker could not be watched: ${e.message}`);
    }
  });
  try {
    const page = (await browser.pages())[0] || (await browser.newPage());
    await page.setViewport(PHONE);
    const session = await page.createCDPSession();
    const pageTraffic = new Traffic();
    traffic.push(pageTraffic);
    await pageTraffic.watch(session);
    await session.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
    await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
    await page.waitForFunction(() => window.Module && window.Module.firstFrameAt, { timeout: 120000, polling: 20 });
    // A page without its own ready signal (no Module.onReady: earlier builds, which read
    // everything before the first frame and the content on the turn after it): ready is the
    // next frame's.
    await page.waitForFunction(() => (typeof window.Module.onReady === 'function' ? window.Module.readyAt
      : (window.Module.benchNextFrame ||= new Promise((r) => requestAnimationFrame(() => r(window.Module.benchReady = performance.now())))) &&
        window.Module.benchReady), { timeout: 120000, polling: 20 });
    const marks = await page.evaluate(() => ({
      origin: performance.timeOrigin,
      firstFrame: window.Module.firstFrameAt,
      ready: window.Module.readyAt || window.Module.benchReady,
      ownReady: typeof window.Module.onReady === 'function',
    }));
    const firstFrameWall = marks.origin + marks.firstFrame;
    let bytes = 0;
    const files = [];
    for (const t of traffic) {
      const b = t.before(firstFrameWall);
      bytes += b.bytes;
      files.push(...b.files);
    }
    if (waitForOffline) {
      // The repeat visit needs the app kept: the worker installed with every file.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 120000 });
    }
    return { firstFrameMs: marks.firstFrame, readyMs: marks.ready, ownReady: marks.ownReady, bytes, files };
  } finally {
    await browser.close();
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const results = { first: [], repeat: [] };
for (let run = 1; run <= runs; run++) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fovea-bench-'));
  try {
    const first = await visit(profile, args.url, { waitForOffline: true });
    const repeat = await visit(profile, args.url, { waitForOffline: false });
    results.first.push(first);
    results.repeat.push(repeat);
    for (const [name, v] of [['first visit', first], ['repeat visit', repeat]]) {
      console.log(`run ${run}, ${name}: first frame ${v.firstFrameMs.toFixed(0)} ms, ready ${v.readyMs.toFixed(0)} ms` +
        `${v.ownReady ? '' : ' (the next frame: the page has no ready signal)'}, ` +
        `${(v.bytes / 1e6).toFixed(3)} MB before the first frame`);
      for (const f of v.files) console.log(`    ${f}`);
    }
  } finally {
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  }
}

const summary = {};
let missed = 0;
function report(what, value, limit, unit, scale = 1) {
  const ok = value <= limit;
  if (!ok) missed++;
  const digits = unit === 'MB' ? 3 : 0;
  console.log(`${ok ? 'ok    ' : 'MISSED'} ${what}: ${(value / scale).toFixed(digits)} ${unit} (target ≤ ${(limit / scale).toFixed(digits)} ${unit})`);
}
for (const visitName of ['first', 'repeat']) {
  const v = results[visitName];
  summary[visitName] = {
    firstFrameMs: median(v.map((x) => x.firstFrameMs)),
    readyMs: median(v.map((x) => x.readyMs)),
    splashLeftMs: median(v.map((x) => x.firstFrameMs + SPLASH_MS - x.readyMs)),
    bytesBeforeFirstFrame: median(v.map((x) => x.bytes)),
    runs: v.map(({ firstFrameMs, readyMs, bytes }) => ({ firstFrameMs, readyMs, bytes })),
  };
}
console.log(`medians of ${runs} run(s), CPU ${CPU_SLOWDOWN}× slower, ${NETWORK.downloadThroughput * 8 / 1e6} Mbit/s down, ${NETWORK.latency} ms round trip:`);
report('first visit, the first frame', summary.first.firstFrameMs, TARGETS.firstFrameFirstMs, 'ms');
report('repeat visit, the first frame', summary.repeat.firstFrameMs, TARGETS.firstFrameRepeatMs, 'ms');
for (const visitName of ['first', 'repeat']) {
  const s = summary[visitName];
  report(`${visitName} visit, ready (${s.readyMs.toFixed(0)} ms) after the first frame`, s.readyMs - s.firstFrameMs, SPLASH_MS, 'ms');
}
report('first visit, bytes before the first frame', summary.first.bytesBeforeFirstFrame, TARGETS.bytesBeforeFirstFrame, 'MB', 1e6);
report('repeat visit, bytes before the first frame', summary.repeat.bytesBeforeFirstFrame, TARGETS.bytesBeforeFirstFrame, 'MB', 1e6);
if (args.out) fs.writeFileSync(args.out, JSON.stringify({ cpuSlowdown: CPU_SLOWDOWN, network: NETWORK, targets: TARGETS, summary }, null, 2));
process.exit(missed ? 1 : 0);
