// The game's page in a browser launched by browsers.mjs, for the page's tests and benchmark:
// serve the build, open it as a phone, wait until it is ready, read the state line, touch a
// control or a cell, read the data folder. Every wait is bounded and its error says what was
// awaited, so a fault fails the test instead of hanging it.
//   const page = await openPhonePage(browser);
//   await loadGame(page, server.url + '?seed=7');
//   await tapControl(page, 'Canvas/PanelStart/StartButton');

import fs from 'node:fs';
import path from 'node:path';
import { startServer } from '../../tools/web/serve.mjs';

export const LOAD_TIMEOUT_MS = 20000; // navigation until fieldForge.ready
export const STATE_TIMEOUT_MS = 10000; // any change of the game's state after an input
const EVALUATE_TIMEOUT_MS = 10000;
const POLL_INTERVAL_MS = 50;

/// A 360x640 CSS-pixel phone at ratio 3 with a touch screen: 1080x1920 device pixels.
export const PHONE = { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

export function short(text, max = 300) {
    text = String(text);
    return text.length > max ? text.slice(0, max) + '…' : text;
}

/// Settles like promise, or rejects with "timed out after N ms waiting for WHAT" first.
export function withTimeout(promise, ms, what) {
    let timer;
    const timeout = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms waiting for ${what}`)), ms);
    });
    return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

/// Calls fn(msLeft) until it returns a truthy value, which is returned. A throw counts as "not
/// yet" (a page being replaced cannot answer) and is quoted when the time is up.
export async function pollUntil(fn, timeoutMs, what) {
    const deadline = Date.now() + timeoutMs;
    let lastError = null;
    let lastValue;
    for (;;) {
        const left = deadline - Date.now();
        if (left <= 0) break;
        try {
            lastValue = await withTimeout(Promise.resolve(fn(left)), left, what);
            if (lastValue) return lastValue;
            lastError = null;
        } catch (e) {
            lastError = e;
        }
        await sleep(Math.min(POLL_INTERVAL_MS, Math.max(0, deadline - Date.now())));
    }
    let detail = '';
    if (lastError) detail = ` (last error: ${short(lastError.message, 200)})`;
    else if (lastValue !== undefined && lastValue !== null)
        detail = ` (last value: ${short(JSON.stringify(lastValue))})`;
    throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}${detail}`);
}

/// Serves a built page folder (build/web) on a loopback port; close() when done.
export async function servePage(webDir) {
    if (!fs.existsSync(path.join(webDir, 'index.html'))) throw new Error(`${webDir}/index.html does not exist`);
    return startServer(webDir, '127.0.0.1', 0);
}

/**
 * A new tab shaped as PHONE. beforeLoad: scripts run in every document it loads, before the
 * page's own. onConsole(line): the page's console messages and uncaught errors.
 */
export async function openPhonePage(browser, { beforeLoad = [], onConsole = null } = {}) {
    const page = await browser.newPage();
    if (onConsole) {
        page.on('console', (m) => onConsole(`console.${m.type()}: ${m.text()}`));
        page.on('pageerror', (e) => onConsole(`exception: ${e && e.message ? e.message : e}`));
    }
    await page.setViewport(PHONE);
    for (const source of beforeLoad) await page.evaluateOnNewDocument(source);
    return page;
}

/// The value of a JavaScript expression in the page (promises awaited), within timeoutMs.
export async function evaluate(page, expression, timeoutMs = EVALUATE_TIMEOUT_MS) {
    try {
        return await withTimeout(page.evaluate(expression), timeoutMs, short(expression, 80));
    } catch (e) {
        if (/^timed out/.test(e.message)) throw e;
        throw new Error(`${short(expression, 80)} threw: ${short(String(e.message).split('\n')[0], 200)}`);
    }
}

/// Polls expression until it is truthy; returns its value.
export function waitForValue(page, expression, timeoutMs, what = expression) {
    return pollUntil((left) => evaluate(page, expression, Math.max(left, 100)), timeoutMs, what);
}

/// Waits until the game has drawn its first frame (window.fieldForge.ready).
export async function waitUntilReady(page, timeoutMs = LOAD_TIMEOUT_MS) {
    await waitForValue(page, '!!(window.fieldForge && window.fieldForge.ready)', timeoutMs, 'window.fieldForge.ready');
}

/// Loads url (or, without one, reloads as the player would) and waits until the game is ready,
/// all within timeoutMs. Returns the milliseconds that took. (Firefox cannot reload past its
/// cache over WebDriver BiDi, so neither browser does.)
export async function loadGame(page, url, { timeoutMs = LOAD_TIMEOUT_MS } = {}) {
    const t0 = Date.now();
    const load = url
        ? page.goto(url, { waitUntil: 'load', timeout: timeoutMs })
        : page.reload({ waitUntil: 'load', timeout: timeoutMs });
    const response = await withTimeout(load, timeoutMs, `the load event of ${url || 'the reload'}`);
    if (response && !response.ok() && response.status() !== 304)
        throw new Error(`${url || 'the reload'} answered ${response.status()}`);
    try {
        await waitUntilReady(page, Math.max(timeoutMs - (Date.now() - t0), 100));
    } catch (e) {
        const last = /\(last .*\)$/.exec(e.message);
        throw new Error(
            `window.fieldForge.ready not true within ${timeoutMs} ms of navigation ${last ? last[0] : `(${e.message})`}`,
        );
    }
    return Date.now() - t0;
}

/**
 * The game's state line (window.fieldForge.state(), parsed: panels, board, score, steps, isFill,
 * log, ...), with whether its main loop runs and how many frames it has drawn.
 */
export async function readState(page, timeoutMs = EVALUATE_TIMEOUT_MS) {
    const [text, loopRunning, framesDrawn] = await evaluate(
        page,
        '[window.fieldForge.state(), window.fieldForge.loopRunning, window.fieldForge.framesDrawn]',
        timeoutMs,
    );
    let state;
    try {
        state = JSON.parse(text);
    } catch {
        throw new Error(`state() is not JSON: ${short(text, 120)}`);
    }
    if (!state || typeof state !== 'object' || typeof state.panels !== 'object' || !Array.isArray(state.board)) {
        throw new Error(`state() lacks panels or board: ${short(text, 120)}`);
    }
    return { state, loopRunning, framesDrawn };
}

/// The state's board rows as grid[y][x] = {letter, level, token} or null; row 0 is the bottom.
export function parseBoard(rows) {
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

/// A tile with a neighbour of its colour in the state line's board (row 0 is the bottom): its
/// cell {x, y}, or null when no move is left.
export function findPair(rows) {
    const grid = parseBoard(rows).map((row) => row.map((c) => (c ? c.letter : null)));
    for (let y = 0; y < grid.length; y++)
        for (let x = 0; x < grid[y].length; x++)
            if (grid[y][x] && (grid[y][x + 1] === grid[y][x] || grid[y + 1]?.[x] === grid[y][x])) return { x, y };
    return null;
}

// A point the page gave, checked to lie on the phone's screen; null when it gave none.
async function screenPoint(page, expression, what) {
    const p = await evaluate(page, expression);
    if (!p || typeof p.x !== 'number' || typeof p.y !== 'number') return null;
    if (p.x < 0 || p.y < 0 || p.x > PHONE.width || p.y > PHONE.height) {
        throw new Error(`${what} is at (${p.x}, ${p.y}), outside the ${PHONE.width}x${PHONE.height} viewport`);
    }
    return p;
}

/// One finger's touch (touchstart, then touchend) at CSS pixel x, y of the viewport.
export async function tapAt(page, x, y, what = 'the screen') {
    try {
        await withTimeout(page.touchscreen.tap(x, y), EVALUATE_TIMEOUT_MS, `a touch on ${what}`);
    } catch (e) {
        throw new Error(`touching ${what} at (${x}, ${y}): ${e.message}`);
    }
}

/// Waits until the control at controlPath (e.g. Canvas/PanelStart/StartButton) is shown, then
/// touches its centre; returns that point.
export async function tapControl(page, controlPath, what = controlPath, timeoutMs = STATE_TIMEOUT_MS) {
    const expression = `window.fieldForge.controlPoint(${JSON.stringify(controlPath)})`;
    const p = await pollUntil(
        () => screenPoint(page, expression, what),
        timeoutMs,
        `${what} (${controlPath}) to be shown`,
    );
    await tapAt(page, p.x, p.y, what);
    return p;
}

/// Touches the centre of board cell (x, y); row 0 is the bottom.
export async function tapCell(page, x, y) {
    const what = `cell (${x},${y})`;
    const p = await screenPoint(page, `window.fieldForge.cellPoint(${x}, ${y})`, what);
    if (!p) throw new Error(`cellPoint(${x}, ${y}) gave no point`);
    await tapAt(page, p.x, p.y, what);
    return p;
}

/**
 * The texts of files in the game's data folder, {name: text or null when absent}. The folder is
 * filled from IndexedDB when the page loads, so after a reload this is what the browser kept.
 */
export async function readDataFiles(page, names) {
    const pairs = await evaluate(page, `(${JSON.stringify(names)}).map((n) => [n, window.fieldForge.dataFile(n)])`);
    return Object.fromEntries(pairs.map(([n, text]) => [n, text === undefined ? null : text]));
}
