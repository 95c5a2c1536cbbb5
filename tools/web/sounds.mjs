// The page's sound files, for tools/web/pack_resources.sh (node's built-in modules only):
//
//   node tools/web/sounds.mjs header IN.mp3 OUT.mp3   an MP3's first frame alone: its Info frame
//   node tools/web/sounds.mjs pack OUT.pack DIR EXT   every DIR/**/*EXT in one pack
//
// The header is the Info frame LAME writes first: it holds the frame count, the encoder delay
// and the padding, which is all the engine reads a clip's length from (engine/mp3_length.h),
// and no audio.
//
// A pack is one line of JSON, {"files": {"PATH": [START, END], ...}}, a newline, and the files'
// bytes one after another; PATH is the file's path below DIR with EXT made ".mp3" (the name the
// engine knows the sound by), START and END count from the byte after the newline. The same
// input gives the same bytes.

import fs from 'node:fs';
import path from 'node:path';

function fail(message) {
    process.stderr.write(`sounds: ${message}\n`);
    process.exit(1);
}

// ---- MP3 ----

// The first frame of an MP3 with no ID3v2 tag before it, when it is a Xing/Info frame with a
// frame count.
function mp3Header(bytes) {
    if (bytes.length < 4 || bytes[0] !== 0xff || (bytes[1] & 0xe0) !== 0xe0) fail('the file does not start with an MP3 frame');
    const h = bytes.readUInt32BE(0);
    const version = (h >> 19) & 3;
    const layer = (h >> 17) & 3;
    const bitrateIndex = (h >> 12) & 15;
    const rateIndex = (h >> 10) & 3;
    if (version === 1 || layer !== 1 || bitrateIndex === 0 || bitrateIndex === 15 || rateIndex === 3) fail('not a layer III frame');
    const mpeg1 = version === 3;
    const kbps = (mpeg1 ? [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
                        : [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160])[bitrateIndex];
    const rate = [[11025, 12000, 8000], null, [22050, 24000, 16000], [44100, 48000, 32000]][version][rateIndex];
    const length = Math.floor(((mpeg1 ? 144 : 72) * kbps * 1000) / rate) + ((h >> 9) & 1);
    const mono = ((h >> 6) & 3) === 3;
    const side = mpeg1 ? (mono ? 17 : 32) : mono ? 9 : 17;
    const frame = bytes.subarray(0, length);
    const tag = frame.toString('latin1', 4 + side, 8 + side);
    if (frame.length < length || (tag !== 'Info' && tag !== 'Xing') || !(frame.readUInt32BE(8 + side) & 1)) {
        fail('the first frame is no Info frame with a frame count');
    }
    return frame;
}

// ---- packs ----

function listFiles(dir, ext, base = dir) {
    return fs.readdirSync(dir, { withFileTypes: true })
        .flatMap((e) => {
            const full = path.join(dir, e.name);
            if (e.isDirectory()) return listFiles(full, ext, base);
            return e.isFile() && e.name.endsWith(ext) ? [path.relative(base, full)] : [];
        });
}

function pack(dir, ext) {
    const names = listFiles(dir, ext).sort((a, b) => (Buffer.compare(Buffer.from(a), Buffer.from(b))));
    const files = {};
    const bodies = [];
    let at = 0;
    for (const name of names) {
        const bytes = fs.readFileSync(path.join(dir, name));
        const key = name.split(path.sep).join('/').slice(0, -ext.length) + '.mp3';
        files[key] = [at, at + bytes.length];
        at += bytes.length;
        bodies.push(bytes);
    }
    return Buffer.concat([Buffer.from(JSON.stringify({ files }) + '\n', 'utf8'), ...bodies]);
}

// Written through a temporary file beside it, so a failed run leaves no half-written file.
function write(file, bytes) {
    const part = `${file}.part`;
    fs.writeFileSync(part, bytes, { mode: 0o644 });
    fs.renameSync(part, file);
}

const [command, ...args] = process.argv.slice(2);
if (command === 'header' && args.length === 2) write(args[1], mp3Header(fs.readFileSync(args[0])));
else if (command === 'pack' && args.length === 3) write(args[0], pack(args[1], args[2]));
else fail('usage: sounds.mjs header IN.mp3 OUT.mp3 | pack OUT.pack DIR EXT');
