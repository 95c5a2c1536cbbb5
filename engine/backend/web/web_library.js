// The browser's side of the web back end: a Canvas 2D that carries out a frame's drawing calls,
// pictures decoded by the browser, texts drawn in the page's font, Web Audio and the
// IndexedDB-backed data folder. Linked with --js-library; the C++ side is web_app.cpp.

mergeInto(LibraryManager.library, {
  $FFW: {
    canvas: null,
    ctx: null,
    background: 'rgb(28,44,36)',
    fontFamily: 'sans-serif',
    // Made in ffw_canvas_init (a library's objects are written out as text, so no Map here):
    // id -> {source (an ImageBitmap; null for a text), text (ffw_text_make's lines), w, h,
    // ready, failed}
    surfaces: null,
    // "id:rgb" -> canvas: a picture multiplied by a colour, as the window's colour modulation
    tinted: null,
    tintedLimit: 256,
    // "id:rgb:w:h" -> {canvas, bytes}: a picture (tinted) scaled to a size it is drawn at
    // steadily, drawn at its own size from then on (least recently used last out).
    scaled: null,
    scaledBytes: 0,
    scaledLimit: 64 << 20,
    scaledOff: false,  // for the page's test: every picture scaled while drawn, as a reference
    // The copy, made now if need be; null for a size too large to keep (scaled while drawn).
    scaledCopy: function(id, s, rgb, w, h) {
      var key = id + ':' + rgb + ':' + w + ':' + h;
      var c = FFW.scaledOff ? null : FFW.scaled.get(key);
      if (c) {
        FFW.scaled.delete(key);
        FFW.scaled.set(key, c);  // most recent last
        return c.canvas;
      }
      if (FFW.scaledOff || w * h * 4 > FFW.scaledLimit / 4) return null;
      var canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      var g = canvas.getContext('2d');
      g.imageSmoothingEnabled = true;
      g.imageSmoothingQuality = 'high';
      g.drawImage(rgb === 0xffffff ? s.source : FFW.tint(id, s, rgb), 0, 0, w, h);
      c = {canvas: canvas, bytes: w * h * 4};
      FFW.scaled.set(key, c);
      FFW.scaledBytes += c.bytes;
      while (FFW.scaledBytes > FFW.scaledLimit && FFW.scaled.size > 1) {
        var oldest = FFW.scaled.keys().next().value;
        FFW.scaledBytes -= FFW.scaled.get(oldest).bytes;
        FFW.scaled.delete(oldest);
      }
      return canvas;
    },
    measure: null,
    measureFont: null,  // the font last set on `measure`
    fontOf: function(px, bold) {
      return (bold ? 'bold ' : '') + px + 'px ' + FFW.fontFamily;
    },
    // font -> {ascent, descent}: the font's own line box, the same for every text in it. Probed
    // with a letter the font has: one it lacks sends the browser through its fallback fonts,
    // which took 10 ms for the first text of the start screen.
    vertical: null,
    verticalOf: function(g, px) {
      var v = FFW.vertical.get(FFW.measureFont);
      if (v) return v;
      var m = g.measureText('A');
      v = {ascent: Math.ceil(m.fontBoundingBoxAscent || px * 0.8),
           descent: Math.ceil(m.fontBoundingBoxDescent || px * 0.2)};
      FFW.vertical.set(FFW.measureFont, v);
      return v;
    },
    ahead: null,  // path -> {settled, bitmap (null when it failed), then}: ffw_picture_ahead
    // What the page's test hook reads: pictures decoded, distinct files among them, decoded
    // ahead, of those taken by a frame, and pictures that could not be decoded.
    counts: {decodes: 0, files: null, ahead: 0, aheadTaken: 0, failed: 0},
    // A promise of the picture's ImageBitmap, or of null when it cannot be read or decoded.
    decode: function(name) {
      // A picture of the data's rest that has not arrived waits for it (web/index.html).
      var wait = Module['ffwRestWait'] && Module['ffwRestWait'](name, true);
      if (wait) return wait.then(function() { return FFW.decode(name); });
      FFW.counts.decodes++;
      if (!FFW.counts.files) FFW.counts.files = new Set();
      FFW.counts.files.add(name);
      try {
        var bytes = FS.readFile(name);
        return createImageBitmap(new Blob([bytes], {type: 'image/png'})).catch(function() {
          return null;
        });
      } catch (e) {
        return Promise.resolve(null);
      }
    },
    tint: function(id, s, rgb) {
      var key = id + ':' + rgb;
      var c = FFW.tinted.get(key);
      if (c) {
        FFW.tinted.delete(key);
        FFW.tinted.set(key, c);  // most recent last
        return c;
      }
      c = document.createElement('canvas');
      c.width = Math.max(1, s.w);
      c.height = Math.max(1, s.h);
      var g = c.getContext('2d');
      g.drawImage(s.source, 0, 0);
      g.globalCompositeOperation = 'multiply';
      g.fillStyle = FFW.colour(rgb);
      g.fillRect(0, 0, c.width, c.height);
      g.globalCompositeOperation = 'destination-in';
      g.drawImage(s.source, 0, 0);
      FFW.tinted.set(key, c);
      if (FFW.tinted.size > FFW.tintedLimit) FFW.tinted.delete(FFW.tinted.keys().next().value);
      return c;
    },
    colour: function(rgb) {
      return 'rgb(' + (rgb >> 16 & 255) + ',' + (rgb >> 8 & 255) + ',' + (rgb & 255) + ')';
    },
    // A text kept by ffw_text_make, in the rectangle (x, y, w, h): scaled when that is not its
    // own size, and clipped to it as its picture was, since a frame redraws only the
    // rectangles that changed and a glyph reaching out of one would be left behind.
    drawText: function(g, s, x, y, w, h, rgb, a) {
      var t = s.text;
      g.save();
      g.beginPath();
      g.rect(x, y, w, h);
      g.clip();
      g.globalAlpha = a / 255;
      g.fillStyle = FFW.colour(rgb);
      g.font = t.font;
      g.setTransform(w / s.w, 0, 0, h / s.h, x, y);
      for (var i = 0; i < t.lines.length; ++i) g.fillText(t.lines[i], t.xs[i], i * t.skip + t.ascent);
      g.restore();
    },
  },

  ffw_canvas_init__deps: ['$FFW'],
  ffw_canvas_init: function(selector, fontFamily) {
    FFW.canvas = document.querySelector(UTF8ToString(selector));
    if (!FFW.canvas) return 0;
    FFW.surfaces = new Map();
    FFW.tinted = new Map();
    FFW.scaled = new Map();
    FFW.vertical = new Map();
    FFW.ctx = FFW.canvas.getContext('2d', {alpha: false});
    FFW.fontFamily = UTF8ToString(fontFamily);
    FFW.measure = document.createElement('canvas').getContext('2d');
    // The board takes every touch: no scrolling, zooming, selection or long-press menu.
    FFW.canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    return 1;
  },

  // A picture of the data package, decoded by the browser: 1 when it was decoded ahead and is
  // ready now, else 0 and the C++ side learns when it is ready.
  ffw_picture_load__deps: ['$FFW'],
  ffw_picture_load: function(id, path) {
    var name = UTF8ToString(path);
    var s = {source: null, w: 0, h: 0, ready: false, failed: false};
    FFW.surfaces.set(id, s);
    var done = function(bitmap) {
      if (bitmap) {
        s.source = bitmap;
        s.w = bitmap.width;
        s.h = bitmap.height;
        s.ready = true;
      } else {
        s.failed = true;
        FFW.counts.failed++;
      }
      return s.ready;
    };
    var ahead = FFW.ahead && FFW.ahead.get(name);
    if (ahead) {
      FFW.ahead.delete(name);
      FFW.counts.aheadTaken++;
      if (ahead.settled) {
        if (done(ahead.bitmap)) return 1;
        setTimeout(function() { _ffw_picture_loaded(id, 0); }, 0);  // told as a decode tells
        return 0;
      }
      ahead.then = function(bitmap) { _ffw_picture_loaded(id, done(bitmap) ? 1 : 0); };
      return 0;
    }
    FFW.decode(name).then(function(bitmap) { _ffw_picture_loaded(id, done(bitmap) ? 1 : 0); });
    return 0;
  },

  // Starts decoding a picture that a frame will soon ask for (ffw_picture_load takes it).
  ffw_picture_ahead__deps: ['$FFW'],
  ffw_picture_ahead: function(path) {
    var name = UTF8ToString(path);
    if (!FFW.ahead) FFW.ahead = new Map();
    if (FFW.ahead.has(name)) return;
    var ahead = {settled: false, bitmap: null, then: null};
    FFW.ahead.set(name, ahead);
    FFW.counts.ahead++;
    FFW.decode(name).then(function(bitmap) {
      ahead.settled = true;
      ahead.bitmap = bitmap;
      if (ahead.then) ahead.then(bitmap);
    });
  },

  // The width of `length` bytes of UTF-8 text. Line breaking asks for many pieces in a row in
  // one font, and setting a context's font is not free: it is set only when it changes.
  ffw_text_width__deps: ['$FFW'],
  ffw_text_width: function(text, length, px, bold) {
    var font = FFW.fontOf(px, bold);
    if (FFW.measureFont !== font) {
      FFW.measure.font = font;
      FFW.measureFont = font;
    }
    return FFW.measure.measureText(UTF8ToString(text, length)).width;
  },

  // A text: its lines (separated by "\n") one under the other, aligned 0 left, 1 centre,
  // 2 right. It is kept as lines and drawn with the font straight onto the canvas in the call's
  // colour: a picture of its own would cost a canvas, and a tinted copy for every colour.
  // Writes its size; 0 when empty.
  ffw_text_make__deps: ['$FFW'],
  ffw_text_make: function(id, text, px, bold, align, out) {
    var lines = UTF8ToString(text).split('\n');
    var g = FFW.measure;
    g.font = FFW.measureFont = FFW.fontOf(px, bold);
    var v = FFW.verticalOf(g, px);
    var skip = v.ascent + v.descent;
    var widths = lines.map(function(l) { return Math.ceil(g.measureText(l).width); });
    var w = Math.max.apply(null, widths);
    var h = lines.length * skip;
    if (w <= 0 || h <= 0) return 0;
    var xs = widths.map(function(lw) {
      return align === 0 ? 0 : align === 2 ? w - lw : Math.floor((w - lw) / 2);
    });
    var t = {font: g.font, lines: lines, xs: xs, ascent: v.ascent, skip: skip};
    FFW.surfaces.set(id, {source: null, text: t, w: w, h: h, ready: true, failed: false});
    HEAP32[out >> 2] = w;
    HEAP32[(out >> 2) + 1] = h;
    return 1;
  },

  ffw_surface_free__deps: ['$FFW'],
  ffw_surface_free: function(id) {
    FFW.surfaces.delete(id);  // only texts are freed, and texts have no tinted copies
  },

  ffw_canvas_size__deps: ['$FFW'],
  ffw_canvas_size: function(width, height) {
    if (FFW.canvas.width !== width) FFW.canvas.width = width;
    if (FFW.canvas.height !== height) FFW.canvas.height = height;
  },

  // Carries out a frame: ops of 8 floats (kind, id, x, y, w, h, rgb, alpha); kinds 0 fill,
  // 1 surface, 2 clip to the rectangle and fill it with the background, 3 end of a clip,
  // 4 the whole canvas filled with the background, 5 a picture drawn from its copy at the
  // size of the rectangle (whole pixels).
  ffw_canvas_draw__deps: ['$FFW'],
  ffw_canvas_draw: function(ops, count) {
    var g = FFW.ctx;
    var f = HEAPF32.subarray(ops >> 2, (ops >> 2) + count * 8);
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = 'high';
    for (var i = 0; i < count; ++i) {
      var o = i * 8, kind = f[o], x = f[o + 2], y = f[o + 3], w = f[o + 4], h = f[o + 5];
      var rgb = f[o + 6], a = f[o + 7];
      if (kind === 5) {
        var p = FFW.surfaces.get(f[o + 1]);
        if (!p || !p.ready || !p.source) continue;
        var copy = FFW.scaledCopy(f[o + 1], p, rgb, w, h);
        g.globalAlpha = a / 255;
        if (copy) g.drawImage(copy, x, y);
        else g.drawImage(rgb === 0xffffff ? p.source : FFW.tint(f[o + 1], p, rgb), x, y, w, h);
        g.globalAlpha = 1;
      } else if (kind === 1) {
        var s = FFW.surfaces.get(f[o + 1]);
        if (!s || !s.ready) continue;
        if (s.text) {
          FFW.drawText(g, s, x, y, w, h, rgb, a);
          continue;
        }
        g.globalAlpha = a / 255;
        g.drawImage(rgb === 0xffffff ? s.source : FFW.tint(f[o + 1], s, rgb), x, y, w, h);
        g.globalAlpha = 1;
      } else if (kind === 0) {
        g.fillStyle = 'rgba(' + (rgb >> 16 & 255) + ',' + (rgb >> 8 & 255) + ',' + (rgb & 255) +
            ',' + (a / 255) + ')';
        g.fillRect(x, y, w, h);
      } else if (kind === 2) {
        g.save();
        g.beginPath();
        g.rect(x, y, w, h);
        g.clip();
        g.fillStyle = FFW.background;
        g.fillRect(x, y, w, h);
      } else if (kind === 3) {
        g.restore();
      } else if (kind === 4) {
        g.fillStyle = FFW.background;
        g.fillRect(0, 0, FFW.canvas.width, FFW.canvas.height);
      }
    }
  },

  // ---- sound: one voice per audio source, decoded by the browser ----
  // Browsers start sound only after a touch, a click or a key, and making an audio context
  // costs a page tens of milliseconds: it is made at the first of those, and what was asked to
  // play before it starts then where it would be by now.
  //
  // The sounds' bytes are not in the data package, which holds each sound's MP3 header alone
  // (its length, for the engine). They come in one of two packs beside it
  // (tools/web/sounds.mjs): fieldforge-sounds-opus.pack (Ogg Opus) where the browser decodes
  // Opus, as a tiny Opus stream decoded off-line tells, fieldforge-sounds-mp3.pack otherwise, so
  // a page fetches one of them. The pack is fetched after the first frame, or at the first
  // sound played once the context is there. A sound that the browser will not decode from the
  // Opus pack is logged and played from the MP3 pack.
  $FFA: {
    ctx: null,
    clips: null,    // path -> {buffer, waiting: [callbacks], failed}
    packs: {},      // format -> promise of {files: {name: [start, end]}, bytes} or null
    format: null,   // promise of 'opus' or 'mp3'
    voices: null,   // channel -> {node, gain, token}
    waiting: null,  // channel -> {path, loop, volume, offset, asked}: asked before a gesture
    listening: false,
    token: 0,
    paused: false,
    listen: function() {
      if (FFA.listening) return;
      FFA.listening = true;
      FFA.clips = new Map();
      FFA.voices = new Map();
      FFA.waiting = new Map();
      ['touchend', 'mousedown', 'keydown'].forEach(function(type) {
        window.addEventListener(type, FFA.gesture, true);
      });
      // After the first frame: the pack must not take the first screen's bandwidth.
      requestAnimationFrame(function() { setTimeout(FFA.chooseFormat, 0); });
    },
    // A stream of 10 ms of silence (opusenc --padding 0), decoded off-line: where that works,
    // the game's Opus sounds do.
    probe: 'T2dnUwACAAAAAAAAAACQY5w2AAAAADYkIs8BE09wdXNIZWFkAQE4AYC7AAAAAABPZ2dTAAAAAAAAAAAAAJBj' +
           'nDYBAAAAYEW+3QGUT3B1c1RhZ3MfAAAAbGlib3B1cyAxLjMuMSwgbGlib3B1c2VuYyAwLjIuMQIAAAAjAAAA' +
           'RU5DT0RFUj1vcHVzZW5jIGZyb20gb3B1cy10b29scyAwLjI6AAAARU5DT0RFUl9PUFRJT05TPS0tYml0cmF0' +
           'ZSA2IC0tZGlzY2FyZC1jb21tZW50cyAtLXBhZGRpbmcgME9nZ1MABBgDAAAAAAAAkGOcNgIAAABl7TmVAQcI' +
           'C+Y7I6tg',
    log: function(line, error) {
      ccall('ffw_sound_log', null, ['string', 'number'], [line, error ? 1 : 0]);
    },
    chooseFormat: function() {
      if (FFA.format) return FFA.format;
      FFA.format = new Promise(function(resolve) {
        var C = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        if (!C) return resolve('mp3');
        try {
          var text = atob(FFA.probe), bytes = new Uint8Array(text.length);
          for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
          // The callback form: older Safari has no promise from decodeAudioData.
          var p = new C(1, 1, 48000).decodeAudioData(bytes.buffer,
              function() { resolve('opus'); }, function() { resolve('mp3'); });
          if (p && p.catch) p.catch(function() {});
        } catch (e) {
          resolve('mp3');
        }
      }).then(function(format) {
        if (format === 'mp3') FFA.log('sounds: this browser decodes no Opus; they play from MP3', false);
        FFA.pack(format);
        return format;
      });
      return FFA.format;
    },
    // The pack of a format, fetched once; null when it cannot be had (logged).
    pack: function(format) {
      if (FFA.packs[format]) return FFA.packs[format];
      var name = 'fieldforge-sounds-' + format + '.pack';
      FFA.packs[format] = fetch(name, {credentials: 'same-origin', cache: 'no-cache'}).then(function(r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function(buffer) {
        var bytes = new Uint8Array(buffer), end = bytes.indexOf(10);
        if (end < 0) throw new Error('no file list');
        var files = JSON.parse(new TextDecoder().decode(bytes.subarray(0, end))).files;
        // The worker keeps the pack this page plays from (sw.js fetches no sound pack itself).
        if (navigator.serviceWorker) {
          navigator.serviceWorker.ready.then(function(reg) {
            if (reg.active) reg.active.postMessage({keep: name});
          }).catch(function() {});
        }
        return {files: files, bytes: bytes.subarray(end + 1)};
      }).catch(function(e) {
        FFA.log('cannot load the sounds from ' + name + ': ' + e.message, true);
        return null;
      });
      return FFA.packs[format];
    },
    // The bytes of a sound in a format, from its pack; null when there are none.
    bytesOf: function(path, format) {
      var name = path.replace(/^\/resources\//, '');
      return FFA.pack(format).then(function(pack) {
        var at = pack && pack.files[name];
        return at ? pack.bytes.slice(at[0], at[1]).buffer : null;
      });
    },
    decode: function(bytes) {
      return new Promise(function(resolve, reject) {
        if (!bytes) return reject(new Error('no bytes'));
        var p = FFA.ctx.decodeAudioData(bytes, resolve, reject);
        if (p && p.catch) p.catch(function() {});
      });
    },
    gesture: function() {
      if (!FFA.ctx) {
        var C = window.AudioContext || window.webkitAudioContext;
        if (!C) return;
        FFA.ctx = new C();
        var now = performance.now() / 1000;
        FFA.waiting.forEach(function(w, channel) {
          FFA.play(channel, w.path, w.loop, w.volume, w.offset + (now - w.asked));
        });
        FFA.waiting.clear();
        if (FFA.paused) FFA.ctx.suspend();
      }
      if (FFA.ctx.state !== 'running' && !FFA.paused) FFA.ctx.resume();
    },
    clip: function(path, then) {
      var c = FFA.clips.get(path);
      if (c && c.buffer) return then(c.buffer);
      if (c && c.failed) return;
      if (c) return c.waiting.push(then);
      c = {buffer: null, waiting: [then], failed: false};
      FFA.clips.set(path, c);
      var fromMp3 = function() {
        return FFA.bytesOf(path, 'mp3').then(FFA.decode);
      };
      FFA.chooseFormat().then(function(format) {
        if (format === 'mp3') return fromMp3();
        return FFA.bytesOf(path, format).then(FFA.decode).catch(function() {
          FFA.log('cannot decode sound ' + path + ' from Opus: it plays from its MP3', false);
          return fromMp3();
        });
      }).then(function(buffer) {
        c.buffer = buffer;
        c.waiting.forEach(function(f) { f(buffer); });
        c.waiting = [];
      }, function() {
        c.failed = true;
        c.waiting = [];
        ccall('ffw_sound_failed', null, ['string'], [path]);
      });
    },
    play: function(channel, path, loop, volume, offset) {
      var ctx = FFA.ctx;
      var token = ++FFA.token;
      var asked = ctx.currentTime;
      var v = {node: null, gain: ctx.createGain(), token: token};
      v.gain.gain.value = volume;
      v.gain.connect(ctx.destination);
      FFA.voices.set(channel, v);
      FFA.clip(path, function(buffer) {
        if (FFA.voices.get(channel) !== v) return;
        // A clip decoded late starts where it would be by now; a short effect that would be
        // over is not played at all.
        var at = offset + (ctx.currentTime - asked);
        if (loop) at = at % buffer.duration;
        else if (at >= buffer.duration) return;
        var node = ctx.createBufferSource();
        node.buffer = buffer;
        node.loop = !!loop;
        node.connect(v.gain);
        node.start(0, at);
        v.node = node;
      });
    },
  },

  ffw_audio_play__deps: ['$FFA', 'ffw_audio_stop'],
  ffw_audio_play: function(channel, path, loop, volume, offset) {
    FFA.listen();
    _ffw_audio_stop(channel);
    var name = UTF8ToString(path);
    if (!FFA.ctx) {
      FFA.waiting.set(channel, {path: name, loop: loop, volume: volume, offset: offset,
                                asked: performance.now() / 1000});
      return;
    }
    FFA.play(channel, name, loop, volume, offset);
  },

  ffw_audio_stop__deps: ['$FFA'],
  ffw_audio_stop: function(channel) {
    if (FFA.waiting) FFA.waiting.delete(channel);
    var v = FFA.voices && FFA.voices.get(channel);
    if (!v) return;
    FFA.voices.delete(channel);
    if (v.node) {
      try { v.node.stop(); } catch (e) {}
      v.node.disconnect();
    }
    v.gain.disconnect();
  },

  ffw_audio_volume__deps: ['$FFA'],
  ffw_audio_volume: function(channel, volume) {
    var w = FFA.waiting && FFA.waiting.get(channel);
    if (w) w.volume = volume;
    var v = FFA.voices && FFA.voices.get(channel);
    if (v) v.gain.gain.value = volume;
  },

  ffw_audio_pause__deps: ['$FFA'],
  ffw_audio_pause: function(paused) {
    FFA.paused = !!paused;
    if (!FFA.ctx) return;
    if (paused) FFA.ctx.suspend();
    else FFA.ctx.resume();
  },

  // ---- the data folder, kept in IndexedDB ----
  // The folder lives in memory; IndexedDB holds a copy of it in the layout Emscripten's IDBFS
  // gave it (a database named after the folder, store FILE_DATA with an index on timestamp,
  // keys the paths, values {timestamp, mode, contents}), so that what players kept is read as
  // it is. A record of its own beside the files holds the copy's generation, raised by every
  // write: a tab writes only over the generation it last read or wrote, so no tab ever writes
  // a folder older than the one stored. One tab writes at a time: a newer tab takes the folder
  // over (a Web Lock taken by stealing it, and a message on a BroadcastChannel for browsers
  // without locks), reads the copy and raises its generation; the older one stops writing.
  $FFS: {
    ok: false,
    folder: '',
    db: null,          // the open connection; null when it must be opened again
    generation: 0,     // of the copy, as this tab last read or wrote it
    writer: '',        // this tab's name in the generation record
    stored: null,      // path -> {mode, bytes (null for a folder)}: the copy as last written;
                       // null when unknown (the whole folder is written next)
    reopened: false,   // the connection was lost: a copy with no generation is one deleted
    lostInRow: 0,
    busy: false,
    again: false,
    stopped: false,    // another tab took over: this one never writes again
    startedGame: false,
    retry: null,
    retryMs: 0,
    channel: null,
    flushes: 0,
    failures: 0,
    STORE: 'FILE_DATA',
    VERSION: 21,       // IDBFS's: a copy opened at another version could not be read by it
    metaKey: function() { return FFS.folder + '/.ffw-generation'; },
    // Lines of a start begun before the program ran wait here for ffw_storage_mount.
    held: [],
    mounted: false,
    log: function(line, error) {
      if (!FFS.mounted) return FFS.held.push([line, error]);
      ccall('ffw_storage_log', null, ['string', 'number'], [line, error ? 1 : 0]);
    },
    describe: function(e) {
      if (!e) return 'unknown error';
      return (e.name || 'Error') + ': ' + (e.message || String(e));
    },
    // The copy is gone or its connection closed: opened again rather than told to the player.
    lost: function(e) {
      return !!e && (e.name === 'InvalidStateError' || e.name === 'NotFoundError' ||
                     e.name === 'TransactionInactiveError');
    },
    // The folder as it is now, read at once: path -> {mode, timestamp, bytes}. The game's
    // saves are synchronous and nothing else runs meanwhile, so this is a state they left.
    snapshot: function() {
      var files = {};
      var walk = function(dir) {
        FS.readdir(dir).forEach(function(name) {
          if (name === '.' || name === '..') return;
          var path = dir + '/' + name;
          if (path === FFS.metaKey()) return;
          var st = FS.stat(path);
          if (FS.isDir(st.mode)) {
            files[path] = {mode: st.mode, timestamp: +st.mtime, bytes: null};
            walk(path);
          } else if (FS.isFile(st.mode)) {
            files[path] = {mode: st.mode, timestamp: +st.mtime, bytes: FS.readFile(path)};
          }
        });
      };
      walk(FFS.folder);
      return files;
    },
    same: function(a, b) {
      if (!a || a.mode !== b.mode) return false;
      if (!a.bytes || !b.bytes) return !a.bytes && !b.bytes;
      if (a.bytes.length !== b.bytes.length) return false;
      for (var i = 0; i < a.bytes.length; ++i) if (a.bytes[i] !== b.bytes[i]) return false;
      return true;
    },
    record: function(f) {
      var r = {timestamp: new Date(f.timestamp), mode: f.mode};
      if (f.bytes) r.contents = f.bytes;
      return r;
    },
    // An empty file to IDBFS, should an older page read this copy.
    metaRecord: function(generation) {
      return {timestamp: new Date(), mode: 33188, contents: new Uint8Array(0),
              generation: generation, writer: FFS.writer};
    },
    open: function(then, fail) {
      // The page may have opened it from its first bytes (Module.ffwEarlyDb): taken once.
      var early = Module['ffwEarlyDb'];
      if (early && early.folder === FFS.folder && !FFS.tookEarlyDb) {
        FFS.tookEarlyDb = true;
        return early.use(function(db) {
          FFS.watch(db);
          then(db);
        }, fail, function() { FFS.open(then, fail); });
      }
      var req;
      try {
        req = indexedDB.open(FFS.folder, FFS.VERSION);
      } catch (e) {
        return fail(e);
      }
      req.onupgradeneeded = function() {
        var db = req.result;
        var store = db.objectStoreNames.contains(FFS.STORE) ? req.transaction.objectStore(FFS.STORE)
                                                            : db.createObjectStore(FFS.STORE);
        if (!store.indexNames.contains('timestamp'))
          store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      req.onsuccess = function() {
        FFS.watch(req.result);
        then(req.result);
      };
      req.onerror = function(e) {
        e.preventDefault();
        fail(req.error);
      };
    },
    tookEarlyDb: false,
    watch: function(db) {
      // Deleting the database (another page, the browser clearing the site's data) closes
      // this connection: the copy is opened again and the whole folder written to it.
      var gone = function(why) {
        db.onversionchange = db.onclose = null;
        db.close();
        if (FFS.db !== db) return;
        FFS.db = null;
        FFS.stored = null;
        FFS.reopened = true;
        FFS.log('the browser\'s copy of ' + FFS.folder + ' ' + why +
                ': it is opened again and the whole folder written');
        setTimeout(function() { _ffw_storage_flush(); }, 0);
      };
      db.onversionchange = function() { gone('is being deleted'); };
      db.onclose = function() { gone('was closed by the browser'); };
    },
    // Reads the copy into the folder, raising its generation in the same transaction so that
    // an older tab's write still on its way is refused.
    load: function(done) {
      var tx;
      try {
        tx = FFS.db.transaction([FFS.STORE], 'readwrite');
      } catch (e) {
        return done(e);
      }
      var store = tx.objectStore(FFS.STORE);
      var records = {}, meta = null, next = 0;
      store.openCursor().onsuccess = function(e) {
        var c = e.target.result;
        if (c) {
          if (c.key === FFS.metaKey()) meta = c.value;
          else records[c.key] = c.value;
          c.continue();
          return;
        }
        next = (meta && typeof meta.generation === 'number' ? meta.generation : 0) + 1;
        store.put(FFS.metaRecord(next), FFS.metaKey());
      };
      tx.oncomplete = function() {
        FFS.generation = next;
        // Written into the folder when the game mounts it: before the program runs, the file
        // system has no memory to write into.
        FFS.apply = function() { FFS.write_(records, next); };
        done(null);
      };
      tx.onabort = function() { done(tx.error || new DOMException('aborted', 'AbortError')); };
    },
    // The records load() read, into the folder.
    write_: function(records, next) {
      var stored = {};
      var prefix = FFS.folder + '/';
      Object.keys(records).sort().forEach(function(path) {
        var r = records[path];
        try {
          if (typeof path !== 'string' || path.indexOf(prefix) !== 0 || path.indexOf('/..') >= 0)
            throw new Error('not a path in the folder');
          if (FS.isDir(r.mode)) {
            FS.mkdirTree(path);
            stored[path] = {mode: r.mode, bytes: null};
          } else if (FS.isFile(r.mode) && r.contents instanceof Uint8Array) {
            FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
            FS.writeFile(path, r.contents);
            stored[path] = {mode: r.mode, bytes: r.contents};
          } else {
            throw new Error('neither a file nor a folder');
          }
          FS.chmod(path, r.mode);
          var t = r.timestamp instanceof Date ? r.timestamp.getTime() : Date.now();
          FS.utime(path, t, t);
        } catch (err) {
          FFS.log('the browser\'s copy holds an entry ' + JSON.stringify(String(path)) +
                  ' that cannot be read (' + FFS.describe(err) + '): left out', true);
        }
      });
      // A copy lost meanwhile is written whole at the next flush.
      FFS.stored = FFS.db ? stored : null;
      FFS.log('read ' + Object.keys(stored).length + ' entries of ' + FFS.folder +
              ' from the browser\'s copy, generation ' + next);
    },
    // Writes the snapshot over the copy in one transaction: what changed put, what is gone
    // deleted, the generation raised; nothing when the copy moved on without this tab.
    write: function(snap, done) {
      var tx, db = FFS.db;
      try {
        tx = db.transaction([FFS.STORE], 'readwrite');
      } catch (e) {
        return done(e);
      }
      var store = tx.objectStore(FFS.STORE);
      var next = FFS.generation + 1, moved = null, thrown = null, stored = FFS.stored;
      var apply = function(present) {
        try {
          Object.keys(snap).forEach(function(path) {
            if (!stored || !FFS.same(stored[path], snap[path])) store.put(FFS.record(snap[path]), path);
          });
          present.forEach(function(path) {
            if (path !== FFS.metaKey() && !snap[path]) store.delete(path);
          });
          store.put(FFS.metaRecord(next), FFS.metaKey());
        } catch (e) {
          thrown = e;
          tx.abort();
        }
      };
      store.get(FFS.metaKey()).onsuccess = function(e) {
        var meta = e.target.result;
        var at = meta && typeof meta.generation === 'number' ? meta.generation : null;
        if (at !== FFS.generation && !(at === null && FFS.reopened)) {
          moved = {moved: true, at: at, writer: meta && meta.writer};
          tx.abort();
          return;
        }
        if (stored) apply(Object.keys(stored));
        else store.getAllKeys().onsuccess = function(k) { apply(k.target.result); };
      };
      tx.oncomplete = function() {
        FFS.generation = next;
        // A connection lost meanwhile: the copy may be deleted after this, so the next write
        // still writes the whole folder.
        if (FFS.db === db) {
          FFS.stored = snap;
          FFS.reopened = false;
        }
        done(null);
      };
      tx.onabort = function() {
        done(moved || thrown || tx.error || new DOMException('the write was aborted', 'AbortError'));
      };
    },
    // Another tab has the folder now: this one never writes again, and the game says so.
    stop: function(why) {
      if (FFS.stopped) return;
      FFS.stopped = true;
      FFS.again = false;
      if (FFS.retry) clearTimeout(FFS.retry);
      FFS.retry = null;
      // A connection the page opened early and the game never took is closed too.
      var early = Module['ffwEarlyDb'];
      if (early && !FFS.tookEarlyDb) {
        FFS.tookEarlyDb = true;
        early.use(function(db) { db.close(); }, function() {}, function() {});
      }
      var db = FFS.db;
      FFS.db = null;
      if (db) {
        db.onversionchange = db.onclose = null;
        db.close();
      }
      FFS.log('another tab took over ' + FFS.folder + ' (' + why + '): this tab stops writing it');
      if (FFS.startedGame) _ffw_storage_taken_over();
    },
    // The newer tab takes the folder over; then() once it holds it (or there is no lock).
    takeOver: function(then, superseded) {
      FFS.writer = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2, 8);
      var name = 'fieldforge-data:' + FFS.folder;
      try {
        FFS.channel = new BroadcastChannel(name);
        FFS.channel.onmessage = function(e) {
          if (e.data && e.data.takeOver && e.data.writer !== FFS.writer)
            FFS.stop('a newer tab said so');
        };
        FFS.channel.postMessage({takeOver: true, writer: FFS.writer});
      } catch (e) {
        FFS.channel = null;
      }
      if (!navigator.locks || !navigator.locks.request) return then();
      var held = false;
      var onHeld = function() {
        held = true;
        FFS.log('this tab writes ' + FFS.folder + ' (tab ' + FFS.writer + ')');
        then();
      };
      var onLost = function(e, wasHeld) {
        if (held) FFS.stop('its lock was taken: ' + FFS.describe(e));
        else if (wasHeld) {
          // The page's lock was taken before the game came: a newer tab has the folder, which
          // this one must not read (that would raise the copy's generation under it).
          FFS.stop('its lock was taken before the game started: ' + FFS.describe(e));
          superseded();
        } else {
          FFS.log('no lock for ' + FFS.folder + ' (' + FFS.describe(e) + '): the generation guards it', true);
          then();
        }
      };
      var steal = function() {
        navigator.locks.request(name, {steal: true}, function() {
          onHeld();
          return new Promise(function() {});  // held as long as the page lives
        }).catch(onLost);
      };
      // The page may have taken the lock from its first bytes when no tab held it
      // (Module.ffwEarlyLock): taking it is the slowest part of the start.
      var early = Module['ffwEarlyLock'];
      if (early && early.name === name) return early.use(onHeld, onLost, steal);
      steal();
    },
    began: false,
    apply: null,     // writes what load() read into the folder
    outcome: null,   // once the start is over: true lasting, false refused
    settled: null,   // told the outcome when it comes after ffw_storage_mount
    // Takes the folder over, makes it and reads the browser's copy into it. The page begins this
    // as soon as the program's script is here, while the program compiles and the data arrives
    // (Module.ffwStorageEarly), so that the game does not wait for IndexedDB; otherwise
    // ffw_storage_mount does.
    begin: function(folder) {
      if (FFS.began) return;
      FFS.began = true;
      FFS.folder = folder;
      var settle = function(ok) {
        FFS.outcome = ok;
        if (FFS.settled) FFS.settled(ok);
      };
      var refused = function(e) {
        FFS.log('the browser\'s copy of ' + FFS.folder + ' cannot be opened: ' + FFS.describe(e), true);
        settle(false);
      };
      try {
        FS.mkdirTree(FFS.folder);
        if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
      } catch (e) {
        return refused(e);
      }
      FFS.takeOver(function() {
        FFS.open(function(db) {
          FFS.db = db;
          FFS.load(function(err) {
            if (err) refused(err);
            else settle(true);
          });
        }, refused);
      }, function() { settle(true); });
    },
    finish: function(err) {
      FFS.busy = false;
      FFS.flushes++;
      if (err && err.moved) {
        FFS.stop('the browser\'s copy is at generation ' + err.at + ', written by tab ' + err.writer +
                 ', this tab last saw ' + FFS.generation);
        return;
      }
      if (err && FFS.lost(err) && FFS.lostInRow < 2) {
        FFS.lostInRow++;
        FFS.db = null;
        FFS.stored = null;
        FFS.reopened = true;
        FFS.log('the browser\'s copy of ' + FFS.folder + ' is gone (' + FFS.describe(err) +
                '): it is opened again and the whole folder written');
        FFS.again = true;
      } else if (err) {
        FFS.failures++;
        FFS.log('the browser refused to keep ' + FFS.folder + ': ' + FFS.describe(err), true);
        _ffw_storage_flush_failed();
        // Tried again with the next save, and after a while should none come.
        FFS.retryMs = Math.min(60000, FFS.retryMs ? FFS.retryMs * 2 : 5000);
        if (!FFS.retry) FFS.retry = setTimeout(function() {
          FFS.retry = null;
          _ffw_storage_flush();
        }, FFS.retryMs);
      } else {
        FFS.lostInRow = 0;
        FFS.retryMs = 0;
      }
      if (FFS.again) {
        FFS.again = false;
        _ffw_storage_flush();
      }
    },
  },

  // Takes the folder over from any older tab, makes it and reads the browser's copy into it
  // (FFS.begin, unless the page began it already); calls back ffw_storage_ready(1) when the
  // folder is lasting, (0) when the browser refused (private mode, storage switched off): the
  // folder is then kept in memory only.
  ffw_storage_mount__deps: ['$FFS', 'ffw_storage_flush'],
  ffw_storage_mount__postset: "Module['ffwStorageEarly'] = function(folder) { FFS.begin(folder); };",
  ffw_storage_mount: function(dir) {
    var folder = UTF8ToString(dir);
    if (FFS.began && FFS.folder !== folder)
      console.error('the page began with the data folder ' + FFS.folder + ', the game asks for ' + folder);
    FFS.begin(folder);
    FFS.mounted = true;
    FFS.held.splice(0).forEach(function(l) { FFS.log(l[0], l[1]); });
    var ready = function(ok) {
      FFS.ok = ok;
      if (FFS.apply) FFS.apply();
      FFS.apply = null;
      setTimeout(function() {
        _ffw_storage_ready(ok ? 1 : 0);
        FFS.startedGame = true;
        if (FFS.stopped) _ffw_storage_taken_over();
      }, 0);
    };
    if (FFS.outcome !== null) ready(FFS.outcome);
    else FFS.settled = ready;
  },

  // Copies the folder as it is now to IndexedDB. Flushes asked for while one is on its way
  // are folded into one more, which copies the folder as it is when that one is done.
  ffw_storage_flush__deps: ['$FFS'],
  ffw_storage_flush: function() {
    if (!FFS.ok || FFS.stopped) return;
    if (FFS.busy) {
      FFS.again = true;
      return;
    }
    if (FFS.retry) clearTimeout(FFS.retry);
    FFS.retry = null;
    var snap;
    try {
      snap = FFS.snapshot();
    } catch (e) {
      FFS.busy = true;
      return FFS.finish(e);
    }
    FFS.busy = true;
    if (FFS.db) return FFS.write(snap, FFS.finish);
    FFS.open(function(db) {
      FFS.db = db;
      FFS.write(snap, FFS.finish);
    }, FFS.finish);
  },

  ffw_storage_busy__deps: ['$FFS'],
  ffw_storage_busy: function() {
    return FFS.busy || FFS.again ? 1 : 0;
  },

  // ---- the page ----
  ffw_page_listen: function() {
    var hidden = function() { _ffw_page_hidden(document.visibilityState === 'hidden' ? 1 : 0); };
    document.addEventListener('visibilitychange', hidden);
    window.addEventListener('pagehide', function() { _ffw_page_hidden(1); });
    window.addEventListener('pageshow', hidden);
    window.addEventListener('orientationchange', function() { _ffw_page_resized(); });
  },

  ffw_url_parameter: function(name, out, size) {
    var v = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (v === null) return 0;
    stringToUTF8(v, out, size);
    return 1;
  },
});
