// Times the page in the system's headless Chromium (puppeteer-core, through
// tests/web/browsers.mjs) beside a bare Canvas 2D page, in the same run:
//   node tools/web/bench_page.mjs --web build/web [--runs N]
// For each condition (loopback at CPU 1x and 4x, and "fast 3G" at 4x, set over a CDP session)
// and each run, a fresh browser for every load (a new profile: a first visit, nothing cached)
// loads the bare page, the bare page that first fetches, compiles and instantiates the game's
// WebAssembly (with do-nothing imports: what the browser alone spends on the program before any
// of it runs), and then the game, all from loopback servers whose compressed bodies are made
// before the first run, and reads when each drew its first frame (performance.now(), from the
// start of the navigation). For the game it also reads the bytes fetched before its first frame
// (Resource Timing) and over the whole first visit, the service worker's install included (the
// server's count, once the worker is active and the network quiet). Then,
// unthrottled, the game's start button is touched and the main thread's time in every frame
// drawn until the board is still again is read from the page's own counters, and the loop is
// checked to stay paused on the idle board. Prints medians; a benchmark, not a test: it fails
// only when the page cannot be driven.
// Last, the first cascade is traced (CDP Tracing) at 1x and 4x CPU throttling, once per run:
// the renderer's main thread in its frames, the browser's paint and the canvas's raster
// included, per frame the game drew (--trace-dir keeps the traces; --cascade-only skips the
// first frames).
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import { closeBrowser, launchBrowser } from '../../tests/web/browsers.mjs';
import { evaluate, openPhonePage, pollUntil, sleep, tapControl, waitForValue } from '../../tests/web/page.mjs';
import { startServer } from './serve.mjs';

const START_BUTTON = 'Canvas/PanelStart/StartButton';
const TIMEOUT_MS = 30000;

// Sized and drawn as the game's canvas is: the whole viewport in device pixels.
const BARE_PAGE = `<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;height:100%;overflow:hidden}canvas{display:block;width:100%;height:100%}</style>
</head><body><canvas id="c"></canvas><script>
const c = document.getElementById('c'), r = window.devicePixelRatio || 1;
c.width = Math.round(c.clientWidth * r); c.height = Math.round(c.clientHeight * r);
requestAnimationFrame(() => {
  const g = c.getContext('2d');
  g.fillStyle = '#1c2c24'; g.fillRect(0, 0, c.width, c.height);
  for (let i = 0; i < 63; i++) { g.fillStyle = 'hsl(' + i * 40 + ',60%,50%)';
    g.fillRect((i % 7) * 140 + 50, Math.floor(i / 7) * 140 + 400, 130, 130); }
  g.fillStyle = '#fff'; g.font = '60px sans-serif'; g.fillText('0', 500, 200);
  window.firstFrameAt = performance.now();
});
</script></body></html>`;

function replaceOnce(text, from, to) {
    if (!text.includes(from)) throw new Error(`bench_page: the bare page no longer has ${JSON.stringify(from)}`);
    return text.replace(from, to);
}

// The bare page's frame, drawn once the game's program is compiled and instantiated.
const BARE_WITH_PROGRAM_PAGE = replaceOnce(
    replaceOnce(BARE_PAGE, '});\n</script>', '}));\n</script>'),
    'requestAnimationFrame(() => {',
    `const stub = (kind) => kind === 'function' ? () => 0
    : kind === 'memory' ? new WebAssembly.Memory({ initial: 256 })
    : kind === 'table' ? new WebAssembly.Table({ initial: 0, element: 'anyfunc' })
    : new WebAssembly.Global({ value: 'i32', mutable: true }, 0);
WebAssembly.compileStreaming(fetch('fieldforge.wasm')).then((m) => {
  const imports = {};
  for (const i of WebAssembly.Module.imports(m)) (imports[i.module] ||= {})[i.name] = stub(i.kind);
  return WebAssembly.instantiate(m, imports);
}).then(() => requestAnimationFrame(() => {`,
);

function parseArgs(argv) {
    const opts = { web: null, runs: 5, traceDir: null };
    for (let i = 0; i < argv.length; i++) {
        if (argv[i] === '--web') opts.web = argv[++i];
        else if (argv[i] === '--trace-dir') opts.traceDir = argv[++i];
        else if (argv[i] === '--cascade-only') opts.cascadeOnly = true;
        else if (argv[i] === '--runs') opts.runs = Number(argv[++i]);
        else usage(`unknown argument ${argv[i]}`);
    }
    if (!opts.web || !(opts.runs >= 1)) usage('--web DIR is required and --runs must be at least 1');
    return opts;
}

function usage(message) {
    process.stderr.write(`bench_page: ${message}\nusage: node tools/web/bench_page.mjs --web DIR [--runs N] [--trace-dir DIR] [--cascade-only]\n`);
    process.exit(2);
}

function median(values) {
    const s = [...values].sort((a, b) => a - b);
    const m = Math.floor(s.length / 2);
    return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

const perfOf = (page) => evaluate(page, 'JSON.stringify(window.fieldForge.perf)').then(JSON.parse);
const navigate = (page, url) => page.goto(url, { waitUntil: 'load', timeout: TIMEOUT_MS });

// The conditions each first frame is timed under: the network between the page and the server
// (none: loopback as it is) and the CPU's slow-down.
const CONDITIONS = [
    { name: 'loopback, CPU 1x', cpu: 1, network: null },
    { name: 'loopback, CPU 4x', cpu: 4, network: null },
    // Chromium's "fast 3G": 1.6 Mbit/s down, 750 kbit/s up, 150 ms round trip.
    { name: 'fast 3G, CPU 4x', cpu: 4, network: { latency: 150, down: 1.6e6 / 8, up: 0.75e6 / 8 } },
];

// A new browser, so a new empty profile and a cold cache, with a phone's tab slowed as asked.
async function openPhone(throttle, network = null) {
    const browser = await launchBrowser('chromium');
    try {
        const page = await openPhonePage(browser);
        if (throttle > 1 || network) {
            const cdp = await page.createCDPSession();
            if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
            if (network) {
                await cdp.send('Network.enable');
                await cdp.send('Network.emulateNetworkConditions', {
                    offline: false,
                    latency: network.latency,
                    downloadThroughput: network.down,
                    uploadThroughput: network.up,
                });
            }
        }
        return { browser, page };
    } catch (e) {
        await closeBrowser(browser);
        throw e;
    }
}

// The bytes the page fetched (Resource Timing's transfer sizes, the page itself included) that
// had arrived by the given time since the navigation.
const BYTES_BY = (ms) => `(() => {
  const all = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
  return all.filter((e) => e.responseEnd <= ${ms}).reduce((n, e) => n + e.transferSize, 0);
})()`;

// Waits until the first visit is over: a service worker active (its install fetched what it
// keeps) and nothing sent by the server for a second. Returns the server's bytes.
async function wholeVisit(page, server) {
    await evaluate(
        page,
        `'serviceWorker' in navigator ? Promise.race([navigator.serviceWorker.ready,
           new Promise((r) => setTimeout(r, ${TIMEOUT_MS}))]).then(() => true) : true`,
        TIMEOUT_MS + 5000,
    );
    let last = -1;
    await pollUntil(
        async () => {
            const now = server.sent();
            const quiet = now === last;
            last = now;
            if (!quiet) await sleep(1000);
            return quiet;
        },
        TIMEOUT_MS,
        'the first visit to end',
    );
    return last;
}

// One load in a fresh browser: when it drew its first frame, and for the game the bytes
// fetched before it and over the whole first visit.
async function loadOnce(url, condition, kind, server) {
    const { browser, page } = await openPhone(condition.cpu, condition.network);
    try {
        if (server) server.resetSent();
        await navigate(page, url);
        if (kind !== 'game')
            return { frame: await waitForValue(page, 'window.firstFrameAt', TIMEOUT_MS, `the ${kind} page to draw`) };
        await waitForValue(page, 'window.fieldForge && window.fieldForge.ready', TIMEOUT_MS, 'the game to draw');
        const frame = (await perfOf(page)).firstFrameAt;
        const before = await evaluate(page, BYTES_BY(frame));
        return { frame, before, whole: await wholeVisit(page, server) };
    } finally {
        await closeBrowser(browser);
    }
}

async function firstFrames(urls, condition, gameServer) {
    return {
        bare: (await loadOnce(urls.bare, condition, 'bare')).frame,
        withProgram: (await loadOnce(urls.withProgram, condition, 'bare with the program')).frame,
        ...(({ frame, before, whole }) => ({ game: frame, before, whole }))(
            await loadOnce(urls.game, condition, 'game', gameServer),
        ),
    };
}

// Waits until the game's main loop has paused (nothing moves) and stays so for a moment.
async function stillLoop(page) {
    await pollUntil(
        async () => {
            if (await evaluate(page, 'window.fieldForge.loopRunning')) return false;
            await sleep(300);
            return !(await evaluate(page, 'window.fieldForge.loopRunning'));
        },
        TIMEOUT_MS,
        'the main loop to pause',
    );
}

// The first game's start: the cascade that fills the board and the rules page over it.
async function cascade(gameUrl) {
    const { browser, page } = await openPhone(1);
    try {
        await navigate(page, gameUrl);
        await waitForValue(page, 'window.fieldForge && window.fieldForge.ready', TIMEOUT_MS, 'the game to draw');
        await stillLoop(page);
        const before = await perfOf(page);
        await tapControl(page, START_BUTTON, 'the start button', TIMEOUT_MS);
        await waitForValue(page, 'window.fieldForge.loopRunning', TIMEOUT_MS, 'the loop to run after start');
        await stillLoop(page);
        const after = await perfOf(page);
        const idleFrom = await evaluate(page, 'window.fieldForge.framesDrawn');
        await sleep(1000);
        const idleTo = await evaluate(page, 'window.fieldForge.framesDrawn');
        const frames = after.drawnFrames - before.drawnFrames;
        return {
            frames,
            msPerFrame: (after.drawnFrameMsTotal - before.drawnFrameMsTotal) / Math.max(1, frames),
            maxMs: after.drawnFrameMsMax,
            idleFrames: idleTo - idleFrom,
            loopRunning: await evaluate(page, 'window.fieldForge.loopRunning'),
        };
    } finally {
        await closeBrowser(browser);
    }
}

// ---- The first cascade's main thread from a trace, the browser's raster included ----
// The page's own counters time its script alone; the canvas's raster and paint run after the
// script, in the same frame on the renderer's main thread (a 2D canvas without a GPU rasters
// there) or on its raster threads. A trace of the cascade (CDP Tracing, the DevTools timeline's
// categories) has all of them.
const TRACE_CATEGORIES = [
    '-*',
    'toplevel',
    'devtools.timeline',
    'disabled-by-default-devtools.timeline',
    'disabled-by-default-devtools.timeline.frame',
    'blink',
    'cc',
    'skia',
];
// What rasters or paints a frame, wherever it runs. A 2D canvas without a GPU rasters its
// recorded drawing when its layer is updated (LayerTreeHost::DoUpdateLayers), on the main thread.
const RASTER_EVENT =
    /^(LayerTreeHost::DoUpdateLayers|Canvas2D|CanvasResourceProvider|Paint$|PaintImage|RasterTask|RasterizerTask|ImageDecodeTask|Decode Image)/;

// The union of slices [ts, ts + dur) of one thread's complete events within [from, to): the
// thread's busy microseconds there (nested slices counted once).
function busyMicros(slices, from, to) {
    const spans = slices
        .map((e) => [Math.max(from, e.ts), Math.min(to, e.ts + e.dur)])
        .filter(([a, b]) => b > a)
        .sort((x, y) => x[0] - y[0]);
    let total = 0;
    let end = -Infinity;
    for (const [a, b] of spans) {
        if (a >= end) {
            total += b - a;
            end = b;
        } else if (b > end) {
            total += b - end;
            end = b;
        }
    }
    return total;
}

// The cascade in a trace, on the renderer's main thread that ran the game's animation frames:
// the touch on the start button (from its first event to the first animation frame after its
// last: the button's press, the audio context the first touch makes), then the frames, from
// that animation frame to the end of the task that ran the last one (its paint and the
// canvas's raster are in it). For the frames: the main thread's busy time, of it what rastered
// or painted, and what the renderer's raster and compositor threads spent rastering meanwhile.
function cascadeOfTrace(events) {
    const threadName = new Map();
    for (const e of events)
        if (e.ph === 'M' && e.name === 'thread_name') threadName.set(`${e.pid}:${e.tid}`, e.args.name);
    const byThread = new Map();
    for (const e of events) {
        if (e.ph !== 'X' || typeof e.dur !== 'number') continue;
        const key = `${e.pid}:${e.tid}`;
        if (!byThread.has(key)) byThread.set(key, []);
        byThread.get(key).push(e);
    }
    let main = null;
    let mostFrames = 0;
    for (const [key, slices] of byThread) {
        if (threadName.get(key) !== 'CrRendererMain') continue;
        const frames = slices.filter((e) => e.name === 'FireAnimationFrame').length;
        if (frames > mostFrames) [main, mostFrames] = [key, frames];
    }
    if (!main) throw new Error('bench_page: the trace has no animation frame on a renderer main thread');
    const slices = byThread.get(main).sort((a, b) => a.ts - b.ts);
    const touches = slices.filter((e) => e.name === 'EventDispatch' && /^touch/.test(e.args?.data?.type));
    if (!touches.length) throw new Error('bench_page: the trace has no touch on the page');
    const touchEnd = touches[touches.length - 1];
    const frames = slices.filter((e) => e.name === 'FireAnimationFrame' && e.ts >= touchEnd.ts);
    if (!frames.length) throw new Error('bench_page: no animation frame after the touch');
    const last = frames[frames.length - 1];
    const task = slices
        .filter((e) => e.ts <= last.ts && e.ts + e.dur >= last.ts + last.dur && /RunTask/.test(e.name))
        .reduce((a, b) => (!a || b.dur > a.dur ? b : a), null);
    const from = frames[0].ts;
    const to = (task || last).ts + (task || last).dur;
    const pid = main.split(':')[0];
    let offMain = 0;
    for (const [key, s] of byThread) {
        if (key === main || key.split(':')[0] !== pid) continue;
        if (!/Compositor|Raster|TileWorker/.test(threadName.get(key) || '')) continue;
        offMain += busyMicros(
            s.filter((e) => RASTER_EVENT.test(e.name)),
            from,
            to,
        );
    }
    return {
        touchMs: busyMicros(slices, touches[0].ts, from) / 1000,
        spanMs: (to - from) / 1000,
        mainMs: busyMicros(slices, from, to) / 1000,
        rasterOnMainMs:
            busyMicros(
                slices.filter((e) => RASTER_EVENT.test(e.name)),
                from,
                to,
            ) / 1000,
        rasterOffMainMs: offMain / 1000,
    };
}

// Resolves in the page once the game has drawn after `drawn` frames and its loop has stayed
// paused for 300 ms: waiting there, not by asking over DevTools, keeps the bench's own tasks
// out of the trace.
const STILL_AFTER = (drawn) => `new Promise((resolve) => {
    let still = 0;
    const check = setInterval(() => {
        const f = window.fieldForge;
        still = f.framesDrawn > ${drawn} && !f.loopRunning ? still + 1 : 0;
        if (still >= 3) { clearInterval(check); resolve(true); }
    }, 100);
})`;

// One first cascade at a CPU throttling rate, traced: frames the game drew and the main thread
// per drawn frame with the browser's raster. traceOut, when given, keeps the trace's JSON.
async function tracedCascade(gameUrl, throttle, traceOut = null) {
    const { browser, page } = await openPhone(1);
    try {
        await navigate(page, gameUrl);
        await waitForValue(page, 'window.fieldForge && window.fieldForge.ready', TIMEOUT_MS, 'the game to draw');
        await stillLoop(page);
        // Throttled only now: the load is not what this times.
        const cdp = await page.createCDPSession();
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
        const before = await perfOf(page);
        await page.tracing.start({ categories: TRACE_CATEGORIES });
        await tapControl(page, START_BUTTON, 'the start button', TIMEOUT_MS);
        await evaluate(page, STILL_AFTER(before.drawnFrames), TIMEOUT_MS);
        const trace = Buffer.from(await page.tracing.stop()).toString('utf8');
        const after = await perfOf(page);
        if (traceOut) fs.writeFileSync(traceOut, trace);
        const t = cascadeOfTrace(JSON.parse(trace).traceEvents);
        const frames = after.drawnFrames - before.drawnFrames;
        return {
            throttle,
            frames,
            scriptMsPerFrame: (after.drawnFrameMsTotal - before.drawnFrameMsTotal) / Math.max(1, frames),
            touchMs: t.touchMs,
            mainMsPerFrame: t.mainMs / Math.max(1, frames),
            rasterMsPerFrame: (t.rasterOnMainMs + t.rasterOffMainMs) / Math.max(1, frames),
            rasterOffMainMsPerFrame: t.rasterOffMainMs / Math.max(1, frames),
            spanMs: t.spanMs,
        };
    } finally {
        await closeBrowser(browser);
    }
}

// Runs of the traced cascade at each rate, printed as medians with every run's figures.
async function reportTracedCascades(gameUrl, runs, traceDir = null) {
    for (const throttle of [1, 4]) {
        const rows = [];
        for (let i = 0; i < runs; i++) {
            const out = traceDir ? path.join(traceDir, `cascade-${throttle}x-${i + 1}.json`) : null;
            rows.push(await tracedCascade(gameUrl, throttle, out));
        }
        const m = (key) => median(rows.map((r) => r[key]));
        const list = (key, digits) => rows.map((r) => r[key].toFixed(digits)).join(' ');
        console.log(
            `CPU ${throttle}x: first cascade from a trace, median of ${runs}: ${m('frames')} frames drawn in ` +
                `${m('spanMs').toFixed(0)} ms, ${m('mainMsPerFrame').toFixed(1)} ms main thread per drawn frame ` +
                `with the browser's raster (raster and paint ${m('rasterMsPerFrame').toFixed(1)} ms, of it off the ` +
                `main thread ${m('rasterOffMainMsPerFrame').toFixed(1)}; the game's script ` +
                `${m('scriptMsPerFrame').toFixed(1)} ms); the touch before them ${m('touchMs').toFixed(0)} ms; ` +
                `runs: frames ${list('frames', 0)}, ms per frame ${list('mainMsPerFrame', 1)}`,
        );
    }
}

// Asks for every file of a folder once, compressed as for the browser, so that no run pays the
// server's compression.
async function warm(server, dir) {
    for (const name of fs.readdirSync(dir)) {
        await new Promise((resolve, reject) => {
            http.get(server.url + encodeURIComponent(name), { headers: { 'Accept-Encoding': 'gzip, deflate, br' } }, (res) => {
                res.resume();
                res.on('end', resolve);
            }).on('error', reject);
        });
    }
}

const opts = parseArgs(process.argv.slice(2));
const bareDir = fs.mkdtempSync(path.join(os.tmpdir(), 'ffbench-bare-'));
fs.writeFileSync(path.join(bareDir, 'index.html'), BARE_PAGE);
const withProgramDir = fs.mkdtempSync(path.join(os.tmpdir(), 'ffbench-program-'));
fs.writeFileSync(path.join(withProgramDir, 'index.html'), BARE_WITH_PROGRAM_PAGE);
fs.copyFileSync(path.join(opts.web, 'fieldforge.wasm'), path.join(withProgramDir, 'fieldforge.wasm'));
const game = await startServer(opts.web, '127.0.0.1', 0);
const bare = await startServer(bareDir, '127.0.0.1', 0);
const withProgram = await startServer(withProgramDir, '127.0.0.1', 0);
const times = (rows, key) => rows.map((r) => r[key].toFixed(0)).join(' ');
try {
    await warm(game, opts.web);
    await warm(withProgram, withProgramDir);
    const urls = { bare: bare.url, withProgram: withProgram.url, game: game.url };
    const kb = (bytes) => (bytes / 1024).toFixed(0);
    for (const condition of opts.cascadeOnly ? [] : CONDITIONS) {
        const rows = [];
        for (let i = 0; i < opts.runs; i++) rows.push(await firstFrames(urls, condition, game));
        const b = median(rows.map((r) => r.bare));
        const p = median(rows.map((r) => r.withProgram));
        const g = median(rows.map((r) => r.game));
        console.log(
            `${condition.name}: first frame, median of ${opts.runs}: bare canvas ${b.toFixed(0)} ms, ` +
                `bare canvas after the program's instantiation ${p.toFixed(0)} ms (${(p / b).toFixed(2)}x), ` +
                `game ${g.toFixed(0)} ms (${(g / b).toFixed(2)}x); runs: bare ${times(rows, 'bare')}, ` +
                `with the program ${times(rows, 'withProgram')}, game ${times(rows, 'game')}`,
        );
        console.log(
            `${condition.name}: bytes fetched, median of ${opts.runs}: before the first frame ` +
                `${kb(median(rows.map((r) => r.before)))} KB, whole first visit (the service worker's ` +
                `fetches included) ${kb(median(rows.map((r) => r.whole)))} KB`,
        );
    }
    const c = await cascade(game.url);
    console.log(
        `first cascade: ${c.frames} frames drawn, ${c.msPerFrame.toFixed(2)} ms of the game's script per drawn frame ` +
            `(longest ${c.maxMs.toFixed(1)} ms); idle board: ${c.idleFrames} frames in 1 s, loop ${c.loopRunning ? 'running' : 'paused'}`,
    );
    await reportTracedCascades(game.url, opts.runs, opts.traceDir);
} finally {
    await game.close();
    await bare.close();
    await withProgram.close();
    fs.rmSync(bareDir, { recursive: true, force: true });
    fs.rmSync(withProgramDir, { recursive: true, force: true });
}
process.exit(0);
