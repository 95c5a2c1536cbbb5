// The page's sounds in one browser: it fetches one sound pack, the Opus one where the browser
// decodes Opus, plays the music from it after the first touch, and its service worker keeps
// that pack and not the other; both packs hold every sound
// at the same length; where Opus does not decode (the whole format, or one sound) the sound
// plays from MP3 with a line that says so; a sound nothing decodes is logged, never silent
// without a word.
//   node tests/web/sound_test.mjs --web build/web --browser chromium|firefox
// Exit 0 when every case passes, 1 with one "FAIL case: reason" line per failed case, 2 on bad
// arguments.

import { BROWSER_NAMES, closeBrowser, launchBrowser } from './browsers.mjs';
import { loadGame, openPhonePage, servePage, short, tapAt, waitForValue } from './page.mjs';

const OPUS_PACK = 'fieldforge-sounds-opus.pack';
const MP3_PACK = 'fieldforge-sounds-mp3.pack';
const WAIT_MS = 15000;
const MUSIC = /BGAudio\/BG\.mp3/;
// The music is the one sound longer than a few seconds.
const MUSIC_MIN_SECONDS = 10;

function parseArgs(argv) {
    const opts = { web: null, browser: null };
    for (let i = 0; i < argv.length; i++) {
        const a = argv[i];
        if (a === '--web' && i + 1 < argv.length) opts.web = argv[++i];
        else if (a === '--browser' && i + 1 < argv.length) opts.browser = argv[++i];
        else usage(`unknown or incomplete argument ${a}`);
    }
    if (!opts.web || !BROWSER_NAMES.includes(opts.browser)) usage('--web DIR and --browser NAME are required');
    return opts;
}

function usage(message) {
    process.stderr.write(`sound_test: ${message}\n`);
    process.stderr.write('usage: node tests/web/sound_test.mjs --web DIR --browser chromium|firefox\n');
    process.exit(2);
}

// Before the page's scripts: records the sound packs fetched and the voices started, keeps the
// browser's own decoder as window.__sound.decode, and refuses to decode what REFUSE (a function
// of isOgg and byteLength, or null) says, as a browser without that decoder would.
function instrument(refuse) {
    return `(() => {
        const refuse = ${refuse || 'null'};
        const s = window.__sound = { fetched: [], started: [] };
        const fetch0 = window.fetch;
        window.fetch = function(url) {
            if (/fieldforge-sounds-/.test(String(url))) s.fetched.push(String(url));
            return fetch0.apply(this, arguments);
        };
        const start0 = AudioBufferSourceNode.prototype.start;
        AudioBufferSourceNode.prototype.start = function() {
            s.started.push(this.buffer ? this.buffer.duration : -1);
            return start0.apply(this, arguments);
        };
        const decode0 = BaseAudioContext.prototype.decodeAudioData;
        s.decode = (ctx, buffer) => decode0.call(ctx, buffer);
        BaseAudioContext.prototype.decodeAudioData = function(buffer, ok, fail) {
            const b = new Uint8Array(buffer, 0, Math.min(4, buffer.byteLength));
            const isOgg = b.length === 4 && b[0] === 0x4f && b[1] === 0x67 && b[2] === 0x67 && b[3] === 0x53;
            if (refuse && refuse(isOgg, buffer.byteLength)) {
                const e = new DOMException('refused by the test', 'EncodingError');
                if (fail) setTimeout(() => fail(e), 0);
                const p = Promise.reject(e);
                p.catch(() => {});
                return p;
            }
            return decode0.call(this, buffer, ok, fail);
        };
    })();`;
}

// Every sound of both packs decoded by the browser itself: the same names, and each as long in
// Opus as in MP3 (the MP3 is the length the engine reads).
async function comparePacks(page, url) {
    return page.evaluate(
        async (url, packs) => {
            const read = async (name) => {
                const bytes = new Uint8Array(await (await fetch(url + name)).arrayBuffer());
                const end = bytes.indexOf(10);
                return { files: JSON.parse(new TextDecoder().decode(bytes.subarray(0, end))).files, body: bytes.subarray(end + 1) };
            };
            const [opus, mp3] = await Promise.all(packs.map(read));
            const lengths = {};
            for (const [format, pack] of [['opus', opus], ['mp3', mp3]]) {
                for (const [name, [start, end]] of Object.entries(pack.files)) {
                    const ctx = new OfflineAudioContext(1, 1, 48000);
                    const buffer = await window.__sound.decode(ctx, pack.body.slice(start, end).buffer);
                    (lengths[name] = lengths[name] || {})[format] = buffer.duration;
                }
            }
            return lengths;
        },
        url,
        [OPUS_PACK, MP3_PACK],
    );
}

const CASES = [
    {
        name: 'opus',
        refuse: null,
        packs: [OPUS_PACK],
        music: true,
        lines: [],
        noLines: [/cannot decode sound/, /cannot load the sounds/, /decodes no Opus/],
        comparePacks: true,
        kept: OPUS_PACK,
    },
    {
        name: 'no opus decoder: mp3 alone',
        refuse: '(isOgg) => isOgg',
        packs: [MP3_PACK],
        music: true,
        lines: [/sounds: this browser decodes no Opus; they play from MP3/],
        noLines: [/cannot decode sound/],
    },
    {
        name: 'a sound opus will not decode: from mp3',
        // The probe (258 bytes) decodes; the game's sounds do not.
        refuse: '(isOgg, size) => isOgg && size > 300',
        packs: [OPUS_PACK, MP3_PACK],
        music: true,
        lines: [/cannot decode sound \S*BGAudio\/BG\.mp3 from Opus: it plays from its MP3/],
        noLines: [/stays silent/],
    },
    {
        name: 'nothing decodes: said',
        refuse: '() => true',
        packs: [MP3_PACK],
        music: false,
        lines: [/cannot decode sound \S*BGAudio\/BG\.mp3: it stays silent/],
        noLines: [],
    },
];

async function runCase(browser, url, c) {
    const lines = [];
    const page = await openPhonePage(browser, { beforeLoad: [instrument(c.refuse)], onConsole: (l) => lines.push(l) });
    try {
        await loadGame(page, `${url}?seed=7`);
        // The pack comes after the first frame, before any touch.
        await waitForValue(page, 'window.__sound.fetched.length > 0', WAIT_MS, 'a sound pack to be fetched');
        // The first touch makes the audio context; the music asked for at the start plays then.
        await tapAt(page, 5, 5, 'the corner of the screen');
        if (c.music) {
            await waitForValue(page, `window.__sound.started.some((d) => d > ${MUSIC_MIN_SECONDS})`, WAIT_MS, 'the music to start');
        }
        for (const want of c.lines) {
            const deadline = Date.now() + WAIT_MS;
            while (!lines.some((l) => want.test(l)) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
            if (!lines.some((l) => want.test(l))) throw new Error(`no log line ${want}; the log: ${short(lines.join(' | '), 600)}`);
            const count = lines.filter((l) => want.test(l)).length;
            if (count !== 1) throw new Error(`${count} log lines ${want}, one expected`);
        }
        const fetched = (await page.evaluate(() => window.__sound.fetched)).map((u) => u.replace(/^.*\//, ''));
        if (JSON.stringify([...fetched].sort()) !== JSON.stringify([...c.packs].sort())) {
            throw new Error(`fetched ${JSON.stringify(fetched)}, expected ${JSON.stringify(c.packs)}`);
        }
        for (const unwanted of c.noLines) {
            const hit = lines.find((l) => unwanted.test(l));
            if (hit) throw new Error(`unexpected log line: ${short(hit, 200)}`);
        }
        let detail = `fetched ${fetched.join(', ')}`;
        if (c.comparePacks) {
            const lengths = await comparePacks(page, url);
            const names = Object.keys(lengths);
            if (!names.some((n) => MUSIC.test(n))) throw new Error(`no music in the packs: ${names.join(', ')}`);
            for (const [name, l] of Object.entries(lengths)) {
                if (l.opus === undefined || l.mp3 === undefined) throw new Error(`${name} is in one pack only`);
                // Within a millisecond: resampling may round the last sample either way.
                if (Math.abs(l.opus - l.mp3) > 0.001) {
                    throw new Error(`${name} lasts ${l.opus} s in Opus, ${l.mp3} s in MP3`);
                }
            }
            detail += `; ${names.length} sounds of equal length in both packs`;
        }
        if (c.kept) {
            // The worker keeps the pack the page plays from, and no other.
            const kept = await waitForValue(
                page,
                `(async () => {
                    for (const name of await caches.keys()) {
                        const files = (await (await caches.open(name)).keys()).map((r) => r.url.replace(/^.*\\//, ''));
                        if (files.includes('fieldforge.data') && files.includes(${JSON.stringify(c.kept)}))
                            return files.filter((f) => /^fieldforge-sounds-/.test(f));
                    }
                    return null;
                })()`,
                WAIT_MS,
                `the worker's cache to keep ${c.kept}`,
            );
            if (kept.length !== 1) throw new Error(`the worker keeps ${JSON.stringify(kept)}, only ${c.kept} expected`);
            detail += `; the worker keeps ${c.kept}`;
        }
        return detail;
    } finally {
        await page.close().catch(() => {});
    }
}

async function main() {
    const opts = parseArgs(process.argv.slice(2));
    const server = await servePage(opts.web);
    const failures = [];
    let browser = null;
    try {
        browser = await launchBrowser(opts.browser, { touch: true });
        for (const c of CASES) {
            const t0 = Date.now();
            try {
                const detail = await runCase(browser, server.url, c);
                process.stdout.write(`  pass ${c.name} (${Date.now() - t0} ms): ${detail}\n`);
            } catch (e) {
                failures.push(`FAIL ${c.name}: ${short(String(e && e.message ? e.message : e), 800)}`);
                process.stdout.write(`  ${failures[failures.length - 1]}\n`);
            }
        }
    } finally {
        if (browser) await closeBrowser(browser);
        await server.close();
    }
    process.stdout.write(`${opts.browser}: ${CASES.length - failures.length} passed, ${failures.length} failed\n`);
    process.exit(failures.length ? 1 : 0);
}

main().catch((e) => {
    process.stdout.write(`FAIL setup: ${e && e.stack ? e.stack : e}\n`);
    process.exit(1);
});
