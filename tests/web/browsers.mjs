// The two browsers the page's tests run in, launched through puppeteer-core: the system's
// Chromium and Firefox ESR, headless, each with a new empty profile. Never a downloaded browser.
//   const browser = await launchBrowser('firefox');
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

/// A headless browser with a profile of its own, removed when the browser is closed.
export async function launchBrowser(name, { args = [] } = {}) {
    const executablePath = browserExecutable(name);
    const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), `ff-${name}-`));
    const asRoot = process.getuid?.() === 0;
    const options =
        name === 'chromium'
            ? {
                  browser: 'chrome',
                  args: [...CHROMIUM_ARGS, ...(asRoot ? ['--no-sandbox'] : []), ...args],
              }
            : { browser: 'firefox', extraPrefsFirefox: FIREFOX_PREFS, args };
    const browser = await puppeteer.launch({
        ...options,
        executablePath,
        userDataDir,
        headless: true,
        protocolTimeout: 30000,
    });
    // The profile goes once the browser's process has ended (it writes into it until then).
    const remove = () => fs.rmSync(userDataDir, { recursive: true, force: true, maxRetries: 5 });
    const child = browser.process();
    if (child && child.exitCode === null) child.once('exit', remove);
    else browser.once('disconnected', remove);
    process.once('exit', remove);
    return browser;
}

/// The browsers named on the command line (--browser NAME, repeatable) or all of them.
export function browsersFromArgs(argv) {
    const named = [];
    for (let i = 0; i < argv.length; i++) if (argv[i] === '--browser') named.push(argv[i + 1]);
    return named.length ? named : BROWSER_NAMES;
}
