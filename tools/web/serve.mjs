// Static file server for the web build: `node tools/web/serve.mjs DIR [--host H] [--port P]`.
// Also imported by the browser test, which runs it in-process through startServer().
// Node's built-in modules only, so it runs wherever node does.

import fs from 'node:fs';
import fsp from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';
import { promisify } from 'node:util';

const gzip = promisify(zlib.gzip);
const brotli = promisify(zlib.brotliCompress);

// [content type, worth compressing]
const TYPES = {
    '.html': ['text/html; charset=utf-8', true],
    '.htm': ['text/html; charset=utf-8', true],
    '.js': ['text/javascript; charset=utf-8', true],
    '.mjs': ['text/javascript; charset=utf-8', true],
    '.wasm': ['application/wasm', true],
    '.data': ['application/octet-stream', true],
    '.json': ['application/json; charset=utf-8', true],
    '.webmanifest': ['application/manifest+json', true],
    '.css': ['text/css; charset=utf-8', true],
    '.svg': ['image/svg+xml', true],
    '.txt': ['text/plain; charset=utf-8', true],
    '.map': ['application/json; charset=utf-8', true],
    '.ico': ['image/x-icon', true],
    '.ttf': ['font/ttf', true],
    // Already compressed: gzip would only cost time.
    '.png': ['image/png', false],
    '.jpg': ['image/jpeg', false],
    '.mp3': ['audio/mpeg', false],
    '.wav': ['audio/wav', true],
    '.woff2': ['font/woff2', false],
    '.pack': ['application/octet-stream', false],  // the sound packs: Opus or MP3 inside
};
const FALLBACK_TYPE = ['application/octet-stream', false];

// Whether the server sends a file of this name compressed (to a client that accepts it): brotli
// to one that takes it, every browser the tests run does, gzip to others.
export function servedCompressed(name) {
    return (TYPES[path.extname(name).toLowerCase()] || FALLBACK_TYPE)[1];
}

// Compressed bodies by encoding and absolute path; an entry is reused while the file's mtime and
// size match, so a rebuilt file is compressed anew on its first request. Brotli at its highest
// quality: the program comes a fifth smaller than gzipped (about a second to compress, once).
const ENCODERS = {
    br: (bytes) =>
        brotli(bytes, {
            params: {
                [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
            },
        }),
    gzip: (bytes) => gzip(bytes, { level: 6 }),
};
const compressedCache = new Map();

async function compressed(encoding, file, stat) {
    const key = `${encoding} ${file}`;
    const hit = compressedCache.get(key);
    if (hit && hit.mtimeMs === stat.mtimeMs && hit.size === stat.size) return hit.body;
    const body = fsp.readFile(file).then(ENCODERS[encoding]);
    compressedCache.set(key, { mtimeMs: stat.mtimeMs, size: stat.size, body });
    try {
        return await body;
    } catch (e) {
        compressedCache.delete(key);
        throw e;
    }
}

function accepts(header, encoding) {
    if (!header) return false;
    for (const part of header.split(',')) {
        const [name, ...params] = part.trim().toLowerCase().split(';');
        if (name.trim() !== encoding && name.trim() !== '*') continue;
        const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
        return !q || Number(q.slice(2)) > 0;
    }
    return false;
}

// The encoding a request gets: brotli where it is accepted, else gzip, else none.
function chosenEncoding(header) {
    return ['br', 'gzip'].find((encoding) => accepts(header, encoding)) || null;
}

// Maps a request target to a file below root, or null when the target must not be served.
// Checked on the raw text first (encoded separators, NUL), then per decoded segment (".."),
// then on the resolved path, and finally on the real path so a symlink cannot lead outside.
async function resolveTarget(root, realRoot, target) {
    let rawPath = target.split(/[?#]/, 1)[0];
    if (!rawPath.startsWith('/')) return null;
    if (/%(2f|5c|00)/i.test(rawPath) || rawPath.includes('\\') || rawPath.includes('\0')) {
        return null;
    }
    let segments;
    try {
        segments = rawPath.split('/').map((s) => decodeURIComponent(s));
    } catch {
        return null;
    }
    if (segments.some((s) => s === '..' || s.includes('\0') || s.includes('/'))) return null;
    let file = path.resolve(root, '.' + path.sep + segments.filter((s) => s !== '').join(path.sep));
    if (file !== root && !file.startsWith(root + path.sep)) return null;

    let stat;
    try {
        stat = await fsp.stat(file);
        if (stat.isDirectory()) {
            file = path.join(file, 'index.html');
            stat = await fsp.stat(file);
        }
        if (!stat.isFile()) return null;
        const real = await fsp.realpath(file);
        if (!real.startsWith(realRoot + path.sep)) return null;
    } catch {
        return null;
    }
    return { file, stat };
}

function plain(res, code, text) {
    res.writeHead(code, {
        'Content-Type': 'text/plain; charset=utf-8',
        'Content-Length': Buffer.byteLength(text),
        'Cache-Control': 'no-cache',
    });
    res.end(text);
}

async function handle(root, realRoot, req, res) {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
        res.setHeader('Allow', 'GET, HEAD');
        return plain(res, 405, 'method not allowed\n');
    }
    const found = await resolveTarget(root, realRoot, req.url || '');
    if (!found) return plain(res, 404, 'not found\n');
    const { file, stat } = found;
    const [type, compressible] = TYPES[path.extname(file).toLowerCase()] || FALLBACK_TYPE;
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs * 1000).toString(16)}"`;
    const headers = {
        'Content-Type': type,
        // Revalidate every time: a rebuilt page must never come from a stale cache.
        'Cache-Control': 'no-cache',
        ETag: etag,
        'Last-Modified': stat.mtime.toUTCString(),
        'X-Content-Type-Options': 'nosniff',
    };
    if (compressible) headers.Vary = 'Accept-Encoding';
    if (req.headers['if-none-match'] === etag) {
        res.writeHead(304, headers);
        return res.end();
    }
    const encoding = compressible ? chosenEncoding(req.headers['accept-encoding']) : null;
    if (encoding) {
        const body = await compressed(encoding, file, stat);
        headers['Content-Encoding'] = encoding;
        headers['Content-Length'] = body.length;
        res.writeHead(200, headers);
        return res.end(req.method === 'HEAD' ? undefined : body);
    }
    headers['Content-Length'] = stat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    const stream = fs.createReadStream(file);
    stream.on('error', () => res.destroy());
    stream.pipe(res);
}

function urlHost(host) {
    return host.includes(':') ? `[${host}]` : host;
}

/** Serves dir on host:port (0 = any free port); hold(path), when given, may return a promise
 * that the answer to a request for path waits for. Resolves to {url, host, port, requests(path), sent(), resetSent(), close()}. */
export async function startServer(dir, host = '127.0.0.1', port = 0, { hold = null } = {}) {
    const root = path.resolve(dir);
    const stat = await fsp.stat(root).catch(() => null);
    if (!stat || !stat.isDirectory()) throw new Error(`${dir}: not a directory`);
    const realRoot = await fsp.realpath(root);
    const asked = new Map(); // path -> requests

    const server = http.createServer((req, res) => {
        const pathname = new URL(req.url || '/', 'http://host').pathname;
        asked.set(pathname, (asked.get(pathname) || 0) + 1);
        // A test's hold(path) may return a promise that the answer waits for.
        const held = hold ? hold(pathname) : null;
        Promise.resolve(held).then(() => handle(root, realRoot, req, res)).catch((e) => {
            if (!res.headersSent) plain(res, 500, `error: ${e.message}\n`);
            else res.destroy();
        });
    });
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, host, () => {
            server.off('error', reject);
            resolve();
        });
    });
    const actualPort = server.address().port;
    // Bytes written to the network (headers included), for the page's benchmark.
    let sentByClosed = 0;
    const open = new Set();
    server.on('connection', (socket) => {
        open.add(socket);
        socket.on('close', () => {
            open.delete(socket);
            sentByClosed += socket.bytesWritten;
        });
    });
    const sent = () => [...open].reduce((n, s) => n + s.bytesWritten, sentByClosed);
    let sentBefore = 0;
    return {
        url: `http://${urlHost(host)}:${actualPort}/`,
        host,
        port: actualPort,
        /** How many requests asked for path (as "/name"). */
        requests: (pathname) => asked.get(pathname) || 0,
        /** Bytes sent since the last call of resetSent(). */
        sent: () => sent() - sentBefore,
        resetSent() {
            sentBefore = sent();
        },
        close() {
            return new Promise((resolve) => {
                server.close(() => resolve());
                // Keep-alive connections from a browser would otherwise hold close() open.
                server.closeAllConnections();
            });
        },
    };
}

function usage(message) {
    if (message) process.stderr.write(`serve.mjs: ${message}\n`);
    process.stderr.write('usage: node tools/web/serve.mjs DIR [--host 127.0.0.1] [--port 0]\n');
    process.exit(2);
}

async function main(argv) {
    let dir = null;
    let host = '127.0.0.1';
    let port = 0;
    for (let i = 0; i < argv.length; i++) {
        const a = argv[i];
        if (a === '--host' || a === '--port') {
            if (i + 1 >= argv.length) usage(`${a} needs a value`);
            const v = argv[++i];
            if (a === '--host') host = v;
            else {
                port = Number(v);
                if (!Number.isInteger(port) || port < 0 || port > 65535) usage(`bad port ${v}`);
            }
        } else if (a === '-h' || a === '--help') {
            usage();
        } else if (a.startsWith('-')) {
            usage(`unknown option ${a}`);
        } else if (dir === null) {
            dir = a;
        } else {
            usage(`unexpected argument ${a}`);
        }
    }
    if (dir === null) usage('DIR is required');
    let server;
    try {
        server = await startServer(dir, host, port);
    } catch (e) {
        process.stderr.write(`serve.mjs: ${e.message}\n`);
        process.exit(1);
    }
    process.stdout.write(`serving ${dir} at ${server.url}\n`);
    const stop = () => server.close().then(() => process.exit(0));
    process.on('SIGINT', stop);
    process.on('SIGTERM', stop);
}

const invokedAs = process.argv[1] ? fs.realpathSync(process.argv[1]) : '';
if (invokedAs && import.meta.url === pathToFileURL(invokedAs).href) {
    main(process.argv.slice(2));
}
