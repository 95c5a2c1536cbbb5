// PNG reading, writing and comparison for the browser test: 8-bit grey, grey+alpha, RGB, RGBA
// and palette pictures, not interlaced. Node's zlib does the inflating.

import zlib from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

const CRC_TABLE = (() => {
    const t = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        t[n] = c >>> 0;
    }
    return t;
})();

function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a);
    const pb = Math.abs(p - b);
    const pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

/** Decodes PNG bytes to {width, height, data: RGBA bytes, row by row from the top}. */
export function decode(bytes, name = 'PNG') {
    const buf = Buffer.from(bytes);
    if (buf.length < 8 || !buf.subarray(0, 8).equals(SIGNATURE)) throw new Error(`${name}: not a PNG file`);
    let pos = 8;
    let header = null;
    let palette = null;
    let transparency = null;
    const idat = [];
    let ended = false;
    while (pos + 8 <= buf.length) {
        const length = buf.readUInt32BE(pos);
        const type = buf.toString('latin1', pos + 4, pos + 8);
        if (pos + 12 + length > buf.length) throw new Error(`${name}: chunk ${type} is cut short`);
        const data = buf.subarray(pos + 8, pos + 8 + length);
        const crc = buf.readUInt32BE(pos + 8 + length);
        if (crc32(buf.subarray(pos + 4, pos + 8 + length)) !== crc) {
            throw new Error(`${name}: chunk ${type} has a bad checksum`);
        }
        pos += 12 + length;
        if (type === 'IHDR') {
            header = {
                width: data.readUInt32BE(0),
                height: data.readUInt32BE(4),
                depth: data[8],
                colour: data[9],
                interlace: data[12],
            };
        } else if (type === 'PLTE') {
            palette = data;
        } else if (type === 'tRNS') {
            transparency = data;
        } else if (type === 'IDAT') {
            idat.push(data);
        } else if (type === 'IEND') {
            ended = true;
            break;
        }
    }
    if (!header) throw new Error(`${name}: no IHDR chunk`);
    if (!ended) throw new Error(`${name}: no IEND chunk (file cut short?)`);
    const { width, height, depth, colour, interlace } = header;
    if (!(colour in CHANNELS)) throw new Error(`${name}: unknown colour type ${colour}`);
    if (depth !== 8) throw new Error(`${name}: bit depth ${depth} is not supported (only 8)`);
    if (interlace !== 0) throw new Error(`${name}: interlaced PNG is not supported`);
    if (colour === 3 && !palette) throw new Error(`${name}: palette picture without PLTE`);

    const bpp = CHANNELS[colour];
    const stride = width * bpp;
    let raw;
    try {
        raw = zlib.inflateSync(Buffer.concat(idat));
    } catch (e) {
        throw new Error(`${name}: image data does not inflate: ${e.message}`);
    }
    if (raw.length < (stride + 1) * height) throw new Error(`${name}: image data is too short`);

    const pixels = Buffer.alloc(stride * height);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const src = y * (stride + 1) + 1;
        const row = y * stride;
        const prev = row - stride;
        for (let i = 0; i < stride; i++) {
            const x = raw[src + i];
            const a = i >= bpp ? pixels[row + i - bpp] : 0;
            const b = y > 0 ? pixels[prev + i] : 0;
            const c = y > 0 && i >= bpp ? pixels[prev + i - bpp] : 0;
            let v;
            switch (filter) {
                case 0:
                    v = x;
                    break;
                case 1:
                    v = x + a;
                    break;
                case 2:
                    v = x + b;
                    break;
                case 3:
                    v = x + ((a + b) >> 1);
                    break;
                case 4:
                    v = x + paeth(a, b, c);
                    break;
                default:
                    throw new Error(`${name}: unknown filter ${filter} in row ${y}`);
            }
            pixels[row + i] = v & 0xff;
        }
    }

    const out = Buffer.alloc(width * height * 4);
    for (let p = 0, s = 0; p < width * height; p++, s += bpp) {
        const o = p * 4;
        switch (colour) {
            case 0:
                out[o] = out[o + 1] = out[o + 2] = pixels[s];
                out[o + 3] =
                    transparency && transparency.length >= 2 && transparency.readUInt16BE(0) === pixels[s]
                        ? 0
                        : 255;
                break;
            case 4:
                out[o] = out[o + 1] = out[o + 2] = pixels[s];
                out[o + 3] = pixels[s + 1];
                break;
            case 2:
                out[o] = pixels[s];
                out[o + 1] = pixels[s + 1];
                out[o + 2] = pixels[s + 2];
                out[o + 3] =
                    transparency &&
                    transparency.length >= 6 &&
                    transparency.readUInt16BE(0) === pixels[s] &&
                    transparency.readUInt16BE(2) === pixels[s + 1] &&
                    transparency.readUInt16BE(4) === pixels[s + 2]
                        ? 0
                        : 255;
                break;
            case 6:
                pixels.copy(out, o, s, s + 4);
                break;
            case 3: {
                const index = pixels[s];
                if (index * 3 + 2 >= palette.length)
                    throw new Error(`${name}: palette index ${index} out of range`);
                out[o] = palette[index * 3];
                out[o + 1] = palette[index * 3 + 1];
                out[o + 2] = palette[index * 3 + 2];
                out[o + 3] = transparency && index < transparency.length ? transparency[index] : 255;
                break;
            }
        }
    }
    return { width, height, data: out };
}

function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
}

/** Encodes {width, height, data: RGBA bytes} as an RGBA PNG (rows unfiltered). */
export function encode({ width, height, data }) {
    const stride = width * 4;
    const raw = Buffer.alloc((stride + 1) * height);
    for (let y = 0; y < height; y++) {
        Buffer.from(data.buffer, data.byteOffset + y * stride, stride).copy(raw, y * (stride + 1) + 1);
    }
    const ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(width, 0);
    ihdr.writeUInt32BE(height, 4);
    ihdr[8] = 8;
    ihdr[9] = 6;
    return Buffer.concat([
        SIGNATURE,
        chunk('IHDR', ihdr),
        chunk('IDAT', zlib.deflateSync(raw)),
        chunk('IEND', Buffer.alloc(0)),
    ]);
}

// Colour channel c of pixel o, composited over black so that transparency counts as darkness.
function channel(img, o, c) {
    const a = img.data[o + 3];
    return a === 255 ? img.data[o + c] : Math.round((img.data[o + c] * a) / 255);
}

/**
 * Compares two decoded pictures of the same size.
 * Returns {width, height, meanAbsDiff: mean absolute difference over the RGB channels (0-255),
 * fractionOff: share of pixels whose largest channel difference exceeds tolerance, diff: a
 * picture showing those pixels in red over a faded copy of a}.
 */
export function compare(a, b, { tolerance = 0 } = {}) {
    if (a.width !== b.width || a.height !== b.height) {
        throw new Error(`picture sizes differ: ${a.width}x${a.height} against ${b.width}x${b.height}`);
    }
    const n = a.width * a.height;
    if (n === 0) throw new Error('empty pictures');
    const diff = Buffer.alloc(n * 4);
    let sum = 0;
    let off = 0;
    for (let p = 0; p < n; p++) {
        const o = p * 4;
        let worst = 0;
        for (let c = 0; c < 3; c++) {
            const d = Math.abs(channel(a, o, c) - channel(b, o, c));
            sum += d;
            if (d > worst) worst = d;
        }
        if (worst > tolerance) {
            off++;
            diff[o] = 255;
            diff[o + 1] = diff[o + 2] = 0;
        } else {
            const grey = (channel(a, o, 0) + channel(a, o, 1) + channel(a, o, 2)) / 3;
            diff[o] = diff[o + 1] = diff[o + 2] = 128 + Math.round(grey / 4);
        }
        diff[o + 3] = 255;
    }
    return {
        width: a.width,
        height: a.height,
        meanAbsDiff: sum / (n * 3),
        fractionOff: off / n,
        diff: { width: a.width, height: a.height, data: diff },
    };
}
