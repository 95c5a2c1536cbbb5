// Bytes of a built page by kind: `node tools/web/sizes.mjs [build/web]`.
// Each kind as stored, as tools/web/serve.mjs sends it to a client without brotli (gzip level 6
// for the types it compresses, the bytes as they are for the others), and brotli-compressed
// (quality 11), which serve.mjs sends a browser for the types it compresses. The data package is also split into what it holds (pictures, sounds,
// other files), each file compressed alone, read from the package's own file list in
// fieldforge.js.

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { servedCompressed } from './serve.mjs';

const dir = process.argv[2] || 'build/web';

function kindOfFile(name) {
    if (name === 'fieldforge.wasm') return 'program';
    if (/^fieldforge.*\.js$/.test(name) || name === 'sw.js') return 'script';
    if (/\.data$/.test(name)) return 'data package';
    if (/\.woff2$/.test(name)) return 'font';
    if (/icon.*\.png$/.test(name)) return 'icons';
    if (/^fieldforge-sounds-.*\.pack$/.test(name)) return `sounds: ${name}`;
    return 'page';
}

function kindInPackage(name) {
    if (/\.png$/i.test(name)) return 'package: pictures';
    if (/^\/resources\/BGAudio\//.test(name)) return 'package: music';
    if (/\.(mp3|wav|webm|ogg|opus)$/i.test(name)) return 'package: sounds';
    return 'package: other files';
}

const sizes = new Map();
function add(kind, bytes, served) {
    const s = sizes.get(kind) || { files: 0, raw: 0, served: 0, brotli: 0 };
    s.files += 1;
    s.raw += bytes.length;
    s.served += served ? zlib.gzipSync(bytes, { level: 6 }).length : bytes.length;
    s.brotli += zlib.brotliCompressSync(bytes, {
        params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 },
    }).length;
    sizes.set(kind, s);
}

for (const name of fs.readdirSync(dir).sort()) {
    const file = path.join(dir, name);
    if (!fs.statSync(file).isFile() || name.endsWith('.chars.txt')) continue;
    add(kindOfFile(name), fs.readFileSync(file), servedCompressed(name));
}

// The packages' file lists, as Emscripten's file packager writes them into the script: each
// REMOTE_PACKAGE_BASE="NAME.data" followed by its loadPackage({"files":[{"filename", "start",
// "end"}...]}).
for (const script of fs.readdirSync(dir).filter((n) => /\.js$/.test(n))) {
    const text = fs.readFileSync(path.join(dir, script), 'utf8');
    const bases = [...text.matchAll(/REMOTE_PACKAGE_BASE\s*=\s*["']([^"']+\.data)["']/g)];
    for (const base of bases) {
        const files = /loadPackage\(\{"files":\s*(\[[^\]]*\])/.exec(text.slice(base.index));
        const dataFile = path.join(dir, path.basename(base[1]));
        if (!files || !fs.existsSync(dataFile)) continue;
        const data = fs.readFileSync(dataFile);
        for (const f of JSON.parse(files[1])) add(kindInPackage(f.filename), data.subarray(f.start, f.end), true);
    }
}

const rows = [...sizes.entries()];
const pad = (v, n) => String(v).padStart(n);
console.log(`${'kind'.padEnd(30)} ${pad('files', 5)} ${pad('raw', 9)} ${pad('served', 9)} ${pad('brotli', 9)}`);
for (const [kind, s] of rows) {
    console.log(`${kind.padEnd(30)} ${pad(s.files, 5)} ${pad(s.raw, 9)} ${pad(s.served, 9)} ${pad(s.brotli, 9)}`);
}
const total = rows.filter(([k]) => !k.startsWith('package: ')).reduce(
    (t, [, s]) => ({ raw: t.raw + s.raw, served: t.served + s.served, brotli: t.brotli + s.brotli }),
    { raw: 0, served: 0, brotli: 0 },
);
console.log(`${'every file'.padEnd(30)} ${pad('', 5)} ${pad(total.raw, 9)} ${pad(total.served, 9)} ${pad(total.brotli, 9)}`);
