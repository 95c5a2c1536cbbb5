// Plays the web build in headless chromium as a phone would, through real touch events:
//   node tests/web/browser_test.mjs --web build/web [--native-shot FILE.png] [--out DIR] [--verbose]
// Exit 0 when every step passes, 1 with one "FAIL step: reason" line per failed step, 2 on bad
// arguments. Node's built-in modules only.

import fs from 'node:fs';
import path from 'node:path';
import { launch, pollUntil, short, sleep } from './cdp.mjs';
import { compare, decode, encode } from './png.mjs';
import { startServer } from '../../tools/web/serve.mjs';

const LOAD_TIMEOUT_MS = 20000; // navigation until fieldForge.ready
const STATE_TIMEOUT_MS = 10000; // any change of the game's state after an input
const SETTLE_QUIET_MS = 1000; // unchanged this long counts as settled while the loop still runs
const IDLE_GAP_MS = 1000; // the idle check reads framesDrawn this far apart

// The browser rasterizes text with another engine than the native build, so edge pixels of
// glyphs differ; the board, panels and pictures must not.
const SHOT_CHANNEL_TOLERANCE = 40;
const SHOT_MAX_FRACTION_OFF = 0.03;
const SHOT_MAX_MEAN_ABS_DIFF = 6;
const SHOT_SIZE = { width: 1080, height: 1920 };

const SEED_QUERY = '?seed=7';
const START_BUTTON = 'Canvas/PanelStart/StartButton';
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
    const opts = { web: null, nativeShot: null, out: null, verbose: false };
    for (let i = 0; i < argv.length; i++) {
        const a = argv[i];
        const value = () => {
            if (i + 1 >= argv.length) usage(`${a} needs a value`);
            return argv[++i];
        };
        if (a === '--web') opts.web = value();
        else if (a === '--native-shot') opts.nativeShot = value();
        else if (a === '--out') opts.out = value();
        else if (a === '--verbose') opts.verbose = true;
        else usage(`unknown argument ${a}`);
    }
    if (!opts.web) usage('--web DIR is required');
    return opts;
}

function usage(message) {
    process.stderr.write(`browser_test: ${message}\n`);
    process.stderr.write(
        'usage: node tests/web/browser_test.mjs --web DIR [--native-shot FILE.png] [--out DIR] [--verbose]\n',
    );
    process.exit(2);
}

function info(line) {
    process.stdout.write(`  ${line}\n`);
}

// ---------------------------------------------------------------------------------------------
// The page's state, read through window.fieldForge.

// Board rows from the state line, as grid[y][x] = {letter, level} or null; row 0 is the bottom.
function parseBoard(rows) {
    if (!Array.isArray(rows) || rows.some((r) => typeof r !== 'string')) {
        throw new Error(`state().board is not an array of row strings: ${short(JSON.stringify(rows), 120)}`);
    }
    return rows.map((row, y) =>
        row
            .trim()
            .split(/\s+/)
            .filter((t) => t !== '')
            .map((token, x) => {
                if (token === '.') return null;
                const m = /^([A-Za-z])(\d+)$/.exec(token);
                if (!m) throw new Error(`state().board row ${y} has a bad cell "${token}" at column ${x}`);
                return { letter: m[1], level: Number(m[2]), token };
            }),
    );
}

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

class Game {
    constructor(label, browser, page) {
        this.label = label;
        this.browser = browser;
        this.page = page;
        this.log = []; // the game's log lines, gathered from every state() read
        this.last = null;
        this.loopRunning = null;
        this.framesDrawn = null;
    }

    async read(timeoutMs = STATE_TIMEOUT_MS) {
        const [text, loopRunning, framesDrawn] = await this.page.evaluate(
            '[window.fieldForge.state(), window.fieldForge.loopRunning, window.fieldForge.framesDrawn]',
            timeoutMs,
        );
        let s;
        try {
            s = JSON.parse(text);
        } catch {
            throw new Error(`state() is not JSON: ${short(text, 120)}`);
        }
        if (!s || typeof s !== 'object' || typeof s.panels !== 'object' || !Array.isArray(s.board)) {
            throw new Error(`state() lacks panels or board: ${short(text, 120)}`);
        }
        if (Array.isArray(s.log)) this.log.push(...s.log);
        this.last = s;
        this.loopRunning = loopRunning;
        this.framesDrawn = framesDrawn;
        return s;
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

    async point(expression, what) {
        const p = await this.page.evaluate(expression);
        if (!p || typeof p.x !== 'number' || typeof p.y !== 'number') return null;
        if (p.x < 0 || p.y < 0 || p.x > 360 || p.y > 640) {
            throw new Error(`${what} is at (${p.x}, ${p.y}), outside the 360x640 viewport`);
        }
        return p;
    }

    // Waits until the control is shown, then touches its centre.
    async tapControl(controlPath, what) {
        const expr = `window.fieldForge.controlPoint(${JSON.stringify(controlPath)})`;
        let p;
        try {
            p = await pollUntil(
                () => this.point(expr, what),
                STATE_TIMEOUT_MS,
                `${what} (${controlPath}) to be shown`,
            );
        } catch (e) {
            throw new Error(`${e.message}; ${summary(this.last)}`);
        }
        await this.page.tap(p.x, p.y).catch((e) => {
            throw new Error(`touching ${what} at (${p.x}, ${p.y}): ${e.message}`);
        });
    }

    async tapCell(x, y) {
        const p = await this.point(`window.fieldForge.cellPoint(${x}, ${y})`, `cell (${x},${y})`);
        if (!p) throw new Error(`cellPoint(${x}, ${y}) gave no point`);
        await this.page.tap(p.x, p.y).catch((e) => {
            throw new Error(`touching cell (${x},${y}) at (${p.x}, ${p.y}): ${e.message}`);
        });
    }

    // Taps a tile that has a same-coloured neighbour and checks that it merged.
    async mergeOnce() {
        const before = await this.waitSettled('the board to settle before the merge');
        const grid = parseBoard(before.board);
        const pick = findPair(grid);
        if (!pick) throw new Error(`no tile has a same-colour neighbour: ${JSON.stringify(before.board)}`);
        const { x, y, tile } = pick;
        await this.tapCell(x, y);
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

    // Taps start and, when the guidance panel comes, closes both of its pages. Without
    // guidanceExpected the panel may also stay away: then the board settles and nothing came.
    async startAndDismissGuidance({ guidanceExpected }) {
        await this.tapControl(START_BUTTON, 'the start button');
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
        await this.waitState(
            (s) => !guidanceShown(s) && !s.isFill,
            STATE_TIMEOUT_MS,
            'the rules to close',
        );
        return true;
    }
}

// ---------------------------------------------------------------------------------------------

// The rules: two pages under Canvas/PanelGuidance, each a panel of its own.
function guidanceShown(s) {
    return !!(s.panels.TipMenuEquip || s.panels.TipMenuSkill);
}

const opts = parseArgs(process.argv.slice(2));
const outDir = opts.out ? path.resolve(opts.out) : fs.mkdtempSync('/tmp/fieldforge-web-');
fs.mkdirSync(outDir, { recursive: true });
const reportLines = [];

async function openGame(label, { refuseStorage = false } = {}) {
    const browser = await launch({ verbose: opts.verbose });
    let game;
    try {
        const page = await browser.newPage();
        game = new Game(label, browser, page);
        await page.emulatePhone();
        if (refuseStorage) await page.addScriptOnNewDocument(REFUSE_STORAGE);
        await loadToReady(game, () => page.navigate(server.url + SEED_QUERY, LOAD_TIMEOUT_MS));
    } catch (e) {
        if (game) await closeGame(game);
        else await browser.close();
        throw e;
    }
    return game;
}

async function loadToReady(game, load) {
    const t0 = Date.now();
    await load();
    const left = Math.max(LOAD_TIMEOUT_MS - (Date.now() - t0), 100);
    try {
        await game.page.waitFor(
            '!!(window.fieldForge && window.fieldForge.ready)',
            left,
            'window.fieldForge.ready',
        );
    } catch (e) {
        const last = /\(last .*\)$/.exec(e.message);
        throw new Error(
            `window.fieldForge.ready not true within ${LOAD_TIMEOUT_MS} ms of navigation ${last ? last[0] : `(${e.message})`}`,
        );
    }
    info(`${game.label}: navigation to ready took ${Date.now() - t0} ms`);
    // Informational only: whatever the page reports there never fails the test.
    const perf = await game.page
        .evaluate('window.fieldForge.perf === undefined ? null : JSON.stringify(window.fieldForge.perf)')
        .catch((e) => `unreadable (${e.message})`);
    if (perf !== null) info(`${game.label}: fieldForge.perf ${short(perf, 2000)}`);
}

async function closeGame(game) {
    if (!game) return;
    reportLines.push(`== ${game.label}`, '-- game log', ...game.log, '-- page console', ...game.page.console);
    reportLines.push('-- chromium stderr (tail)', ...game.browser.stderrTail.slice(-40));
    await game.browser.close();
}

const results = [];

async function step(name, needs, fn) {
    const missing = needs.filter((n) => !results.find((r) => r.name === n && r.status === 'pass'));
    if (missing.length) {
        results.push({ name, status: 'skip', ms: 0, detail: `needs ${missing.join(', ')}` });
        return;
    }
    process.stdout.write(`${name}\n`);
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
        results.push({
            name,
            status: 'fail',
            ms: Date.now() - t0,
            detail: String(e && e.message ? e.message : e).replace(/\s*\n\s*/g, ' '),
        });
    }
    const r = results[results.length - 1];
    info(`${r.status === 'fail' ? 'failed' : r.status}${r.detail ? ': ' + r.detail : ''}`);
}

let server = null;
let first = null; // the profile that plays, merges and reloads

await step('serve', [], async () => {
    if (!fs.existsSync(path.join(opts.web, 'index.html')))
        throw new Error(`${opts.web}/index.html does not exist`);
    server = await startServer(opts.web, '127.0.0.1', 0);
    return { detail: server.url };
});

await step('load', ['serve'], async () => {
    first = await openGame('first profile');
    const s = await first.read();
    // A new player's first frame draws the pictures listed at build time: each was decoded
    // ahead, taken by a frame, and no file was decoded twice.
    const p = await first.page.evaluate('window.fieldForge.pictures');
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

await step('persist', ['merge'], async () => {
    await loadToReady(first, () => first.page.reload(LOAD_TIMEOUT_MS));
    const texts = await first.page.evaluate(
        `(${JSON.stringify(SAVE_FILES)}).map((n) => [n, window.fieldForge.dataFile(n)])`,
    );
    const found = [];
    for (const [name, text] of texts) {
        if (text === null || text === undefined) continue;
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
    await first.page.waitFor(
        'navigator.serviceWorker.ready.then((r) => !!r.active)',
        STATE_TIMEOUT_MS,
        'the service worker to be active',
    );
    // A reload that ignores the cache (as the steps before made) leaves the page uncontrolled:
    // an ordinary visit first, then one with no server.
    await loadToReady(first, () => first.page.navigate(url, LOAD_TIMEOUT_MS));
    const controlled = await first.page.evaluate('!!navigator.serviceWorker.controller');
    if (!controlled) throw new Error('the page is not controlled by its service worker after a visit');
    await server.close();
    try {
        await loadToReady(first, () => first.page.navigate(url, LOAD_TIMEOUT_MS));
        const s = await first.read();
        return { detail: `loaded with the server stopped: ${summary(s)}` };
    } finally {
        server = await startServer(opts.web, '127.0.0.1', 0);
    }
});

await closeGame(first);

await step('screenshot', ['serve'], async () => {
    if (!opts.nativeShot) return { skip: 'no --native-shot given, the picture comparison is skipped' };
    if (!fs.existsSync(opts.nativeShot)) throw new Error(`native picture ${opts.nativeShot} does not exist`);
    const native = decode(fs.readFileSync(opts.nativeShot), opts.nativeShot);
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
        const shot = decode(bytes, 'browser screenshot');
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
        const c = compare(shot, native, { tolerance: SHOT_CHANNEL_TOLERANCE });
        const diffPath = path.join(outDir, 'diff.png');
        fs.writeFileSync(diffPath, encode(c.diff));
        const figures =
            `meanAbsDiff ${c.meanAbsDiff.toFixed(3)} (max ${SHOT_MAX_MEAN_ABS_DIFF}), ` +
            `fractionOff ${c.fractionOff.toFixed(4)} (max ${SHOT_MAX_FRACTION_OFF}, channel tolerance ${SHOT_CHANNEL_TOLERANCE})`;
        info(`${figures}; differing pixels in red: ${diffPath}`);
        if (c.meanAbsDiff > SHOT_MAX_MEAN_ABS_DIFF || c.fractionOff > SHOT_MAX_FRACTION_OFF) {
            throw new Error(
                `browser picture differs from the native one: ${figures}; see ${shotPath}, ${diffPath}`,
            );
        }
        return { detail: figures };
    } finally {
        await closeGame(game);
    }
});

let refused = null;

await step('storage-refused-load', ['serve'], async () => {
    refused = await openGame('storage-refused profile', { refuseStorage: true });
    await pollUntil(
        () => refused.page.evaluate('window.fieldForge.storage === "refused"'),
        STATE_TIMEOUT_MS,
        'fieldForge.storage',
    ).catch(async () => {
        const value = await refused.page.evaluate('window.fieldForge.storage').catch((e) => e.message);
        throw new Error(
            `with IndexedDB refused, fieldForge.storage is ${JSON.stringify(value)} after ${STATE_TIMEOUT_MS} ms, expected "refused"`,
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

// ---------------------------------------------------------------------------------------------

const reportPath = path.join(outDir, 'report.log');
fs.writeFileSync(reportPath, reportLines.join('\n') + '\n');

const width = Math.max(...results.map((r) => r.name.length));
process.stdout.write(`\n${'step'.padEnd(width)}  result   time    detail\n`);
for (const r of results) {
    process.stdout.write(
        `${r.name.padEnd(width)}  ${r.status.padEnd(6)}  ${(r.ms / 1000).toFixed(1).padStart(5)} s  ${short(r.detail, 160)}\n`,
    );
}
process.stdout.write(`game logs, page console and chromium output: ${reportPath}\n`);
const failed = results.filter((r) => r.status === 'fail');
for (const r of failed) process.stdout.write(`FAIL ${r.name}: ${r.detail}\n`);
const count = (s) => results.filter((r) => r.status === s).length;
process.stdout.write(`browser: ${count('pass')} passed, ${failed.length} failed, ${count('skip')} skipped\n`);
process.exit(failed.length ? 1 : 0);
