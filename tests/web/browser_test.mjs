// Plays the web build as a phone would, through real touch events, in the system's headless
// Chromium and Firefox (puppeteer-core, through browsers.mjs):
//   node tests/web/browser_test.mjs --web build/web [--browser chromium|firefox]...
//        [--native-shot FILE.png] [--out DIR]
// Without --browser, both run, one after the other. Exit 0 when every step passes, 1 with one
// "FAIL browser step: reason" line per failed step, 2 on bad arguments.

import fs from 'node:fs';
import path from 'node:path';
import pixelmatch from 'pixelmatch';
import pngjs from 'pngjs';
import { BROWSER_NAMES, browserStderr, closeBrowser, launchBrowser } from './browsers.mjs';
import { startServer } from '../../tools/web/serve.mjs';
import {
    PHONE,
    STATE_TIMEOUT_MS,
    evaluate,
    loadGame,
    openPhonePage,
    parseBoard,
    pollUntil,
    readDataFiles,
    readState,
    servePage,
    short,
    sleep,
    tapCell,
    tapControl,
    waitForValue,
} from './page.mjs';

const { PNG } = pngjs;

const SETTLE_QUIET_MS = 1000; // unchanged this long counts as settled while the loop still runs
const IDLE_GAP_MS = 1000; // the idle check reads framesDrawn this far apart

// The picture against the native one. The browsers draw the game's texts with their own text
// engines (the native build with SDL_ttf), so glyph edges differ; the board, panels and pictures
// must not. pixelmatch counts a pixel off when its perceived colour is more than PIXEL_THRESHOLD
// from the other's, leaving out pixels it finds to be anti-aliasing. Chromium and Firefox both
// come to about 0.007 off and a mean channel difference of 2.6; the native picture of seed 8,
// whose board shows only at the guidance panel's edges, is 0.03 off, so the limit tells the
// deals apart. The mean catches a shift of colour too small to put a pixel off.
const PIXEL_THRESHOLD = 0.1;
const SHOT_MAX_FRACTION_OFF = 0.015;
const SHOT_MAX_MEAN_ABS_DIFF = 6;
const SHOT_SIZE = {
    width: PHONE.width * PHONE.deviceScaleFactor,
    height: PHONE.height * PHONE.deviceScaleFactor,
};

// The canvas drawn in pieces against the same frame drawn whole: a picture drawn from its scaled
// copy and one scaled while drawn differ by rounding (Chromium by 2 at most, Firefox by 11);
// anything more is a drawing fault.
const REDRAW_MAX_CHANNEL_DIFF = 24;

const SEED_QUERY = '?seed=7';
const START_BUTTON = 'Canvas/PanelStart/StartButton';
const NEW_GAME_YES = 'Canvas/PanelStart/NewGameConfirm/YesButton';
const GUIDANCE_CLOSE = [
    'Canvas/PanelGuidance/TipMenuEquip/CloseButton',
    'Canvas/PanelGuidance/TipMenuSkill/CloseButton',
];
// Save files in the game's writable folder; any one of them, present and parsing as JSON, shows
// that a reload kept what the last run wrote.
const SAVE_FILES = [
    'PlayerListText.Json',
    'TaskListText.Json',
    'EquipOneListText.Json',
    'EquipOtherListText.Json',
];
// Makes IndexedDB unusable before the page's own scripts run, as a browser that refuses storage.
const REFUSE_STORAGE = `(() => {
    const refuse = { get() { throw new DOMException('refused', 'SecurityError'); }, configurable: true };
    Object.defineProperty(window, 'indexedDB', refuse);
    try { Object.defineProperty(Object.getPrototypeOf(window), 'indexedDB', refuse); } catch (e) {}
})();`;

// ---------------------------------------------------------------------------------------------

function parseArgs(argv) {
    const opts = { web: null, nativeShot: null, out: null, browsers: [] };
    for (let i = 0; i < argv.length; i++) {
        const a = argv[i];
        const value = () => {
            if (i + 1 >= argv.length) usage(`${a} needs a value`);
            return argv[++i];
        };
        if (a === '--web') opts.web = value();
        else if (a === '--native-shot') opts.nativeShot = value();
        else if (a === '--out') opts.out = value();
        else if (a === '--browser') opts.browsers.push(value());
        else usage(`unknown argument ${a}`);
    }
    if (!opts.web) usage('--web DIR is required');
    for (const b of opts.browsers) {
        if (!BROWSER_NAMES.includes(b)) usage(`unknown browser ${b} (one of ${BROWSER_NAMES.join(', ')})`);
    }
    if (!opts.browsers.length) opts.browsers = BROWSER_NAMES;
    return opts;
}

function usage(message) {
    process.stderr.write(`browser_test: ${message}\n`);
    process.stderr.write(
        'usage: node tests/web/browser_test.mjs --web DIR [--browser chromium|firefox]... ' +
            '[--native-shot FILE.png] [--out DIR]\n',
    );
    process.exit(2);
}

function info(line) {
    process.stdout.write(`  ${line}\n`);
}

// An error on one line, without the browser's own stack frames that protocol errors carry.
function errorText(e) {
    return String(e && e.message ? e.message : e)
        .split('\n')
        .filter((line) => !/^\s*(at\s|\S*@\S+:\d+:\d+$)/.test(line))
        .join(' ')
        .replace(/\s+/g, ' ')
        .trim();
}

// ---------------------------------------------------------------------------------------------
// The game in one tab, read through window.fieldForge.

// A tile with an orthogonal neighbour of the same colour, scanning from the bottom row.
function findPair(grid) {
    for (let y = 0; y < grid.length; y++) {
        for (let x = 0; x < grid[y].length; x++) {
            const t = grid[y][x];
            if (!t) continue;
            for (const [dx, dy] of [
                [1, 0],
                [-1, 0],
                [0, 1],
                [0, -1],
            ]) {
                const n = grid[y + dy] && grid[y + dy][x + dx];
                if (n && n.letter === t.letter) return { x, y, tile: t };
            }
        }
    }
    return null;
}

function shownPanels(s) {
    return Object.keys(s.panels || {}).filter((k) => s.panels[k]);
}

function summary(s) {
    if (!s) return 'no state read';
    return `panels shown [${shownPanels(s).join(', ')}], isFill ${s.isFill}, steps ${s.steps}, score ${s.score}`;
}

// The rules: two pages under Canvas/PanelGuidance, each a panel of its own.
function guidanceShown(s) {
    return !!(s.panels.TipMenuEquip || s.panels.TipMenuSkill);
}

class Game {
    constructor(label, browser, page, consoleLines) {
        this.label = label;
        this.browser = browser;
        this.page = page;
        this.console = consoleLines; // the page's console and uncaught errors, for the report
        this.log = []; // the game's log lines, gathered from every state() read
        this.last = null;
        this.loopRunning = null;
        this.framesDrawn = null;
    }

    async read(timeoutMs) {
        const { state, loopRunning, framesDrawn } = await readState(this.page, timeoutMs);
        if (Array.isArray(state.log)) this.log.push(...state.log);
        this.last = state;
        this.loopRunning = loopRunning;
        this.framesDrawn = framesDrawn;
        return state;
    }

    // Polls the state until pred holds; the timeout says what was awaited and where it stood.
    async waitState(pred, timeoutMs, what) {
        try {
            return await pollUntil(
                async (left) => {
                    const s = await this.read(Math.max(left, 100));
                    return pred(s) ? s : null;
                },
                timeoutMs,
                what,
            );
        } catch (e) {
            throw new Error(`${e.message}; ${summary(this.last)}`);
        }
    }

    // Settled: no refill running and either the main loop paused or nothing changed for a while.
    async waitSettled(what, timeoutMs = STATE_TIMEOUT_MS) {
        let signature = null;
        let since = Date.now();
        return this.waitState(
            (s) => {
                const now = JSON.stringify([s.board, s.score, s.steps, s.isFill, s.panels]);
                if (now !== signature) {
                    signature = now;
                    since = Date.now();
                }
                return !s.isFill && (this.loopRunning === false || Date.now() - since >= SETTLE_QUIET_MS);
            },
            timeoutMs,
            what,
        );
    }

    async load(load) {
        const ms = await load();
        info(`${this.label}: navigation to ready took ${ms} ms`);
        // Informational only: whatever the page reports there never fails the test.
        const perf = await evaluate(
            this.page,
            'window.fieldForge.perf === undefined ? null : JSON.stringify(window.fieldForge.perf)',
        ).catch((e) => `unreadable (${e.message})`);
        if (perf !== null) info(`${this.label}: fieldForge.perf ${short(perf, 2000)}`);
    }

    // Waits until the control is shown, then touches its centre.
    async tapControl(controlPath, what) {
        try {
            await tapControl(this.page, controlPath, what);
        } catch (e) {
            throw new Error(`${e.message}; ${summary(this.last)}`);
        }
    }

    // Taps a tile that has a same-coloured neighbour and checks that it merged.
    async mergeOnce() {
        const before = await this.waitSettled('the board to settle before the merge');
        const grid = parseBoard(before.board);
        const pick = findPair(grid);
        if (!pick) throw new Error(`no tile has a same-colour neighbour: ${JSON.stringify(before.board)}`);
        const { x, y, tile } = pick;
        await tapCell(this.page, x, y);
        await this.waitState(
            (s) => s.steps > before.steps && !s.isFill,
            STATE_TIMEOUT_MS,
            `the step count to rise above ${before.steps} after tapping cell (${x},${y}) ${tile.token}`,
        );
        const after = await this.waitSettled('the board to settle after the merge');
        const now = parseBoard(after.board)[y]?.[x];
        const levelRose = now && now.letter === tile.letter && now.level > tile.level;
        if (!(after.score > before.score || levelRose)) {
            throw new Error(
                `tapping cell (${x},${y}) ${tile.token} counted a step but neither the score ` +
                    `(${before.score} -> ${after.score}) nor that cell (now ${now ? now.token : '.'}) rose`,
            );
        }
        return `cell (${x},${y}) ${tile.token} -> ${now ? now.token : '.'}, score ${before.score} -> ${after.score}, steps ${after.steps}`;
    }

    // The canvas as the frames drawn so far left it, each of them drawing again only where it
    // changed and its steady pictures from their scaled copies, against the same frame drawn
    // whole with every picture scaled while drawn (the page told its canvas was resized to its
    // own size, which draws the next frame whole): a tile left behind, a region not drawn again
    // or a wrong copy shows as pixels that differ. Called on a settled board, so the frame is
    // the same.
    async checkWholeRedraw() {
        const before = await this.read();
        if (this.loopRunning !== false) throw new Error(`the loop still runs on a settled board; ${summary(before)}`);
        const drawn = this.framesDrawn;
        await evaluate(
            this.page,
            `(() => {
                const c = FFW.canvas;
                window.ffKeptPixels = FFW.ctx.getImageData(0, 0, c.width, c.height).data;
                FFW.scaledOff = true;
                Module._ffw_page_resized();
                return true;
            })()`,
        );
        await waitForValue(
            this.page,
            `window.fieldForge.framesDrawn > ${drawn} && !window.fieldForge.loopRunning`,
            STATE_TIMEOUT_MS,
            'the frame drawn whole',
        );
        const r = await evaluate(
            this.page,
            `(() => {
                const c = FFW.canvas, w = c.width, h = c.height;
                FFW.scaledOff = false;
                const a = window.ffKeptPixels, b = FFW.ctx.getImageData(0, 0, w, h).data;
                let off = 0, most = 0, x0 = w, y0 = h, x1 = -1, y1 = -1;
                for (let i = 0; i < a.length; i += 4) {
                    const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
                    most = Math.max(most, d);
                    if (d <= ${REDRAW_MAX_CHANNEL_DIFF}) continue;
                    const p = i / 4, x = p % w, y = Math.floor(p / w);
                    off++;
                    x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
                }
                return { w, h, off, most, box: off ? [x0, y0, x1 - x0 + 1, y1 - y0 + 1] : null };
            })()`,
        );
        const figures = `${r.off} of ${r.w}x${r.h} pixels off by more than ${REDRAW_MAX_CHANNEL_DIFF}, largest channel difference ${r.most}`;
        if (r.off > 0) {
            const [x, y, w, h] = r.box;
            throw new Error(`the canvas differs from its frame drawn whole: ${figures}, within ${w}x${h} at (${x}, ${y})`);
        }
        return figures;
    }

    // Taps start and, when the guidance panel comes, closes both of its pages. Without
    // guidanceExpected the panel may also stay away: then the board settles and nothing came.
    async startAndDismissGuidance({ guidanceExpected }) {
        await this.tapControl(START_BUTTON, 'the start button');
        // With a game kept (after a reload), the start screen asks first: the new game is meant.
        const yes = await pollUntil(
            async (left) => {
                const p = await this.page.evaluate((c) => window.fieldForge.controlPoint(c), NEW_GAME_YES);
                if (p) return p;
                const s = await this.read(Math.max(left, 100));
                return s.panels.PanelStart ? null : 'started';
            },
            STATE_TIMEOUT_MS,
            `${this.label}: the new game to start or to be asked about`,
        );
        if (yes !== 'started') await this.tapControl(NEW_GAME_YES, 'the new game question\'s yes');
        let s = await this.waitState(
            (s) => guidanceShown(s) || (!guidanceExpected && !s.panels.PanelStart),
            STATE_TIMEOUT_MS,
            guidanceExpected
                ? 'the rules (TipMenuEquip) to be shown after tapping start'
                : 'PanelStart to close after tapping start',
        );
        if (!guidanceShown(s)) s = await this.waitSettled('the board to settle after start');
        if (!guidanceShown(s)) return false;
        await this.tapControl(GUIDANCE_CLOSE[0], "the guidance panel's first close button");
        await this.tapControl(GUIDANCE_CLOSE[1], "the guidance panel's second close button");
        await this.waitState((s) => !guidanceShown(s) && !s.isFill, STATE_TIMEOUT_MS, 'the rules to close');
        return true;
    }
}

// ---------------------------------------------------------------------------------------------
// The picture.

function decodePng(bytes, name) {
    try {
        return PNG.sync.read(Buffer.from(bytes));
    } catch (e) {
        throw new Error(`${name} is not a readable PNG: ${e.message}`);
    }
}

// Mean absolute difference of the colour channels (0-255), each composited over black so that
// transparency counts as darkness.
function meanAbsDiff(a, b) {
    let sum = 0;
    for (let o = 0; o < a.data.length; o += 4) {
        const aa = a.data[o + 3];
        const ba = b.data[o + 3];
        for (let c = 0; c < 3; c++) sum += Math.abs((a.data[o + c] * aa - b.data[o + c] * ba) / 255);
    }
    return sum / ((a.data.length / 4) * 3);
}

// The browser's picture beside the native one: figures, and the differing pixels in red over a
// faded copy of the browser's picture.
function comparePictures(shot, native) {
    const diff = new PNG({ width: shot.width, height: shot.height });
    const off = pixelmatch(shot.data, native.data, diff.data, shot.width, shot.height, {
        threshold: PIXEL_THRESHOLD,
    });
    return {
        fractionOff: off / (shot.width * shot.height),
        meanAbsDiff: meanAbsDiff(shot, native),
        diffPng: PNG.sync.write(diff),
    };
}

// ---------------------------------------------------------------------------------------------
// One browser's run: every step in a few fresh profiles.

async function runBrowser(browserName, opts, outDir) {
    fs.mkdirSync(outDir, { recursive: true });
    const reportLines = [];
    const results = [];
    let server = null;

    async function openGame(label, { refuseStorage = false, from = server } = {}) {
        const browser = await launchBrowser(browserName, { touch: true });
        let game;
        try {
            const consoleLines = [];
            const onConsole = (line) => {
                consoleLines.push(line);
                if (consoleLines.length > 500) consoleLines.splice(0, consoleLines.length - 500);
            };
            const page = await openPhonePage(browser, {
                beforeLoad: refuseStorage ? [REFUSE_STORAGE] : [],
                onConsole,
            });
            game = new Game(label, browser, page, consoleLines);
            await game.load(() => loadGame(page, from.url + SEED_QUERY));
        } catch (e) {
            if (game) await closeGame(game);
            else await closeBrowser(browser);
            throw e;
        }
        return game;
    }

    async function closeGame(game) {
        if (!game) return;
        reportLines.push(`== ${game.label}`, '-- game log', ...game.log, '-- page console', ...game.console);
        reportLines.push(`-- ${browserName} stderr (tail)`, ...browserStderr(game.browser).slice(-40));
        await closeBrowser(game.browser);
    }

    async function step(name, needs, fn) {
        const missing = needs.filter((n) => !results.find((r) => r.name === n && r.status === 'pass'));
        if (missing.length) {
            results.push({ name, status: 'skip', ms: 0, detail: `needs ${missing.join(', ')}` });
            return;
        }
        process.stdout.write(`${browserName} ${name}\n`);
        const t0 = Date.now();
        try {
            const outcome = (await fn()) || {};
            results.push({
                name,
                status: outcome.skip ? 'skip' : 'pass',
                ms: Date.now() - t0,
                detail: outcome.detail || outcome.skip || '',
            });
        } catch (e) {
            results.push({ name, status: 'fail', ms: Date.now() - t0, detail: errorText(e) });
        }
        const r = results[results.length - 1];
        info(`${r.status === 'fail' ? 'failed' : r.status}${r.detail ? ': ' + r.detail : ''}`);
    }

    let first = null; // the profile that plays, merges and reloads

    await step('serve', [], async () => {
        server = await servePage(opts.web);
        return { detail: server.url };
    });

    await step('load', ['serve'], async () => {
        first = await openGame('first profile');
        const s = await first.read();
        // A touch screen, as a phone's: in Firefox this is the profile's, not emulation's.
        const touch = await evaluate(
            first.page,
            '[navigator.maxTouchPoints, typeof TouchEvent, window.devicePixelRatio, innerWidth, innerHeight]',
        );
        const [maxTouchPoints, touchEvent, ratio, width, height] = touch;
        if (!(maxTouchPoints > 0) || touchEvent !== 'function' || ratio !== PHONE.deviceScaleFactor ||
            width !== PHONE.width || height !== PHONE.height) {
            throw new Error(
                `the page is not a ${PHONE.width}x${PHONE.height} touch screen at ratio ${PHONE.deviceScaleFactor}: ` +
                    `maxTouchPoints ${maxTouchPoints}, TouchEvent ${touchEvent}, ratio ${ratio}, ${width}x${height}`,
            );
        }
        // A new player's first frame draws the pictures listed at build time: each was decoded
        // ahead, taken by a frame, and no file was decoded twice.
        const p = await evaluate(first.page, 'window.fieldForge.pictures');
        if (!p || !(p.ahead > 0) || p.aheadTaken !== p.ahead || p.decodes !== p.files)
            throw new Error(
                `pictures decoded ahead: ${JSON.stringify(p)}; expected some, all taken by the first ` +
                    'screen, and every file decoded once',
            );
        return { detail: `ready; ${p.ahead} pictures decoded ahead and drawn; ${summary(s)}` };
    });

    await step('start', ['load'], async () => {
        await first.startAndDismissGuidance({ guidanceExpected: true });
        return { detail: 'guidance shown and closed' };
    });

    await step('merge', ['start'], async () => ({ detail: await first.mergeOnce() }));

    await step('idle', ['merge'], async () => {
        await first.waitSettled('the board to settle');
        await sleep(IDLE_GAP_MS);
        await first.read();
        const before = first.framesDrawn;
        await sleep(IDLE_GAP_MS);
        await first.read();
        const after = first.framesDrawn;
        if (typeof before !== 'number') throw new Error(`fieldForge.framesDrawn is not a number: ${before}`);
        if (after !== before || first.loopRunning !== false) {
            throw new Error(
                `no frame drawn while idle: framesDrawn went ${before} -> ${after} in ${IDLE_GAP_MS} ms, loopRunning ${first.loopRunning}`,
            );
        }
        return { detail: `framesDrawn stayed ${after}, loop paused` };
    });

    await step('redraw', ['idle'], async () => ({ detail: await first.checkWholeRedraw() }));

    await step('persist', ['merge'], async () => {
        await first.load(() => loadGame(first.page, null));
        const texts = await readDataFiles(first.page, SAVE_FILES);
        const found = [];
        for (const [name, text] of Object.entries(texts)) {
            if (text === null) continue;
            try {
                JSON.parse(String(text).replace(/^\uFEFF/, ''));
            } catch (e) {
                throw new Error(`save file ${name} is not JSON after the reload: ${e.message}`);
            }
            found.push(name);
        }
        if (!found.length) throw new Error(`no save file after the reload (looked for ${SAVE_FILES.join(', ')})`);
        info(`save files after the reload: ${found.join(', ')}`);
        if (await first.startAndDismissGuidance({ guidanceExpected: false })) {
            throw new Error(
                'the guidance panel was shown again after the reload, though both its pages were closed before',
            );
        }
        return { detail: `saves ${found.join(', ')}; no guidance` };
    });

    // Last for this profile, since it takes the server away: the service worker that the first
    // visit installed starts the page with no server at all.
    await step('offline', ['persist'], async () => {
        const url = server.url + SEED_QUERY;
        await waitForValue(
            first.page,
            'navigator.serviceWorker.ready.then((r) => !!r.active)',
            STATE_TIMEOUT_MS,
            'the service worker to be active',
        );
        // A visit once the worker is active, so that it surely controls the page, then one with
        // no server.
        await first.load(() => loadGame(first.page, url));
        const controlled = await evaluate(first.page, '!!navigator.serviceWorker.controller');
        if (!controlled) throw new Error('the page is not controlled by its service worker after a visit');
        await server.close();
        try {
            await first.load(() => loadGame(first.page, url));
            const s = await first.read();
            // The rest of the data comes from the worker too.
            await waitForValue(first.page, 'window.fieldForge.rest.arrived', STATE_TIMEOUT_MS, 'the rest of the data offline');
            return { detail: `loaded with the server stopped, the rest of the data too: ${summary(s)}` };
        } finally {
            server = await servePage(opts.web);
        }
    });

    await closeGame(first);

    await step('screenshot', ['serve'], async () => {
        if (!opts.nativeShot) return { skip: 'no --native-shot given, the picture comparison is skipped' };
        if (!fs.existsSync(opts.nativeShot)) throw new Error(`native picture ${opts.nativeShot} does not exist`);
        const native = decodePng(fs.readFileSync(opts.nativeShot), opts.nativeShot);
        const game = await openGame('screenshot profile');
        try {
            await game.tapControl(START_BUTTON, 'the start button');
            await game.waitState(
                (s) => guidanceShown(s) && !s.isFill,
                STATE_TIMEOUT_MS,
                'the rules after the first cascade',
            );
            await game.waitSettled('the board to settle under the guidance panel');
            const bytes = await game.page.screenshot();
            const shotPath = path.join(outDir, 'browser.png');
            fs.writeFileSync(shotPath, bytes);
            info(`browser picture: ${shotPath}`);
            const shot = decodePng(bytes, 'the browser screenshot');
            if (shot.width !== SHOT_SIZE.width || shot.height !== SHOT_SIZE.height) {
                throw new Error(
                    `browser screenshot is ${shot.width}x${shot.height}, expected ${SHOT_SIZE.width}x${SHOT_SIZE.height}`,
                );
            }
            if (native.width !== shot.width || native.height !== shot.height) {
                throw new Error(
                    `picture sizes differ: browser ${shot.width}x${shot.height}, native ${native.width}x${native.height}`,
                );
            }
            const c = comparePictures(shot, native);
            const diffPath = path.join(outDir, 'diff.png');
            fs.writeFileSync(diffPath, c.diffPng);
            const figures =
                `meanAbsDiff ${c.meanAbsDiff.toFixed(3)} (max ${SHOT_MAX_MEAN_ABS_DIFF}), ` +
                `fractionOff ${c.fractionOff.toFixed(4)} (max ${SHOT_MAX_FRACTION_OFF}, pixelmatch threshold ${PIXEL_THRESHOLD})`;
            info(`${figures}; differing pixels in red: ${diffPath}`);
            if (c.meanAbsDiff > SHOT_MAX_MEAN_ABS_DIFF || c.fractionOff > SHOT_MAX_FRACTION_OFF) {
                throw new Error(`browser picture differs from the native one: ${figures}; see ${shotPath}, ${diffPath}`);
            }
            return { detail: figures };
        } finally {
            await closeGame(game);
        }
    });

    // The rest of the data (the board's pictures, the sounds) held back by the host: start,
    // tapped before it arrives, waits with the loading bar shown and then draws the board with
    // every picture (a picture decoded from its head alone would fail and be left out).
    await step('rest-late', ['serve'], async () => {
        let release = null;
        const released = new Promise((resolve) => (release = resolve));
        const held = await startServer(opts.web, '127.0.0.1', 0, {
            hold: (p) => (p.endsWith('/fieldforge-rest.data') ? released : null),
        });
        let game = null;
        try {
            game = await openGame('rest-late profile', { from: held });
            const rest = await evaluate(game.page, 'window.fieldForge.rest');
            if (!rest.asked || rest.arrived || !(rest.pending > 0))
                throw new Error(`after the first frame the rest should be asked for and not here: ${JSON.stringify(rest)}`);
            await game.tapControl(START_BUTTON, 'the start button');
            await waitForValue(game.page, 'window.fieldForge.rest.waited', STATE_TIMEOUT_MS, 'the board to wait for the rest');
            const shown = 'getComputedStyle(document.getElementById("loading")).display !== "none"';
            if (!(await evaluate(game.page, shown))) throw new Error('the board waits for the rest, but no loading bar shows');
            await sleep(500);
            const drawnWhileWaiting = await evaluate(game.page, 'window.fieldForge.framesDrawn');
            release();
            await game.waitState((s) => guidanceShown(s) && !s.isFill, STATE_TIMEOUT_MS, 'the rules after the cascade');
            await game.waitSettled('the board to settle under the guidance panel');
            const after = await evaluate(game.page, '[window.fieldForge.rest, window.fieldForge.pictures, ' + shown + ']');
            const [r, p, stillShown] = after;
            if (!r.arrived || r.pending !== 0 || stillShown)
                throw new Error(`after the rest arrived: ${JSON.stringify(r)}, loading bar ${stillShown ? 'still shown' : 'gone'}`);
            if (p.failed !== 0 || p.decodes !== p.files)
                throw new Error(`pictures ${JSON.stringify(p)}: every picture decoded once, none failed`);
            const lines = game.log.filter((l) => /cannot decode|waits for the rest|rest of the game's files arrived/.test(l));
            if (lines.some((l) => /cannot decode/.test(l)) || !lines.some((l) => /waits for the rest/.test(l)))
                throw new Error(`the log should say the game waited and nothing failed: ${JSON.stringify(lines)}`);
            return { detail: `waited with ${drawnWhileWaiting} frames drawn, then ${p.files} pictures, none failed` };
        } finally {
            release();
            await closeGame(game);
            await held.close();
        }
    });

    // A first visit fetches each of the game's files once: the service worker takes what the
    // page fetched from the browser's HTTP cache (checked against its digests) instead of
    // fetching it all again.
    await step('first-visit-once', ['serve'], async () => {
        const own = await startServer(opts.web, '127.0.0.1', 0);
        let game = null;
        try {
            game = await openGame('first-visit profile', { from: own });
            await waitForValue(game.page, 'window.fieldForge.rest.arrived', STATE_TIMEOUT_MS, 'the rest of the data');
            await waitForValue(
                game.page,
                'navigator.serviceWorker.ready.then((r) => !!r.active)',
                STATE_TIMEOUT_MS,
                'the service worker to be active',
            );
            const files = ['fieldforge.js', 'fieldforge.wasm', 'fieldforge.data', 'fieldforge-rest.data', 'fieldforge-font.woff2'];
            const counts = Object.fromEntries(files.map((f) => [f, own.requests('/' + f)]));
            if (files.some((f) => counts[f] !== 1))
                throw new Error(`requests per file over the first visit: ${JSON.stringify(counts)}; expected one each`);
            return { detail: `each asked once: ${files.join(', ')}` };
        } finally {
            await closeGame(game);
            await own.close();
        }
    });

    let refused = null;

    await step('storage-refused-load', ['serve'], async () => {
        refused = await openGame('storage-refused profile', { refuseStorage: true });
        const isRefused = 'window.fieldForge.storage === "refused"';
        await waitForValue(refused.page, isRefused, STATE_TIMEOUT_MS, 'fieldForge.storage').catch(async () => {
            const value = await evaluate(refused.page, 'window.fieldForge.storage').catch((e) => e.message);
            throw new Error(
                `with IndexedDB refused, fieldForge.storage is ${JSON.stringify(value)} after ` +
                    `${STATE_TIMEOUT_MS} ms, expected "refused"`,
            );
        });
        return { detail: 'ready, storage "refused"' };
    });

    await step('storage-refused-play', ['storage-refused-load'], async () => {
        const guided = await refused.startAndDismissGuidance({ guidanceExpected: false });
        return { detail: `${guided ? 'guidance closed; ' : ''}${await refused.mergeOnce()}` };
    });

    await closeGame(refused);
    if (server) await server.close();

    const reportPath = path.join(outDir, 'report.log');
    fs.writeFileSync(reportPath, reportLines.join('\n') + '\n');
    return { results, reportPath };
}

// ---------------------------------------------------------------------------------------------

const opts = parseArgs(process.argv.slice(2));
const outRoot = opts.out ? path.resolve(opts.out) : fs.mkdtempSync('/tmp/fieldforge-web-');
const runs = [];
for (const name of opts.browsers) {
    const outDir = opts.browsers.length > 1 ? path.join(outRoot, name) : outRoot;
    const t0 = Date.now();
    let run;
    try {
        run = await runBrowser(name, opts, outDir);
    } catch (e) {
        // Only the launch of the browser itself fails outside a step.
        run = { results: [{ name: 'run', status: 'fail', ms: 0, detail: errorText(e) }], reportPath: null };
    }
    runs.push({ name, ms: Date.now() - t0, ...run });
}

let failedCount = 0;
for (const run of runs) {
    const { results } = run;
    const width = Math.max(...results.map((r) => r.name.length));
    process.stdout.write(`\n${run.name}: ${'step'.padEnd(width)}  result   time    detail\n`);
    for (const r of results) {
        process.stdout.write(
            `${run.name}: ${r.name.padEnd(width)}  ${r.status.padEnd(6)}  ${(r.ms / 1000).toFixed(1).padStart(5)} s  ${short(r.detail, 160)}\n`,
        );
    }
    if (run.reportPath) process.stdout.write(`${run.name}: game logs, page console and browser output: ${run.reportPath}\n`);
    const failed = results.filter((r) => r.status === 'fail');
    for (const r of failed) process.stdout.write(`FAIL ${run.name} ${r.name}: ${r.detail}\n`);
    const count = (s) => results.filter((r) => r.status === s).length;
    process.stdout.write(
        `${run.name}: ${count('pass')} passed, ${failed.length} failed, ${count('skip')} skipped in ${(run.ms / 1000).toFixed(1)} s\n`,
    );
    failedCount += failed.length;
}
process.exit(failedCount ? 1 : 0);
