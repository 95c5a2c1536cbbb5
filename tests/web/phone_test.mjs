// What a phone player meets on the page beyond the board, in one browser: the screen's shape
// changing after load (a safe-area inset set late, the phone turned) re-fits the canvas without
// a reload; the exit buttons (a page cannot close itself) leave the game on its start screen,
// its progress kept, and the next tap on start plays; the manifest and icons a home screen uses.
//   node tests/web/phone_test.mjs --web build/web --browser chromium|firefox
// Exit 0 when every case passes, 1 with one "FAIL case: reason" line per failed case, 2 on bad
// arguments.

import pngjs from 'pngjs';
import { closeBrowser, launchBrowser } from './browsers.mjs';
import {
    PHONE,
    STATE_TIMEOUT_MS,
    evaluate,
    findPair,
    loadGame,
    openPhonePage,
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

const SEED_QUERY = '?seed=7';
const START_BUTTON = 'Canvas/PanelStart/StartButton';
const NEW_GAME_YES = 'Canvas/PanelStart/NewGameConfirm/YesButton';
const PAUSE_BUTTON = 'Canvas/PanelMain/HUD/PauseButton';
const PAUSE_EXIT = 'Canvas/PanelPush/ExitButton';
const GUIDANCE_CLOSE = [
    'Canvas/PanelGuidance/TipMenuEquip/CloseButton',
    'Canvas/PanelGuidance/TipMenuSkill/CloseButton',
];
const QUIT_LINE = 'application quit';
const AGAIN_LINE = 'a page cannot close itself';
const PREFERENCES = 'prefs.json';

function parseArgs(argv) {
    const opts = { web: null, browser: null };
    for (let i = 0; i < argv.length; i++) {
        const a = argv[i];
        if (a === '--web' && i + 1 < argv.length) opts.web = argv[++i];
        else if (a === '--browser' && i + 1 < argv.length) opts.browser = argv[++i];
        else usage(`unknown or incomplete argument ${a}`);
    }
    if (!opts.web || !opts.browser) usage('--web DIR and --browser NAME are required');
    return opts;
}

function usage(message) {
    process.stderr.write(`phone_test: ${message}\n`);
    process.stderr.write('usage: node tests/web/phone_test.mjs --web DIR --browser NAME\n');
    process.exit(2);
}

// A launcher may cut a maskable icon to the centred circle of 4/5 of its side.
const MASKABLE_SAFE_RADIUS = 0.4;
const BACKGROUND = [0x1c, 0x2c, 0x24];

// The farthest pixel from the centre that differs from the background, as a fraction of the side.
function farthestContent(png) {
    let far = 0;
    const c = (png.width - 1) / 2;
    for (let y = 0; y < png.height; y++)
        for (let x = 0; x < png.width; x++) {
            const o = (y * png.width + x) * 4;
            const off = BACKGROUND.some((v, i) => Math.abs(png.data[o + i] - v) > 8);
            if (off) far = Math.max(far, Math.hypot(x - c, y - c));
        }
    return far / png.width;
}

const guided = (s) => !!(s.panels.TipMenuEquip || s.panels.TipMenuSkill);

// A phone's tab of the game; every log line it has read is kept.
class Game {
    constructor(page) {
        this.page = page;
        this.log = [];
        this.console = [];
    }

    async read() {
        const r = await readState(this.page);
        if (Array.isArray(r.state.log)) this.log.push(...r.state.log);
        this.last = r;
        return r;
    }

    async waitState(pred, what, timeoutMs = STATE_TIMEOUT_MS) {
        return pollUntil(
            async () => {
                const r = await this.read();
                return pred(r.state, r) ? r.state : null;
            },
            timeoutMs,
            what,
        );
    }

    // Taps start; closes the guidance when it comes. True when it came.
    async start() {
        await tapControl(this.page, START_BUTTON, 'the start button');
        // With a game kept (the pause's exit keeps it), the start screen asks first.
        const asked = await pollUntil(
            async () => {
                const p = await this.page.evaluate((c) => window.fieldForge.controlPoint(c), NEW_GAME_YES);
                if (p) return 'asked';
                return (await this.read()).state.panels.PanelStart ? null : 'started';
            },
            STATE_TIMEOUT_MS,
            'the new game to start or to be asked about',
        );
        if (asked === 'asked') await tapControl(this.page, NEW_GAME_YES, "the new game question's yes");
        let s = await this.waitState((s) => guided(s) || (!s.panels.PanelStart && !s.isFill), 'the game to start');
        if (!guided(s)) {
            // The guidance comes at the end of the first cascade: give it a moment.
            s = await this.waitState((s) => !s.isFill, 'the board to settle');
            await new Promise((r) => setTimeout(r, 1000));
            s = (await this.read()).state;
            if (!guided(s)) return false;
        }
        await tapControl(this.page, GUIDANCE_CLOSE[0], "the guidance's first close button");
        await tapControl(this.page, GUIDANCE_CLOSE[1], "the guidance's second close button");
        await this.waitState((s) => !guided(s) && !s.isFill, 'the guidance to close');
        return true;
    }

    async merge() {
        const before = await this.waitState((s) => !s.isFill && !guided(s), 'the board to settle');
        const cell = findPair(before.board);
        if (!cell) throw new Error('no tile has a neighbour of its colour');
        await tapCell(this.page, cell.x, cell.y);
        await this.waitState((s) => s.steps > before.steps, `the step count to rise above ${before.steps}`);
        return this.waitState((s) => !s.isFill, 'the board to settle after the merge');
    }
}

const opts = parseArgs(process.argv.slice(2));
const failures = [];
let server = null;
let browser = null;
let game = null;

async function check(name, fn) {
    process.stdout.write(`${opts.browser} ${name}\n`);
    try {
        const detail = await fn();
        process.stdout.write(`  pass${detail ? `: ${detail}` : ''}\n`);
    } catch (e) {
        failures.push(`FAIL ${name}: ${short(e && e.message ? e.message : String(e), 400)}`);
        process.stdout.write(`  failed: ${e && e.message}\n`);
    }
}

try {
    server = await servePage(opts.web);
    browser = await launchBrowser(opts.browser, { touch: true });
    const page = await openPhonePage(browser, { onConsole: (line) => game && game.console.push(line) });
    game = new Game(page);
    await loadGame(page, server.url + SEED_QUERY);

    await check('the manifest installs a standalone app with a maskable icon', async () => {
        const get = async (name) => {
            const r = await fetch(new URL(name, server.url));
            if (!r.ok) throw new Error(`${name} answered ${r.status}`);
            return r;
        };
        // Linked after the first frame, so that its icons do not slow it.
        const linked = `document.querySelector('link[rel="manifest"]')?.getAttribute('href')`;
        await waitForValue(page, linked, STATE_TIMEOUT_MS, 'the page to link its manifest');
        const manifest = await (await get(await evaluate(page, linked))).json();
        const problems = [];
        if (manifest.display !== 'standalone') problems.push(`display is ${manifest.display}`);
        if (!manifest.id) problems.push('no id');
        if (!manifest.description) problems.push('no description');
        const icons = manifest.icons || [];
        const maskable = icons.filter((i) => /\bmaskable\b/.test(i.purpose || ''));
        if (!maskable.length) problems.push('no maskable icon');
        if (icons.some((i) => /\bany\b/.test(i.purpose || 'any') && /\bmaskable\b/.test(i.purpose || '')))
            problems.push('an icon is both any and maskable');
        const seen = [];
        for (const icon of maskable) {
            const png = pngjs.PNG.sync.read(Buffer.from(await (await get(icon.src)).arrayBuffer()));
            const far = farthestContent(png);
            seen.push(`${icon.src} ${far.toFixed(3)}`);
            if (far > MASKABLE_SAFE_RADIUS) problems.push(`${icon.src} draws out to ${far.toFixed(3)} of its side, past the safe circle's ${MASKABLE_SAFE_RADIUS}`);
        }
        const apple = await evaluate(page, `document.querySelector('link[rel="apple-touch-icon"]')?.getAttribute('href')`);
        if (!apple) problems.push('no apple-touch-icon');
        else await get(apple);
        if (problems.length) throw new Error(problems.join('; '));
        return `content out to ${seen.join(', ')} of the side; apple-touch-icon ${apple}`;
    });

    await check('the canvas re-fits when the screen changes after load', async () => {
        await evaluate(page, '(window.sameDocument = 1, true)');
        const canvas = () =>
            evaluate(
                page,
                `(() => { const c = document.getElementById('canvas'); return {w: c.width, h: c.height,
                  css: [c.clientWidth, c.clientHeight], start: window.fieldForge.controlPoint(${JSON.stringify(START_BUTTON)}),
                  drawn: window.fieldForge.framesDrawn}; })()`,
            );
        const r = PHONE.deviceScaleFactor;
        const fitted = async (w, h, what) => {
            const want = { w: Math.round(w * r), h: Math.round(h * r) };
            return pollUntil(
                async () => {
                    const c = await canvas();
                    return c.w === want.w && c.h === want.h && c.css[0] === w && c.css[1] === h ? c : null;
                },
                STATE_TIMEOUT_MS,
                `the canvas to be ${want.w}x${want.h} (${w}x${h} CSS pixels) ${what}`,
            );
        };
        const first = await fitted(PHONE.width, PHONE.height, 'at load');
        const seen = [];
        // A notch's inset that arrives late: the stage shrinks without any window event.
        const inset = 48;
        await evaluate(page, `(document.getElementById('stage').style.top = '${inset}px', true)`);
        const inset1 = await fitted(PHONE.width, PHONE.height - inset, 'after a top inset arrived');
        seen.push(`inset ${inset1.w}x${inset1.h}`);
        await evaluate(page, "(document.getElementById('stage').style.top = '', true)");
        await fitted(PHONE.width, PHONE.height, 'after the inset went');
        // The phone turned: the portrait game, centred in the landscape screen.
        await page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width });
        const turned = await fitted(Math.round((PHONE.width * 9) / 16), PHONE.width, 'after the phone turned');
        seen.push(`turned ${turned.w}x${turned.h}`);
        await page.setViewport(PHONE);
        const back = await fitted(PHONE.width, PHONE.height, 'after the phone turned back');
        // The game laid itself out for each shape and drew it; the document is the same one.
        for (const [c, what] of [[inset1, 'with the inset'], [turned, 'turned'], [back, 'back']]) {
            if (!c.start || c.start.x < 0 || c.start.y < 0 || c.start.x > c.css[0] || c.start.y > c.css[1])
                throw new Error(`the start button ${what} is at ${JSON.stringify(c.start)}, off the ${c.css[0]}x${c.css[1]} canvas`);
        }
        if (Math.abs(inset1.start.y - first.start.y) < 1) throw new Error('the start button did not move with the inset: the game kept its old size');
        if (Math.abs(back.start.x - first.start.x) > 1 || Math.abs(back.start.y - first.start.y) > 1)
            throw new Error(`the start button is at ${JSON.stringify(back.start)} after turning back, not ${JSON.stringify(first.start)}`);
        if (!(back.drawn > first.drawn)) throw new Error(`no frame drawn after the changes (${first.drawn} -> ${back.drawn})`);
        if ((await evaluate(page, 'window.sameDocument')) !== 1) throw new Error('the page reloaded');
        return seen.join(', ');
    });

    const HINT = `(() => { const h = document.getElementById('home-hint'), r = h.getBoundingClientRect();
        return {display: getComputedStyle(h).display, height: r.height, bottom: r.bottom, right: r.right,
                prompted: window.installPrompted === true}; })()`;
    await check('a browser without an install prompt shows one line on adding to the home screen', async () => {
        // No touch so far: the hint comes a moment after the first frame.
        const h = await pollUntil(async () => {
            const h = await evaluate(page, HINT);
            return h.display === 'block' || h.prompted ? h : null;
        }, STATE_TIMEOUT_MS, 'the home-screen hint');
        if (h.prompted) return 'the browser offered its own install prompt: no hint needed';
        if (h.height > 24) throw new Error(`the hint is ${h.height} px high: more than one line`);
        if (h.bottom > PHONE.height || h.right > PHONE.width) throw new Error(`the hint ends at ${h.right},${h.bottom}, off the screen`);
        return `one line, ${h.height} px high`;
    });

    await check('the pause panel\'s exit leaves a page that plays', async () => {
        if (!(await game.start())) throw new Error('a new player\'s first game showed no guidance');
        const hint = await evaluate(page, HINT);
        if (hint.display !== 'none') throw new Error('the home-screen hint stayed after the first touches');
        const played = await game.merge();
        await tapControl(page, PAUSE_BUTTON, 'the pause button');
        await game.waitState((s) => s.panels.PanelPush, 'the pause panel to show');
        const quitAt = game.log.length;
        await tapControl(page, PAUSE_EXIT, 'the pause panel\'s exit button');
        // The quit runs in full, then the game is on its start screen again, its loop alive.
        const s = await game.waitState(
            (s) => s.panels.PanelStart && !s.panels.PanelPush && !s.panels.PanelMain,
            'the start screen after the exit',
        );
        const lines = game.log.slice(quitAt);
        for (const want of [QUIT_LINE, AGAIN_LINE])
            if (!lines.some((l) => l.includes(want))) throw new Error(`no log line "${want}" after the exit: ${short(JSON.stringify(lines))}`);
        const loop = await evaluate(page, 'window.fieldForge.loop()');
        if (!loop) throw new Error('the page has no game after the exit');
        // What the first game saved is kept: the guidance, shown once, stays away.
        const prefs = (await readDataFiles(page, [PREFERENCES]))[PREFERENCES];
        if (!prefs || !/GuidanceIndex_6/.test(prefs)) throw new Error(`${PREFERENCES} lacks the guidance: ${short(prefs)}`);
        if (await game.start()) throw new Error('the guidance came again after the exit: the preferences were lost');
        const after = await game.merge();
        return `played ${played.steps} step(s), exited to the start screen (score shown ${s.score}), started and played ${after.steps} step(s) again`;
    });

    await check('a kept game is continued, played and paused with the keys alone', async () => {
        await loadGame(page, server.url + SEED_QUERY);
        const key = async (name) => {
            await page.keyboard.press(name);
            await sleep(120);
        };
        // The first key shows the start screen's focus, on its first control: 继续游戏.
        await game.waitState((s) => s.panels.PanelStart, 'the start screen');
        const kept = await page.evaluate(() => window.fieldForge.controlPoint('Canvas/PanelStart/ContinueButton'));
        if (!kept) throw new Error('no kept game is offered after the reload');
        await key('Enter');
        await key('Enter');
        const before = await game.waitState((s) => s.panels.PanelMain && !s.panels.PanelStart && !s.isFill, 'the kept game to continue');
        const target = findPair(before.board);
        if (!target) throw new Error('the kept board has no pair');
        // The board's cursor: shown by the first arrow, then moved onto the pair.
        await key('ArrowUp');
        let towards = 'ArrowUp'; // the arrow that brings the row nearer, learnt on the way
        for (let i = 0, last = null; i < 40; i++) {
            const c = (await game.read()).state.cursor;
            if (!c || !c.shown) throw new Error('the arrows show no cursor');
            const [cx, cy] = c.cell;
            if (cx === target.x && cy === target.y) break;
            if (cx !== target.x) {
                await key(cx < target.x ? 'ArrowRight' : 'ArrowLeft');
                continue;
            }
            if (last !== null && Math.abs(cy - target.y) > Math.abs(last - target.y))
                towards = towards === 'ArrowUp' ? 'ArrowDown' : 'ArrowUp';
            last = cy;
            await key(towards);
        }
        const at = (await game.read()).state.cursor.cell;
        if (at[0] !== target.x || at[1] !== target.y) throw new Error(`the cursor stayed at ${at}, not ${target.x},${target.y}`);
        await key('Enter');
        const played = await game.waitState((s) => s.steps > before.steps && !s.isFill, 'Enter to merge the pair under the cursor');
        await key('Escape');
        await game.waitState((s) => s.panels.PanelPush, 'Escape to pause');
        await key('Escape');
        await game.waitState((s) => !s.panels.PanelPush, 'Escape to continue');
        return `continued at step ${before.steps}, merged to step ${played.steps}, paused and went on`;
    });
} catch (e) {
    failures.push(`FAIL setup: ${short(e && e.message ? e.message : String(e), 400)}`);
} finally {
    if (failures.length && game) {
        process.stdout.write(['-- game log', ...game.log.slice(-80), '-- page console', ...game.console.slice(-40)].join('\n') + '\n');
    }
    if (browser) await closeBrowser(browser);
    if (server) await server.close();
}

for (const f of failures) process.stdout.write(`${f}\n`);
process.stdout.write(`${opts.browser}: ${failures.length ? `${failures.length} failed` : 'all passed'}\n`);
process.exit(failures.length ? 1 : 0);
