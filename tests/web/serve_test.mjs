// The page's server (tools/web/serve.mjs): which encoding each client gets, and that every
// encoding gives back the file's bytes, a rebuilt file's new ones included.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { startServer } from '../../tools/web/serve.mjs';

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ff-serve-test-'));
// Compressible but not trivially: a program's worth of repeated, varied text.
const program = Buffer.from(Array.from({ length: 20000 }, (_, i) => `f${i % 977};`).join(''));
const picture = Buffer.from('\x89PNG not compressed again');
fs.writeFileSync(path.join(dir, 'fieldforge.wasm'), program);
fs.writeFileSync(path.join(dir, 'a.png'), picture);

function get(server, name, acceptEncoding) {
    return new Promise((resolve, reject) => {
        const headers = acceptEncoding === undefined ? {} : { 'Accept-Encoding': acceptEncoding };
        http.get(server.url + name, { headers }, (res) => {
            const chunks = [];
            res.on('data', (c) => chunks.push(c));
            res.on('end', () => resolve({ res, body: Buffer.concat(chunks) }));
        }).on('error', reject);
    });
}

function decoded(encoding, body) {
    if (encoding === 'br') return zlib.brotliDecompressSync(body);
    if (encoding === 'gzip') return zlib.gunzipSync(body);
    return body;
}

const server = await startServer(dir);
let failed = 0;
try {
    // [Accept-Encoding, the encoding the program is sent in]
    const cases = [
        ['gzip, deflate, br, zstd', 'br'],  // Chromium and Firefox, on loopback too
        ['gzip, deflate', 'gzip'],
        ['br;q=0, gzip', 'gzip'],
        ['gzip;q=0, br', 'br'],
        ['*', 'br'],
        ['identity', undefined],
        [undefined, undefined],
    ];
    for (const [accept, expected] of cases) {
        try {
            const { res, body } = await get(server, 'fieldforge.wasm', accept);
            assert.equal(res.statusCode, 200);
            assert.equal(res.headers['content-encoding'], expected);
            assert.equal(res.headers.vary, 'Accept-Encoding');
            assert.equal(Number(res.headers['content-length']), body.length);
            assert.ok(decoded(expected, body).equals(program), 'the bytes come back as they are');
            if (expected) assert.ok(body.length < program.length / 4, `${expected} compresses`);
        } catch (e) {
            failed++;
            console.error(`Accept-Encoding ${JSON.stringify(accept)}: ${e.message}`);
        }
    }
    // A picture is sent as it is, whatever the client takes.
    const png = await get(server, 'a.png', 'gzip, br');
    assert.equal(png.res.headers['content-encoding'], undefined);
    assert.ok(png.body.equals(picture));
    // A rebuilt file is compressed anew, in each encoding.
    const rebuilt = Buffer.concat([program, Buffer.from('rebuilt')]);
    fs.writeFileSync(path.join(dir, 'fieldforge.wasm'), rebuilt);
    for (const encoding of ['br', 'gzip']) {
        const { res, body } = await get(server, 'fieldforge.wasm', encoding);
        assert.equal(res.headers['content-encoding'], encoding);
        assert.ok(decoded(encoding, body).equals(rebuilt), `the rebuilt file's bytes in ${encoding}`);
    }
} finally {
    await server.close();
    fs.rmSync(dir, { recursive: true, force: true });
}
if (failed) {
    console.error(`${failed} case(s) failed`);
    process.exit(1);
}
console.log('serve: every encoding gives back the file');
