// The two browsers the page's tests run in, launched through puppeteer-core: the system's
// Chromium and Firefox ESR, headless, each with a new empty profile. Never a downloaded browser.
//   const browser = await launchBrowser('firefox', { touch: true });
//   ...
//   await closeBrowser(browser);
// The executable is found on PATH, or named by FF_CHROMIUM / FF_FIREFOX.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const BROWSER_NAMES = ['chromium', 'firefox'];

const CANDIDATES = {
    chromium: { env: 'FF_CHROMIUM', names: ['chromium', 'chromium-browser', 'google-chrome'] },
    firefox: { env: 'FF_FIREFOX', names: ['firefox-esr', 'firefox'] },
};

// This machine's network is closed: without these, Chromium keeps trying to reach Google's
// hosts in the background, and its refused connections slow every load.
const CHROMIUM_ARGS = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-features=Translate,MediaRouter',
];

// Firefox likewise: no updates, telemetry or remote settings.
const FIREFOX_PREFS = {
    'app.update.enabled': false,
    'browser.shell.checkDefaultBrowser': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'toolkit.telemetry.enabled': false,
    'services.settings.server': 'data:,',
    'network.connectivity-service.enabled': false,
    'network.captive-portal-service.enabled': false,
    // The page keeps its files through a service worker, which puppeteer's profile turns off.
    'dom.serviceWorkers.enabled': true,
    'dom.serviceWorkers.testing.enabled': true,
};

// Firefox has no touch emulation over WebDriver BiDi (emulation.setTouchOverride is unknown to
// it), though its pointer actions of type touch dispatch trusted touch events. These prefs make
// the page see a touch screen too (TouchEvent, navigator.maxTouchPoints, hover: none), as
// Chromium's page.setViewport({hasTouch: true}) does.
const FIREFOX_TOUCH_PREFS = {
    'dom.w3c_touch_events.enabled': 1,
    'dom.maxtouchpoints.testing.value': 5,
};

const STDERR_LINES_KEPT = 200;
const CLOSE_TIMEOUT_MS = 10000;
const stderrTails = new WeakMap();

// Profiles not yet removed, for an exit before their browsers have ended.
const profiles = new Set();
process.once('exit', () => {
    for (const dir of profiles) fs.rmSync(dir, { recursive: true, force: true, maxRetries: 5 });
});

function onPath(name) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
        const candidate = path.join(dir, name);
        try {
            fs.accessSync(candidate, fs.constants.X_OK);
            return candidate;
        } catch {
            // not in this folder
        }
    }
    return null;
}

/// The executable of a browser, or an Error that says how to name it.
export function browserExecutable(name) {
    const c = CANDIDATES[name];
    if (!c) throw new Error(`unknown browser "${name}" (one of ${BROWSER_NAMES.join(', ')})`);
    if (process.env[c.env]) return process.env[c.env];
    for (const n of c.names) {
        const found = onPath(n);
        if (found) return found;
    }
    throw new Error(`${name} not found on PATH (${c.names.join(', ')}); set ${c.env}`);
}

/**
 * A headless browser with a profile of its own, removed when the browser is closed.
 * args: extra command-line arguments. touch: Firefox's profile reports a touch screen (in
 * Chromium, touch is the page's: setViewport({hasTouch: true})).
 */
export async function launchBrowser(name, { args = [], touch = false } = {}) {
    const executablePath = browserExecutable(name);
    const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), `ff-${name}-`));
    const asRoot = process.getuid?.() === 0;
    const options =
        name === 'chromium'
            ? {
                  browser: 'chrome',
                  // Over a pipe, Chromium ends with the test, however the test ends.
                  pipe: true,
                  args: [...CHROMIUM_ARGS, ...(asRoot ? ['--no-sandbox'] : []), ...args],
              }
            : {
                  browser: 'firefox',
                  extraPrefsFirefox: { ...FIREFOX_PREFS, ...(touch ? FIREFOX_TOUCH_PREFS : {}) },
                  args,
              };
    profiles.add(userDataDir);
    const remove = () => {
        fs.rmSync(userDataDir, { recursive: true, force: true, maxRetries: 5 });
        profiles.delete(userDataDir);
    };
    let browser;
    try {
        browser = await puppeteer.launch({
            ...options,
            executablePath,
            userDataDir,
            headless: true,
            protocolTimeout: 30000,
        });
    } catch (e) {
        remove();
        throw e;
    }
    // The profile goes once the browser's process has ended (it writes into it until then).
    const child = browser.process();
    if (child && child.exitCode === null) child.once('exit', remove);
    else browser.once('disconnected', remove);
    // The last lines the browser wrote, for a test's report.
    const tail = [];
    stderrTails.set(browser, tail);
    let partial = '';
    child?.stderr?.on('data', (chunk) => {
        const lines = (partial + chunk).split('\n');
        partial = lines.pop();
        tail.push(...lines);
        if (tail.length > STDERR_LINES_KEPT) tail.splice(0, tail.length - STDERR_LINES_KEPT);
    });
    return browser;
}

/// The last lines (up to 200) the browser's process wrote to its standard error.
export function browserStderr(browser) {
    return [...(stderrTails.get(browser) || [])];
}

/// Closes the browser; one that does not end within 10 s is killed with its helpers.
export async function closeBrowser(browser) {
    let timer;
    const timeout = new Promise((resolve) => {
        timer = setTimeout(() => resolve(false), CLOSE_TIMEOUT_MS);
    });
    const closed = browser.close().then(
        () => true,
        () => false,
    );
    const ok = await Promise.race([closed, timeout]);
    clearTimeout(timer);
    const child = browser.process();
    if (!ok && child && child.exitCode === null && child.signalCode === null) {
        try {
            process.kill(-child.pid, 'SIGKILL'); // its process group: the browser and its helpers
        } catch {
            child.kill('SIGKILL');
        }
    }
}

/// The browsers named on the command line (--browser NAME, repeatable) or all of them.
export function browsersFromArgs(argv) {
    const named = [];
    for (let i = 0; i < argv.length; i++) if (argv[i] === '--browser') named.push(argv[i + 1]);
    return named.length ? named : BROWSER_NAMES;
}
