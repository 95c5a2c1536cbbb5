// A new build of the page, served after an old one by hosts that let the browser cache: one
// that sends "Cache-Control: max-age=3600" for the program and its data, and one that sends
// only Last-Modified (the browser then guesses a freshness from the file's age). Each visit
// must run one whole build and draw; a new build is offered on the start screen, and its tap
// reloads into it with the kept game still there. A page whose program cannot start says so.
//
//   node tests/web/update_test.mjs --web build/web --browser chromium [--out DIR]
//     [--page-source DIR]   the page's sources (index.html, sw.js.in, write_page.cmake) to
//                           make the builds with, instead of web/ (to try another version)
//
// Builds A and B are copies of the built page, told apart by their title and by a marker at
// the top of the script; B's program also renames its entry export (in the .wasm and in the
// .js alike), so that B's script with A's program, or A's script with B's, cannot start.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { browsersFromArgs, closeBrowser, launchBrowser } from './browsers.mjs';
import { pollUntil, sleep } from './page.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');

const LOAD_TIMEOUT_MS = 30000;
const DRAW_TIMEOUT_MS = 40000;  // the first frame, or the page's failure text
const OFFER_TIMEOUT_MS = 40000;  // the new worker fetched, checked and waiting
const CANNOT_START = '游戏无法启动，请刷新';
const UPDATE_BUTTON = 'Canvas/PanelStart/UpdateButton';
const CONTINUE_BUTTON = 'Canvas/PanelStart/ContinueButton';
const START_BUTTON = 'Canvas/PanelStart/StartButton';
const KEPT_FILE = 'GameInProgress.json';

function parseArgs(argv) {
    const o = { web: null, out: null, pageSource: path.join(repo, 'web') };
    for (let i = 0; i < argv.length; i++) {
        const a = argv[i];
        if (a === '--web') o.web = argv[++i];
        else if (a === '--out') o.out = argv[++i];
        else if (a === '--page-source') o.pageSource = path.resolve(argv[++i]);
        else if (a === '--browser') i++;
        else throw new Error(`unknown argument ${a}`);
    }
    if (!o.web) throw new Error('--web DIR is required');
    return o;
}

// ---- the builds ----

// The wasm's export section: [{name, at (offset of the name's bytes)}].
function wasmExports(bytes) {
    let at = 8;
    const leb = () => {
        let v = 0;
        let shift = 0;
        for (;;) {
            const b = bytes[at++];
            v |= (b & 0x7f) << shift;
            shift += 7;
            if (!(b & 0x80)) return v >>> 0;
        }
    };
    while (at < bytes.length) {
        const id = bytes[at++];
        const size = leb();
        const end = at + size;
        if (id === 7) {
            const found = [];
            for (let n = leb(); n > 0; n--) {
                const len = leb();
                found.push({ name: bytes.toString('latin1', at, at + len), at });
                at += len + 1; // the name, then its kind
                leb(); // its index
            }
            return found;
        }
        at = end;
    }
    throw new Error('the program has no export section');
}

// Writes sw.js for a folder as the build does.
function writeWorker(dir, source, pageFiles = '') {
    execFileSync('cmake', [
        `-DSOURCE_DIR=${source}`,
        `-DOUT_DIR=${dir}`,
        `-DPAGE_FILES=${pageFiles}`,
        '-P',
        path.join(source, 'write_page.cmake'),
    ]);
}

/// A copy of the built page as build `name`; `renameEntry` renames the program's entry export
/// in the script and the program (`script`: only in the script; `program`: only in the
/// program, which leaves a page whose program does not fit its script); `scriptThrows` puts an
/// error at the top of the script.
function makeBuild(web, dir, name, source, { renameEntry = null, scriptThrows = false } = {}) {
    fs.rmSync(dir, { recursive: true, force: true });
    fs.cpSync(web, dir, { recursive: true });
    writeWorker(dir, source, 'index.html'); // index.html from the sources given
    const page = path.join(dir, 'index.html');
    const html = fs.readFileSync(page, 'utf8');
    if (!html.includes('<title>Field Forge</title>')) throw new Error(`${page}: no title to mark`);
    fs.writeFileSync(page, html.replace('<title>Field Forge</title>', `<title>Field Forge ${name}</title>`));
    const scriptFile = path.join(dir, 'fieldforge.js');
    let script = fs.readFileSync(scriptFile, 'utf8');
    if (renameEntry) {
        const m = /var _main=Module\["_main"\]=function\(\)\{return\(_main=Module\["_main"\]=Module\["asm"\]\["(\w+)"\]\)/.exec(script);
        if (!m) throw new Error(`${scriptFile}: the entry's export name was not found`);
        const old = m[1];
        const programFile = path.join(dir, 'fieldforge.wasm');
        const program = fs.readFileSync(programFile);
        const exports = wasmExports(program);
        const entry = exports.find((e) => e.name === old);
        if (!entry) throw new Error(`${programFile}: no export "${old}"`);
        const taken = new Set(exports.map((e) => e.name));
        const renamed = [...'ZYXWVUTSRQ'].map((c) => old.slice(0, -1) + c).find((n) => !taken.has(n));
        if (renameEntry !== 'script') {
            program.write(renamed, entry.at, 'latin1');
            fs.writeFileSync(programFile, program);
        }
        if (renameEntry !== 'program') script = script.split(`["asm"]["${old}"]`).join(`["asm"]["${renamed}"]`);
    }
    const marker = scriptThrows ? `throw new Error('broken script');\n` : '';
    fs.writeFileSync(scriptFile, `var ffTestBuild = '${name}';\n${marker}${script}`);
    writeWorker(dir, source);
    return dir;
}

// ---- the host ----

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
    '.woff2': 'font/woff2',
};

/// A static host with the caching of `mode`: 'max-age' (max-age=3600 for .wasm and .data,
/// no-cache for the rest), 'last-modified' (only Last-Modified, answering If-Modified-Since).
/// `serve(dir, modified)` switches the folder and the date its files were last changed.
async function startHost(mode) {
    let root = null;
    let modified = null;
    const asked = [];
    const server = http.createServer((req, res) => {
        const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
        const file = path.join(root, name);
        if (name.includes('..') || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            res.writeHead(404, { 'Content-Type': 'text/plain' });
            return res.end('not found\n');
        }
        asked.push(name);
        const headers = {
            'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
            'Last-Modified': modified.toUTCString(),
        };
        if (mode === 'max-age') {
            headers['Cache-Control'] = /\.(wasm|data)$/.test(name) ? 'max-age=3600' : 'no-cache';
        }
        const since = Date.parse(req.headers['if-modified-since'] || '');
        if (!Number.isNaN(since) && Math.floor(modified.getTime() / 1000) <= Math.floor(since / 1000)) {
            res.writeHead(304, headers);
            return res.end();
        }
        const body = fs.readFileSync(file);
        headers['Content-Length'] = body.length;
        res.writeHead(200, headers);
        res.end(body);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        asked,
        serve(dir, date) {
            root = dir;
            modified = date;
        },
        close() {
            server.closeAllConnections();
            return new Promise((resolve) => server.close(resolve));
        },
    };
}

// ---- the page ----

const EVALUATE_TIMEOUT_MS = 5000;

/// A question to the page, given up on after a while: a page whose script is stuck, or that is
/// being replaced, may not answer at all.
function ask(page, fn, ...args) {
    let timer;
    const late = new Promise((resolve, reject) => {
        timer = setTimeout(() => reject(new Error('the page did not answer')), EVALUATE_TIMEOUT_MS);
    });
    return Promise.race([page.evaluate(fn, ...args), late]).finally(() => clearTimeout(timer));
}

// What a page shows now: its build (by title and by script), whether it drew, its failure text.
function look(page) {
    return ask(page, () => {
        const failed = document.getElementById('failed');
        const shown = failed && getComputedStyle(failed).display !== 'none';
        let drawn = false;
        try {
            drawn = !!window.fieldForge.ready;
        } catch (e) {
            drawn = false;
        }
        const title = /Field Forge (\w+)/.exec(document.title);
        return {
            page: title ? title[1] : '?',
            script: typeof ffTestBuild === 'string' ? ffTestBuild : null,
            drawn,
            failure: shown ? (document.getElementById('failed-text') || failed).textContent.trim() : null,
            controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller),
        };
    });
}

function describe(v) {
    const build = v.page === v.script ? `build ${v.page}` : `page of build ${v.page} with script of ${v.script || 'none'}`;
    const shows = v.drawn ? 'drew' : v.failure ? `shows "${v.failure}"` : 'blank';
    return `${build}, ${shows}${v.controlled ? ', controlled by its worker' : ''}`;
}

/// The page settled: drawn, or showing its failure text, or blank after the time allowed.
async function settle(page) {
    const until = Date.now() + DRAW_TIMEOUT_MS;
    for (;;) {
        const v = await look(page).catch(() => null);
        if (v && (v.drawn || v.failure)) return v;
        if (Date.now() > until) return v || { page: '?', script: null, drawn: false, failure: null };
        await sleep(250);
    }
}

async function controlPoint(page, control) {
    return ask(page, (c) => {
        if (!window.fieldForge.ready) return null;
        const p = window.fieldForge.controlPoint(c);
        if (!p) return null;
        const r = document.getElementById('canvas').getBoundingClientRect();
        return { x: r.left + p.x, y: r.top + p.y };
    }, control);
}

async function tap(page, control, what, timeoutMs = LOAD_TIMEOUT_MS) {
    const p = await pollUntil(() => controlPoint(page, control), timeoutMs, `${what} (${control}) to be shown`);
    await page.mouse.click(p.x, p.y);
}

function keptGame(page) {
    return ask(page, (f) => window.fieldForge.dataFile(f), KEPT_FILE);
}

// ---- the cases ----

const log = (line) => process.stdout.write(line + '\n');

/// One host: build A, then B. Every visit runs one whole build and draws; B is offered on the
/// start screen while A runs, a second tab meanwhile still runs A, and the tap reloads into B
/// with the game kept.
async function newBuildCase(browser, browserName, mode, builds) {
    const host = await startHost(mode);
    const pages = [];
    const visits = [];
    const check = (label, v, want) => {
        const line = `${browserName} ${mode}: ${label}: ${describe(v)}`;
        visits.push(line);
        log(line);
        if (v.page !== v.script) throw new Error(`${line}: the page mixes two builds`);
        if (!v.drawn) throw new Error(`${line}: the game did not start`);
        if (want && v.page !== want) throw new Error(`${line}: build ${want} was expected`);
    };
    try {
        const page = await browser.newPage();
        pages.push(page);
        await page.setViewport({ width: 540, height: 960 });
        // A's files were changed ten days ago: with only Last-Modified, a browser takes them as
        // fresh for about a day.
        host.serve(builds.A, new Date(Date.now() - 10 * 86400e3));
        await page.goto(host.url, { waitUntil: 'load', timeout: LOAD_TIMEOUT_MS });
        check('visit 1', await settle(page), 'A');
        await pollUntil(
            () => ask(page, () => navigator.serviceWorker.ready.then((r) => !!r.active)),
            LOAD_TIMEOUT_MS,
            "A's worker to be active",
        );
        await tap(page, START_BUTTON, 'the start button');
        // Written once the first cascade has settled, which a loaded machine draws slowly.
        const kept = await pollUntil(() => keptGame(page), 2 * LOAD_TIMEOUT_MS, `${KEPT_FILE} to be written`);
        // Written to IndexedDB after each save; leaving the page flushes again.
        await sleep(1500);

        host.serve(builds.B, new Date(Date.now() - 60e3));
        await page.goto(host.url, { waitUntil: 'load', timeout: LOAD_TIMEOUT_MS });
        check('visit 2 (B on the host)', await settle(page), 'A');
        // The visit asked for sw.js and found B's: once B's worker has filled its cache, the
        // same tab twice more. The new worker only waits, so each is A's as a whole.
        await pollUntil(
            () =>
                ask(
                    page,
                    (name) =>
                        caches.has(name).then(async (has) => {
                            const reg = await navigator.serviceWorker.getRegistration();
                            return has && reg && !reg.installing;
                        }),
                    builds.cacheB,
                ),
            OFFER_TIMEOUT_MS,
            `B's worker to fill its cache ${builds.cacheB}`,
        );
        for (const label of ['visit 3 (the same tab)', 'visit 4 (the same tab)']) {
            await page.goto(host.url, { waitUntil: 'load', timeout: LOAD_TIMEOUT_MS });
            check(label, await settle(page), 'A');
        }
        await pollUntil(() => controlPoint(page, CONTINUE_BUTTON), LOAD_TIMEOUT_MS, 'the game kept at visit 1 to be offered');
        await pollUntil(() => controlPoint(page, UPDATE_BUTTON), OFFER_TIMEOUT_MS, 'the start screen to offer B');
        log(`${browserName} ${mode}: visit 4 offers the new version on the start screen`);

        // Another tab while the first still runs A: still one whole build.
        const other = await browser.newPage();
        pages.push(other);
        await other.setViewport({ width: 540, height: 960 });
        await other.goto(host.url, { waitUntil: 'load', timeout: LOAD_TIMEOUT_MS });
        check('visit 5 (a second tab)', await settle(other), 'A');
        await other.close();
        // The second tab took the saves over, and the first says so and takes no input until
        // it is loaded again, as a player does.
        await page.goto(host.url, { waitUntil: 'load', timeout: LOAD_TIMEOUT_MS });
        check('visit 6 (the first tab again)', await settle(page), 'A');
        await pollUntil(() => controlPoint(page, UPDATE_BUTTON), OFFER_TIMEOUT_MS, 'the start screen to offer B again');

        const keptBefore = await keptGame(page);
        if (keptBefore === null) throw new Error(`${KEPT_FILE} is gone before the update`);
        const reloaded = page.waitForNavigation({ waitUntil: 'load', timeout: LOAD_TIMEOUT_MS });
        await tap(page, UPDATE_BUTTON, 'the offer of the new version');
        await reloaded;
        const after = await settle(page);
        check('visit 7 (the tap reloaded)', after, 'B');
        if (!after.controlled) throw new Error('after the update the page is not controlled by the new worker');
        await pollUntil(() => controlPoint(page, CONTINUE_BUTTON), LOAD_TIMEOUT_MS, 'the kept game to be offered in B');
        const keptAfter = await keptGame(page);
        if (keptAfter !== keptBefore) throw new Error(`${KEPT_FILE} changed across the update`);
        if (kept && !keptAfter) throw new Error(`${KEPT_FILE} was lost`);
        if (await controlPoint(page, UPDATE_BUTTON)) throw new Error('B offers itself again');

        await page.goto(host.url, { waitUntil: 'load', timeout: LOAD_TIMEOUT_MS });
        check('visit 8', await settle(page), 'B');
        log(`${browserName} ${mode}: the kept game is there in B, byte for byte`);
    } finally {
        for (const p of pages) await p.close().catch(() => {});
        await host.close();
    }
    return visits;
}

/// A page whose program cannot start says so, with a reload.
async function brokenCase(browser, browserName, what, dir) {
    const host = await startHost('max-age');
    host.serve(dir, new Date());
    let page = null;
    try {
        page = await browser.newPage();
        await page.setViewport({ width: 540, height: 960 });
        await page.goto(host.url, { waitUntil: 'load', timeout: LOAD_TIMEOUT_MS });
        const v = await settle(page);
        const line = `${browserName} broken (${what}): ${describe(v)}`;
        log(line);
        if (v.drawn) throw new Error(`${line}: a broken program drew`);
        if (!v.failure || !v.failure.includes(CANNOT_START)) throw new Error(`${line}: "${CANNOT_START}" was expected`);
        const reload = await ask(page, () => {
            const b = document.getElementById('reload');
            return !!b && !b.hidden && b.getBoundingClientRect().width > 0;
        });
        if (!reload) throw new Error(`${line}: no reload button`);
        return line;
    } finally {
        if (page) await page.close().catch(() => {});
        await host.close();
    }
}

// Every case has bounded waits; this bounds the whole run below CTest's limit all the same.
const RUN_TIMEOUT_MS = 280000;

async function main() {
    setTimeout(() => {
        process.stderr.write(`update_test: not finished after ${RUN_TIMEOUT_MS} ms\n`);
        process.exit(3);
    }, RUN_TIMEOUT_MS).unref();
    const opts = parseArgs(process.argv.slice(2));
    const out = path.resolve(opts.out || fs.mkdtempSync('/tmp/ff-update-'));
    fs.mkdirSync(out, { recursive: true });
    const web = path.resolve(opts.web);
    const builds = {
        A: makeBuild(web, path.join(out, 'A'), 'A', opts.pageSource),
        B: makeBuild(web, path.join(out, 'B'), 'B', opts.pageSource, { renameEntry: 'both' }),
    };
    const cache = /const CACHE = '([^']+)'/.exec(fs.readFileSync(path.join(builds.B, 'sw.js'), 'utf8'));
    if (!cache) throw new Error("B's sw.js names no cache");
    builds.cacheB = cache[1];
    const broken = [
        ['a program of another build', makeBuild(web, path.join(out, 'C'), 'C', opts.pageSource, { renameEntry: 'program' })],
        ['a script that throws', makeBuild(web, path.join(out, 'D'), 'D', opts.pageSource, { scriptThrows: true })],
    ];
    let failures = 0;
    // One browser for every case: each host has a port, so an origin, and so a worker and
    // caches of its own.
    for (const browserName of browsersFromArgs(process.argv.slice(2))) {
        const browser = await launchBrowser(browserName);
        for (const mode of ['max-age', 'last-modified']) {
            try {
                await newBuildCase(browser, browserName, mode, builds);
                log(`PASS ${browserName} ${mode}`);
            } catch (e) {
                failures++;
                log(`FAIL ${browserName} ${mode}: ${e.message}`);
            }
        }
        for (const [what, dir] of broken) {
            try {
                await brokenCase(browser, browserName, what, dir);
                log(`PASS ${browserName} broken (${what})`);
            } catch (e) {
                failures++;
                log(`FAIL ${browserName} broken (${what}): ${e.message}`);
            }
        }
        await closeBrowser(browser);
    }
    process.exit(failures ? 1 : 0);
}

main().catch((e) => {
    process.stderr.write(`update_test: ${e.stack || e}\n`);
    process.exit(2);
});
