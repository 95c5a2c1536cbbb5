// The page's data folder in IndexedDB, in one browser: two tabs of the game (the newer plays
// while the older is shown and hidden; the older tries to play after a newer one opened), a
// burst of saves such as a settled task makes, a copy as IDBFS left it, and IndexedDB deleted
// while the page runs.
// Each case ends by reading IndexedDB itself after a reload.
//   node tests/web/storage_test.mjs --web build/web --browser chromium|firefox [--verbose]
// Exit 0 when every case passes, 1 with one "FAIL case: reason" line per failed case, 2 on bad
// arguments.

import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser } from './browsers.mjs';
import { findPair } from './page.mjs';
import { startServer } from '../../tools/web/serve.mjs';

const LOAD_TIMEOUT_MS = 30000;
const STATE_TIMEOUT_MS = 15000;
const SETTLE_QUIET_MS = 800;
const STALE_WRITE_WAIT_MS = 2000; // what a stale tab would write has landed by then
const FOLDER = '/data';
const META_KEY = `${FOLDER}/.ffw-generation`;
const START_BUTTON = 'Canvas/PanelStart/StartButton';
const NEW_GAME_YES = 'Canvas/PanelStart/NewGameConfirm/YesButton';
const GUIDANCE_CLOSE = [
    'Canvas/PanelGuidance/TipMenuEquip/CloseButton',
    'Canvas/PanelGuidance/TipMenuSkill/CloseButton',
];
const REFUSED_LINE = 'did not keep the data folder';
const TAKEN_OVER_LINE = 'another tab took over';

function parseArgs(argv) {
    const opts = { web: null, browser: null, verbose: false };
    for (let i = 0; i < argv.length; i++) {
        const a = argv[i];
        if (a === '--web' && i + 1 < argv.length) opts.web = argv[++i];
        else if (a === '--browser' && i + 1 < argv.length) opts.browser = argv[++i];
        else if (a === '--verbose') opts.verbose = true;
        else usage(`unknown or incomplete argument ${a}`);
    }
    if (!opts.web || !opts.browser) usage('--web DIR and --browser NAME are required');
    return opts;
}

function usage(message) {
    process.stderr.write(`storage_test: ${message}\n`);
    process.stderr.write('usage: node tests/web/storage_test.mjs --web DIR --browser NAME [--verbose]\n');
    process.exit(2);
}

const opts = parseArgs(process.argv.slice(2));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function pollUntil(fn, timeoutMs, what) {
    const end = Date.now() + timeoutMs;
    let last;
    for (;;) {
        last = await fn();
        if (last) return last;
        if (Date.now() > end) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
        await sleep(100);
    }
}

// ---------------------------------------------------------------------------------------------
// A tab of the game.

class Tab {
    constructor(label, page) {
        this.label = label;
        this.page = page;
        this.log = [];
        this.console = [];
        page.on('console', (m) => this.console.push(m.text()));
    }

    static async open(browser, label, url) {
        const page = await browser.newPage();
        await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 1 });
        const tab = new Tab(label, page);
        await page.goto(url, { timeout: LOAD_TIMEOUT_MS });
        await tab.waitReady();
        return tab;
    }

    async waitReady() {
        await this.page.waitForFunction('!!(window.fieldForge && window.fieldForge.ready)', {
            timeout: LOAD_TIMEOUT_MS,
            polling: 100,
        });
        await this.read();
    }

    async reload() {
        await this.page.reload({ timeout: LOAD_TIMEOUT_MS });
        await this.waitReady();
    }

    async read() {
        const s = JSON.parse(await this.page.evaluate('window.fieldForge.state()'));
        if (Array.isArray(s.log)) this.log.push(...s.log);
        this.last = s;
        return s;
    }

    async waitState(pred, what) {
        return pollUntil(async () => {
            const s = await this.read();
            return pred(s) ? s : null;
        }, STATE_TIMEOUT_MS, `${this.label}: ${what}`);
    }

    async settled() {
        let sig = null;
        let since = Date.now();
        return this.waitState((s) => {
            const now = JSON.stringify([s.board, s.score, s.steps, s.isFill, s.panels]);
            if (now !== sig) {
                sig = now;
                since = Date.now();
            }
            return !s.isFill && Date.now() - since >= SETTLE_QUIET_MS;
        }, 'the board to settle');
    }

    async click(p) {
        await this.page.mouse.click(p.x, p.y);
    }

    async tapControl(control, what) {
        const p = await pollUntil(
            () => this.page.evaluate((c) => window.fieldForge.controlPoint(c), control),
            STATE_TIMEOUT_MS,
            `${this.label}: ${what} to be shown`,
        );
        await this.click(p);
    }

    // With a game kept, the start screen asks before a new game replaces it: these cases mean
    // the new game.
    async answerNewGame() {
        const yes = await pollUntil(async () => {
            const p = await this.page.evaluate((c) => window.fieldForge.controlPoint(c), NEW_GAME_YES);
            if (p) return p;
            const s = await this.read();
            return s.panels.PanelStart ? null : 'started';
        }, STATE_TIMEOUT_MS, `${this.label}: the new game to start or to be asked about`);
        if (yes !== 'started') await this.click(yes);
    }

    // Start, and the rules closed when they come.
    async start() {
        await this.tapControl(START_BUTTON, 'the start button');
        await this.answerNewGame();
        const guided = (s) => !!(s.panels.TipMenuEquip || s.panels.TipMenuSkill);
        let s = await this.waitState((s) => guided(s) || !s.panels.PanelStart, 'the game to start');
        if (!guided(s)) s = await this.settled();
        if (!guided(s)) return;
        await this.tapControl(GUIDANCE_CLOSE[0], 'the rules\' first close button');
        await this.tapControl(GUIDANCE_CLOSE[1], 'the rules\' second close button');
        await this.waitState((s) => !guided(s) && !s.isFill, 'the rules to close');
    }

    async tapPair() {
        const before = await this.settled();
        const cell = findPair(before.board);
        if (!cell) throw new Error(`${this.label}: no tile has a neighbour of its colour`);
        await this.click(await this.page.evaluate((c) => window.fieldForge.cellPoint(c.x, c.y), cell));
        return before;
    }

    async merge() {
        const before = await this.tapPair();
        await this.waitState((s) => s.steps > before.steps, `the step count to rise above ${before.steps}`);
        return this.settled();
    }

    // The tab shown and hidden again, as switching tabs does (a tab another one was opened
    // over is hidden already): hiding flushes the page.
    async showAndHide() {
        await this.setShown(['visible', 'hidden']);
    }

    async setShown(states) {
        await this.page.evaluate((states) => {
            const be = (state) => {
                Object.defineProperty(document, 'visibilityState', { get: () => state, configurable: true });
                document.dispatchEvent(new Event('visibilitychange'));
            };
            for (const state of states) be(state);
        }, states);
    }

    // The folder in memory: path -> text ('<folder>' for a folder).
    async folder() {
        return this.page.evaluate(
            (root, meta) => {
                const out = {};
                const walk = (dir) => {
                    for (const name of FS.readdir(dir)) {
                        if (name === '.' || name === '..') continue;
                        const p = `${dir}/${name}`;
                        if (p === meta) continue;
                        if (FS.isDir(FS.stat(p).mode)) {
                            out[p] = '<folder>';
                            walk(p);
                        } else out[p] = FS.readFile(p, { encoding: 'utf8' });
                    }
                };
                walk(root);
                return out;
            },
            FOLDER,
            META_KEY,
        );
    }

    // IndexedDB's copy, read by the page itself: path -> text, or {error}.
    async stored() {
        return this.page.evaluate(
            (root, meta, timeoutMs) =>
                new Promise((resolve) => {
                    const timer = setTimeout(() => resolve({ error: 'IndexedDB did not answer' }), timeoutMs);
                    const req = indexedDB.open(root);
                    req.onupgradeneeded = () => {
                        // No copy at all: nothing is made here.
                        req.transaction.abort();
                    };
                    req.onerror = () => {
                        clearTimeout(timer);
                        resolve({ error: `no copy (${req.error && req.error.name})` });
                    };
                    req.onsuccess = () => {
                        const db = req.result;
                        const out = {};
                        const tx = db.transaction(['FILE_DATA'], 'readonly');
                        tx.objectStore('FILE_DATA').openCursor().onsuccess = (e) => {
                            const c = e.target.result;
                            if (!c) return;
                            if (c.key !== meta)
                                out[c.key] = c.value.contents
                                    ? new TextDecoder().decode(c.value.contents)
                                    : '<folder>';
                            c.continue();
                        };
                        tx.oncomplete = () => {
                            db.close();
                            clearTimeout(timer);
                            resolve(out);
                        };
                    };
                }),
            FOLDER,
            META_KEY,
            STATE_TIMEOUT_MS,
        );
    }

    async stopped() {
        return this.page.evaluate('typeof FFS !== "undefined" && !!FFS.stopped');
    }

    dump() {
        return [`== ${this.label}`, '-- game log', ...this.log, '-- console', ...this.console];
    }
}

// What differs between a folder and the copy, in a few words; '' when they are the same.
function difference(folder, stored) {
    if (stored.error) return stored.error;
    const out = [];
    for (const p of Object.keys(folder))
        if (!(p in stored)) out.push(`${path.basename(p)} missing`);
        else if (stored[p] !== folder[p]) out.push(`${path.basename(p)} differs`);
    for (const p of Object.keys(stored)) if (!(p in folder)) out.push(`${path.basename(p)} extra`);
    return out.join(', ');
}

async function waitStored(tab, folder, what) {
    let last = '';
    try {
        await pollUntil(async () => {
            last = difference(folder, await tab.stored());
            return last === '';
        }, STATE_TIMEOUT_MS, what);
    } catch (e) {
        throw new Error(`${e.message}: ${last}`);
    }
}

function gameSteps(folder) {
    const text = folder[`${FOLDER}/GameInProgress.json`];
    if (!text) return null;
    const steps = /"steps?"\s*:\s*(\d+)/i.exec(text);
    return steps ? Number(steps[1]) : text.length;
}

function noRefusal(...tabs) {
    for (const t of tabs) {
        const line = t.log.find((l) => l.includes(REFUSED_LINE));
        if (line) throw new Error(`${t.label} told of a refused write: ${line}`);
    }
}

// ---------------------------------------------------------------------------------------------
// The cases: each in a browser of its own, with a new profile.

const CASES = [
    {
        name: 'newer tab plays, older idle tab shown and hidden again',
        async run(browser, url, tabs) {
            const older = tabs(await Tab.open(browser, 'older tab', url));
            const newer = tabs(await Tab.open(browser, 'newer tab', url));
            await newer.start();
            await newer.merge();
            const s = await newer.merge();
            const played = await newer.folder();
            await waitStored(newer, played, 'the newer tab\'s saves in IndexedDB');
            await older.showAndHide();
            await sleep(STALE_WRITE_WAIT_MS);
            await older.read();
            // Read before the newer tab reloads too: its going away flushes it once more.
            const meanwhile = difference(played, await newer.stored());
            if (meanwhile) throw new Error(`IndexedDB after the older tab was shown and hidden: ${meanwhile}`);
            await older.page.close();
            await newer.reload();
            const diff = difference(played, await newer.stored());
            if (diff) throw new Error(`IndexedDB after the reload is not the newer tab's folder: ${diff}`);
            if (!older.log.some((l) => l.includes(TAKEN_OVER_LINE)))
                throw new Error('the older tab never said that the newer one took over');
            noRefusal(older, newer);
            return `IndexedDB holds the newer tab's ${Object.keys(played).length} files (steps ${s.steps}); the older stopped`;
        },
    },
    {
        name: 'older tab played, a newer tab opened, the older tries to play',
        async run(browser, url, tabs) {
            const older = tabs(await Tab.open(browser, 'older tab', url));
            await older.start();
            const s = await older.merge();
            const before = await older.folder();
            await waitStored(older, before, 'the older tab\'s saves in IndexedDB');
            const newer = tabs(await Tab.open(browser, 'newer tab', url));
            const read = difference(before, await newer.folder());
            if (read) throw new Error(`the newer tab did not read the older tab's saves: ${read}`);
            await sleep(STALE_WRITE_WAIT_MS);
            const stopped = await older.stopped();
            await older.page.bringToFront(); // the player comes back to the older tab
            await older.setShown(['visible']);
            await older.tapPair();
            await sleep(STALE_WRITE_WAIT_MS);
            const after = await older.read();
            await older.showAndHide();
            await newer.showAndHide();
            await sleep(STALE_WRITE_WAIT_MS);
            const kept = await newer.folder();
            const meanwhile = difference(kept, await newer.stored());
            if (meanwhile) throw new Error(`IndexedDB after both tabs were shown and hidden: ${meanwhile}`);
            await older.page.close();
            await newer.reload();
            const diff = difference(kept, await newer.stored());
            if (diff) throw new Error(`IndexedDB after the reload is not the newer tab's folder: ${diff}`);
            if (after.steps !== s.steps)
                throw new Error(
                    `the older tab still plays after the take-over: steps ${s.steps} -> ${after.steps}, a move the newer tab's write took away`,
                );
            if (!stopped) throw new Error('the older tab did not stop writing when the newer one opened');
            noRefusal(older, newer);
            return `the older tab took no move after the take-over (steps ${s.steps}); IndexedDB holds its saves as the newer tab read them`;
        },
    },
    {
        name: 'a burst of saves, as a settled task writes',
        async run(browser, url, tabs) {
            const tab = tabs(await Tab.open(browser, 'tab', url));
            await tab.start();
            await tab.merge();
            // What SaveQueue does for a change that spans files, at once: the journal, the
            // files, the journal removed, each change followed by a flush as the game's are.
            await tab.page.evaluate((root) => {
                const atomic = (name, text) => {
                    FS.writeFile(`${root}/${name}.tmp`, text);
                    FS.rename(`${root}/${name}.tmp`, `${root}/${name}`);
                    _ffw_storage_flush();
                };
                atomic('SaveJournal.json', '{"files":[]}');
                atomic('BurstOne.json', '{"one":1}');
                atomic('BurstTwo.json', '{"two":2}');
                FS.unlink(`${root}/SaveJournal.json`);
                _ffw_storage_flush();
                FS.unlink(`${root}/BurstTwo.json`);
                _ffw_storage_flush();
            }, FOLDER);
            const s = await tab.merge(); // and the game's own saves right after
            const kept = await tab.folder();
            await waitStored(tab, kept, 'the burst in IndexedDB');
            await tab.read();
            noRefusal(tab);
            await tab.reload();
            const diff = difference(kept, await tab.stored());
            if (diff) throw new Error(`IndexedDB after the reload is not the folder: ${diff}`);
            if (!(`${FOLDER}/BurstOne.json` in kept) || `${FOLDER}/SaveJournal.json` in kept)
                throw new Error('the burst did not leave BurstOne.json without a journal');
            return `no refused write; IndexedDB holds the ${Object.keys(kept).length} files (steps ${s.steps})`;
        },
    },
    {
        name: 'a copy IDBFS wrote is read as it is',
        async run(browser, url, tabs) {
            const tab = tabs(await Tab.open(browser, 'tab', url));
            // What a player's browser holds from the IDBFS pages: no generation record, a
            // folder entry and its file.
            await tab.page.evaluate(
                (root, meta) =>
                    new Promise((resolve, reject) => {
                        const req = indexedDB.open(root);
                        req.onsuccess = () => {
                            const db = req.result;
                            const tx = db.transaction(['FILE_DATA'], 'readwrite');
                            const store = tx.objectStore('FILE_DATA');
                            store.delete(meta);
                            store.put({ timestamp: new Date(), mode: 16877 }, `${root}/Kept`);
                            store.put(
                                { timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode('{"old":1}') },
                                `${root}/Kept/Old.json`,
                            );
                            tx.oncomplete = () => {
                                db.close();
                                resolve();
                            };
                            tx.onabort = () => reject(new Error(String(tx.error)));
                        };
                        req.onerror = () => reject(new Error(String(req.error)));
                    }),
                FOLDER,
                META_KEY,
            );
            await tab.reload();
            const read = await tab.folder();
            if (read[`${FOLDER}/Kept/Old.json`] !== '{"old":1}' || read[`${FOLDER}/Kept`] !== '<folder>')
                throw new Error(`the folder after the reload lacks Kept/Old.json: ${Object.keys(read).join(', ')}`);
            await tab.start();
            const s = await tab.merge();
            const kept = await tab.folder();
            await waitStored(tab, kept, 'the folder, Kept/Old.json with it, in IndexedDB');
            noRefusal(tab);
            return `Kept/Old.json read and kept (${Object.keys(kept).length} entries, steps ${s.steps})`;
        },
    },
    {
        name: 'IndexedDB deleted while the page runs',
        async run(browser, url, tabs) {
            const tab = tabs(await Tab.open(browser, 'tab', url));
            await tab.start();
            await tab.merge();
            await waitStored(tab, await tab.folder(), 'the first saves in IndexedDB');
            const deleted = await tab.page.evaluate(
                (root) =>
                    new Promise((resolve) => {
                        const req = indexedDB.deleteDatabase(root);
                        const timer = setTimeout(() => resolve('blocked by the page\'s connection'), 5000);
                        req.onsuccess = () => {
                            clearTimeout(timer);
                            resolve('deleted');
                        };
                        req.onerror = () => {
                            clearTimeout(timer);
                            resolve(`refused: ${req.error}`);
                        };
                    }),
                FOLDER,
            );
            const s = await tab.merge();
            const kept = await tab.folder();
            // A deletion the page blocks happens when it unloads: the reload then shows the loss.
            if (deleted === 'deleted') await waitStored(tab, kept, 'the whole folder in IndexedDB again');
            await tab.reload();
            const diff = difference(kept, await tab.stored());
            if (diff) throw new Error(`IndexedDB after the reload is not the folder (${deleted}): ${diff}`);
            if (deleted !== 'deleted') throw new Error(`deleting IndexedDB: ${deleted}`);
            noRefusal(tab);
            return `the whole folder written again (${Object.keys(kept).length} files, steps ${s.steps})`;
        },
    },
];

// ---------------------------------------------------------------------------------------------

if (!fs.existsSync(path.join(opts.web, 'index.html'))) usage(`${opts.web}/index.html does not exist`);
const server = await startServer(opts.web, '127.0.0.1', 0);
const url = `${server.url}?seed=7`;
const failures = [];
for (const c of CASES) {
    const t0 = Date.now();
    const opened = [];
    let browser = null;
    try {
        browser = await launchBrowser(opts.browser);
        const detail = await c.run(browser, url, (tab) => (opened.push(tab), tab));
        process.stdout.write(`pass  ${c.name} (${((Date.now() - t0) / 1000).toFixed(1)} s): ${detail}\n`);
    } catch (e) {
        const reason = String(e && e.message ? e.message : e).replace(/\s*\n\s*/g, ' ');
        failures.push(`FAIL ${c.name}: ${reason}`);
        process.stdout.write(`fail  ${c.name} (${((Date.now() - t0) / 1000).toFixed(1)} s): ${reason}\n`);
        if (opts.verbose) for (const t of opened) process.stdout.write(t.dump().join('\n') + '\n');
    } finally {
        if (browser) await browser.close().catch(() => {});
    }
}
await server.close();
for (const f of failures) process.stdout.write(`${f}\n`);
process.stdout.write(`storage (${opts.browser}): ${CASES.length - failures.length} passed, ${failures.length} failed\n`);
process.exit(failures.length ? 1 : 0);
