// A small DevTools protocol client for the browser test: launches Debian's chromium headless
// with the protocol on file descriptors 3 (to the browser) and 4 (from it), NUL-terminated JSON.
// Every wait is bounded and rejects with a message that says what was awaited, so a fault fails
// the test instead of hanging it. Node's built-in modules only.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const DEFAULT_CALL_TIMEOUT_MS = 10000;
const POLL_INTERVAL_MS = 50;

export function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

// Settles like `promise`, or rejects with "timed out after N ms waiting for WHAT" first.
export function withTimeout(promise, ms, what) {
    let timer;
    const timeout = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms waiting for ${what}`)), ms);
    });
    return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// Calls fn() every interval until it returns a truthy value, which is returned. Errors thrown by
// fn count as "not yet" (a page being replaced cannot answer); the last one is quoted on timeout.
// fn receives the time left so that a call of its own can be bounded by it.
export async function pollUntil(fn, timeoutMs, what, intervalMs = POLL_INTERVAL_MS) {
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
            if (e.fatal) throw e;
            lastError = e;
        }
        await sleep(Math.min(intervalMs, Math.max(0, deadline - Date.now())));
    }
    let detail = '';
    if (lastError) detail = ` (last error: ${lastError.message})`;
    else if (lastValue !== undefined && lastValue !== null)
        detail = ` (last value: ${short(JSON.stringify(lastValue))})`;
    throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}${detail}`);
}

export function short(text, max = 300) {
    text = String(text);
    return text.length > max ? text.slice(0, max) + '…' : text;
}

// Browsers still running, so that an exit of any kind kills them and removes their profiles.
const live = new Set();
let hooksInstalled = false;

function cleanupAllSync() {
    for (const b of live) b.killSync();
}

function installExitHooks() {
    if (hooksInstalled) return;
    hooksInstalled = true;
    process.on('exit', cleanupAllSync);
    for (const [signal, code] of [
        ['SIGINT', 130],
        ['SIGTERM', 143],
        ['SIGHUP', 129],
    ]) {
        process.on(signal, () => {
            process.stderr.write(`${signal}: closing chromium\n`);
            process.exit(code);
        });
    }
    const fatal = (e) => {
        process.stderr.write(`uncaught error: ${e && e.stack ? e.stack : e}\n`);
        process.exit(1);
    };
    process.on('uncaughtException', fatal);
    process.on('unhandledRejection', fatal);
}

class Fatal extends Error {
    constructor(message) {
        super(message);
        this.fatal = true;
    }
}

/**
 * Starts chromium with a fresh profile under the system's temporary folder.
 * options: {executable, args: extra flags, verbose: copy chromium's stderr to ours}
 */
export async function launch(options = {}) {
    installExitHooks();
    const browser = new Browser(options);
    live.add(browser);
    try {
        await browser.start();
    } catch (e) {
        await browser.close();
        throw e;
    }
    return browser;
}

export class Browser {
    constructor(options) {
        this.options = options;
        this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ffcdp-profile-'));
        this.nextId = 1;
        this.pending = new Map(); // id -> {resolve, reject, method, timer}
        this.listeners = new Map(); // "sessionId|method" -> Set(fn)
        this.stderrTail = [];
        this.exited = null; // {code, signal} once chromium is gone
        this.closing = false;
        this.crashedSessions = new Set();
    }

    async start() {
        const args = [
            '--headless=new',
            '--remote-debugging-pipe',
            '--no-first-run',
            '--no-default-browser-check',
            `--user-data-dir=${this.profile}`,
            '--disable-gpu',
            '--disable-extensions',
            '--disable-background-networking',
            '--disable-background-timer-throttling',
            '--disable-backgrounding-occluded-windows',
            '--disable-renderer-backgrounding',
            '--disable-component-update',
            '--disable-sync',
            '--mute-audio',
            '--enable-logging=stderr',
            '--v=0',
        ];
        if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
        args.push(...(this.options.args || []), 'about:blank');

        const exe = this.options.executable || CHROMIUM;
        // A process group of its own, so that close() can end chromium's helpers with it.
        this.proc = spawn(exe, args, {
            stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
            detached: true,
        });
        this.proc.on('error', (e) => {
            this.onExit(null, null, `cannot start ${exe}: ${e.message}`);
        });
        this.proc.on('exit', (code, signal) => this.onExit(code, signal));
        this.proc.stderr.setEncoding('utf8');
        let partial = '';
        this.proc.stderr.on('data', (chunk) => {
            if (this.options.verbose) process.stderr.write(chunk);
            const lines = (partial + chunk).split('\n');
            partial = lines.pop();
            this.stderrTail.push(...lines);
            if (this.stderrTail.length > 200) this.stderrTail.splice(0, this.stderrTail.length - 200);
        });

        this.toBrowser = this.proc.stdio[3];
        const fromBrowser = this.proc.stdio[4];
        this.toBrowser.on('error', () => {}); // reported through the exit instead
        fromBrowser.on('error', () => {});
        let buffered = [];
        fromBrowser.on('data', (chunk) => {
            let start = 0;
            for (;;) {
                const end = chunk.indexOf(0, start);
                if (end < 0) break;
                buffered.push(chunk.subarray(start, end));
                const text = Buffer.concat(buffered).toString('utf8');
                buffered = [];
                start = end + 1;
                this.dispatch(text);
            }
            if (start < chunk.length) buffered.push(chunk.subarray(start));
        });

        const version = await this.send('Browser.getVersion', {}, undefined, 20000);
        this.version = version.product;
        await this.send('Target.setDiscoverTargets', { discover: true });
        this.on('Target.targetCrashed', (p) => this.onTargetGone(p.targetId, 'crashed'));
        this.on('Target.detachedFromTarget', (p) => {
            if (!this.closing) this.onSessionGone(p.sessionId, 'was detached');
        });
    }

    dispatch(text) {
        let msg;
        try {
            msg = JSON.parse(text);
        } catch {
            return;
        }
        if (msg.id !== undefined) {
            const call = this.pending.get(msg.id);
            if (!call) return;
            this.pending.delete(msg.id);
            clearTimeout(call.timer);
            if (msg.error) {
                const data = msg.error.data ? ` (${msg.error.data})` : '';
                call.reject(new Error(`${call.method}: ${msg.error.message}${data}`));
            } else {
                call.resolve(msg.result);
            }
            return;
        }
        for (const key of [`${msg.sessionId || ''}|${msg.method}`, `*|${msg.method}`]) {
            const set = this.listeners.get(key);
            if (set) for (const fn of [...set]) fn(msg.params || {}, msg.sessionId);
        }
    }

    onExit(code, signal, reason) {
        if (this.exited) return;
        this.exited = { code, signal };
        live.delete(this);
        const why =
            reason ||
            `chromium exited (code ${code}, signal ${signal})` +
                (this.stderrTail.length ? `; last stderr: ${short(this.lastStderr(5), 600)}` : '');
        for (const [, call] of this.pending) {
            clearTimeout(call.timer);
            call.reject(new Fatal(this.closing ? `${call.method}: browser closed` : why));
        }
        this.pending.clear();
        this.exitReason = why;
        this.emitGone(why, '*');
    }

    onTargetGone(targetId, how) {
        for (const page of this.pages || []) {
            if (page.targetId === targetId) this.onSessionGone(page.sessionId, how);
        }
    }

    onSessionGone(sessionId, how) {
        if (!sessionId || this.crashedSessions.has(sessionId)) return;
        this.crashedSessions.add(sessionId);
        const why = `the page ${how}`;
        for (const [id, call] of this.pending) {
            if (call.sessionId !== sessionId) continue;
            clearTimeout(call.timer);
            this.pending.delete(id);
            call.reject(new Fatal(`${call.method}: ${why}`));
        }
        this.emitGone(why, sessionId);
    }

    // Wakes the event waiters of a session (or all) that will never get their event.
    emitGone(why, sessionId) {
        const set = this.listeners.get('gone');
        if (set) for (const fn of [...set]) fn(why, sessionId);
    }

    lastStderr(n) {
        return this.stderrTail
            .filter((l) => l.trim())
            .slice(-n)
            .join(' | ');
    }

    /** One protocol call; resolves to its result, rejects on an error answer or no answer. */
    send(method, params = {}, sessionId = undefined, timeoutMs = DEFAULT_CALL_TIMEOUT_MS) {
        if (this.exited) {
            return Promise.reject(new Fatal(`${method}: ${this.exitReason || 'chromium is not running'}`));
        }
        if (sessionId && this.crashedSessions.has(sessionId)) {
            return Promise.reject(new Fatal(`${method}: the page is gone`));
        }
        const id = this.nextId++;
        const message = { id, method, params };
        if (sessionId) message.sessionId = sessionId;
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                this.pending.delete(id);
                reject(new Error(`DevTools call ${method} got no answer within ${timeoutMs} ms`));
            }, timeoutMs);
            this.pending.set(id, { resolve, reject, method, timer, sessionId });
            this.toBrowser.write(JSON.stringify(message) + '\0');
        });
    }

    /** Calls fn(params, sessionId) for each event `method` of the session ('*' for any). */
    on(method, fn, sessionId = '*') {
        const key = method === 'gone' ? 'gone' : `${sessionId || ''}|${method}`;
        if (!this.listeners.has(key)) this.listeners.set(key, new Set());
        this.listeners.get(key).add(fn);
        return () => this.listeners.get(key).delete(fn);
    }

    /**
     * Resolves with the params of the next event `method` (matching predicate when given).
     * Create it before the call that causes the event, then await it.
     */
    waitEvent(method, { sessionId = '*', timeoutMs = DEFAULT_CALL_TIMEOUT_MS, what, predicate } = {}) {
        let offEvent;
        let offGone;
        const p = new Promise((resolve, reject) => {
            offEvent = this.on(
                method,
                (params) => {
                    if (!predicate || predicate(params)) resolve(params);
                },
                sessionId,
            );
            offGone = this.on('gone', (why, gone) => {
                if (gone === '*' || gone === sessionId) reject(new Fatal(`${what || method}: ${why}`));
            });
            if (this.exited) reject(new Fatal(`${what || method}: ${this.exitReason}`));
        });
        const bounded = withTimeout(p, timeoutMs, what || `event ${method}`).finally(() => {
            offEvent();
            offGone();
        });
        bounded.catch(() => {}); // awaited by the caller; never an unhandled rejection meanwhile
        return bounded;
    }

    /**
     * Opens a new tab and attaches to it with a flat session. Without `console` the page's
     * console messages are not collected: the protocol then costs the page nothing per message,
     * as for timings.
     */
    async newPage({ console = true } = {}) {
        const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
        const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
        const page = new Page(this, targetId, sessionId);
        (this.pages ||= []).push(page);
        await page.init(console);
        return page;
    }

    /** Ends chromium (politely, then its whole process group) and removes the profile. */
    async close() {
        this.closing = true;
        if (!this.exited && this.proc && this.proc.pid) {
            const gone = new Promise((resolve) => this.proc.once('exit', resolve));
            this.send('Browser.close', {}, undefined, 2000).catch(() => {});
            await withTimeout(gone, 3000, 'chromium to exit').catch(() => {});
            this.killGroup('SIGKILL');
            await withTimeout(gone, 5000, 'chromium to exit after SIGKILL').catch(() => {});
        } else {
            this.killGroup('SIGKILL'); // helpers may outlive the main process
        }
        live.delete(this);
        await removeDir(this.profile);
    }

    killGroup(signal) {
        if (!this.proc || !this.proc.pid) return;
        try {
            process.kill(-this.proc.pid, signal);
        } catch {
            // the group is already gone
        }
    }

    // For the exit hook, where nothing asynchronous runs any more.
    killSync() {
        this.closing = true;
        this.killGroup('SIGKILL');
        try {
            fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 50 });
        } catch {
            // best effort at exit
        }
    }
}

async function removeDir(dir) {
    // A helper killed a moment ago may still write into the profile; retry for a while.
    for (let i = 0; i < 20; i++) {
        try {
            await fs.promises.rm(dir, { recursive: true, force: true });
            if (!fs.existsSync(dir)) return;
        } catch {
            // retry
        }
        await sleep(100);
    }
}

export class Page {
    constructor(browser, targetId, sessionId) {
        this.browser = browser;
        this.targetId = targetId;
        this.sessionId = sessionId;
        this.console = []; // console messages and uncaught exceptions of the page, for reports
    }

    async init(console = true) {
        await this.send('Page.enable');
        this.browser.on(
            'Inspector.targetCrashed',
            () => this.browser.onSessionGone(this.sessionId, 'crashed'),
            this.sessionId,
        );
        await this.send('Inspector.enable').catch(() => {});
        if (!console) return;
        this.browser.on(
            'Runtime.consoleAPICalled',
            (p) => {
                const text = (p.args || [])
                    .map((a) => (a.value !== undefined ? a.value : a.description))
                    .join(' ');
                this.note(`console.${p.type}: ${text}`);
            },
            this.sessionId,
        );
        this.browser.on(
            'Runtime.exceptionThrown',
            (p) => {
                const d = p.exceptionDetails || {};
                this.note(`exception: ${(d.exception && d.exception.description) || d.text}`);
            },
            this.sessionId,
        );
        await this.send('Runtime.enable');
    }

    note(line) {
        this.console.push(line);
        if (this.console.length > 500) this.console.splice(0, this.console.length - 500);
    }

    send(method, params = {}, timeoutMs) {
        return this.browser.send(method, params, this.sessionId, timeoutMs);
    }

    waitEvent(method, opts = {}) {
        return this.browser.waitEvent(method, { ...opts, sessionId: this.sessionId });
    }

    /** Loads url and waits for its load event. */
    async navigate(url, timeoutMs = 20000) {
        const loaded = this.waitEvent('Page.loadEventFired', { timeoutMs, what: `load event of ${url}` });
        const result = await this.send('Page.navigate', { url }, timeoutMs);
        if (result.errorText) throw new Error(`navigation to ${url} failed: ${result.errorText}`);
        await loaded;
    }

    async reload(timeoutMs = 20000) {
        const loaded = this.waitEvent('Page.loadEventFired', { timeoutMs, what: 'load event after reload' });
        await this.send('Page.reload', { ignoreCache: true }, timeoutMs);
        await loaded;
    }

    /** Value of a JavaScript expression in the page (promises awaited); throws what it threw. */
    async evaluate(expression, timeoutMs = DEFAULT_CALL_TIMEOUT_MS) {
        const r = await this.send(
            'Runtime.evaluate',
            { expression, awaitPromise: true, returnByValue: true, userGesture: false },
            timeoutMs,
        );
        if (r.exceptionDetails) {
            const d = r.exceptionDetails;
            const text = (d.exception && (d.exception.description || d.exception.value)) || d.text;
            throw new Error(`${short(expression, 80)} threw: ${short(String(text).split('\n')[0], 200)}`);
        }
        return r.result.value;
    }

    /** Polls expression every 50 ms until it is truthy; returns its value. */
    waitFor(expression, timeoutMs, what) {
        return pollUntil(
            (left) => this.evaluate(expression, Math.max(left, 100)),
            timeoutMs,
            what || expression,
        );
    }

    /** A 360x640 CSS-pixel phone at ratio 3, with touch. */
    async emulatePhone() {
        await this.send('Emulation.setDeviceMetricsOverride', {
            width: 360,
            height: 640,
            deviceScaleFactor: 3,
            mobile: true,
        });
        await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    }

    /** A real touch (touchstart, then touchend) at CSS pixel x, y of the viewport. */
    async tap(x, y) {
        const point = { x, y, id: 1, radiusX: 1, radiusY: 1, force: 1 };
        await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
        await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }

    /** The viewport as PNG bytes (device pixels). */
    async screenshot(timeoutMs = 20000) {
        const r = await this.send('Page.captureScreenshot', { format: 'png', fromSurface: true }, timeoutMs);
        return Buffer.from(r.data, 'base64');
    }

    /** Runs src in every document this page loads from now on, before the page's own scripts. */
    async addScriptOnNewDocument(source) {
        await this.send('Page.addScriptToEvaluateOnNewDocument', { source });
    }
}
