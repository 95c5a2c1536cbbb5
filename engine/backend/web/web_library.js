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
    // ahead, and of those taken by a frame.
    counts: {decodes: 0, files: null, ahead: 0, aheadTaken: 0},
    // A promise of the picture's ImageBitmap, or of null when it cannot be read or decoded.
    decode: function(name) {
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
  // 4 the whole canvas filled with the background.
  ffw_canvas_draw__deps: ['$FFW'],
  ffw_canvas_draw: function(ops, count) {
    var g = FFW.ctx;
    var f = HEAPF32.subarray(ops >> 2, (ops >> 2) + count * 8);
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = 'high';
    for (var i = 0; i < count; ++i) {
      var o = i * 8, kind = f[o], x = f[o + 2], y = f[o + 3], w = f[o + 4], h = f[o + 5];
      var rgb = f[o + 6], a = f[o + 7];
      if (kind === 1) {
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
  $FFA: {
    ctx: null,
    clips: null,    // path -> {buffer, waiting: [callbacks], failed}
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
      try {
        var bytes = FS.readFile(path);
        FFA.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length))
            .then(function(buffer) {
              c.buffer = buffer;
              c.waiting.forEach(function(f) { f(buffer); });
              c.waiting = [];
            }, function() {
              c.failed = true;
              ccall('ffw_sound_failed', null, ['string'], [path]);
            });
      } catch (e) {
        c.failed = true;
        ccall('ffw_sound_failed', null, ['string'], [path]);
      }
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
  $FFS: {
    ok: false,
    busy: false,
    again: false,
    flushes: 0,
    failures: 0,
  },

  // Mounts IndexedDB's file system at the folder and reads what it kept; calls back
  // ffw_storage_ready(1) when the folder is lasting, (0) when the browser refused (private
  // mode, storage switched off): the folder is then kept in memory only.
  ffw_storage_mount__deps: ['$FFS'],
  ffw_storage_mount: function(dir) {
    var folder = UTF8ToString(dir);
    var ready = function(ok) {
      FFS.ok = ok;
      setTimeout(function() { _ffw_storage_ready(ok ? 1 : 0); }, 0);
    };
    try {
      FS.mkdirTree(folder);
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, folder);
      FS.syncfs(true, function(err) { ready(!err); });
    } catch (e) {
      ready(false);
    }
  },

  // Writes what changed in the folder to IndexedDB; flushes asked for meanwhile are folded
  // into one more.
  ffw_storage_flush__deps: ['$FFS'],
  ffw_storage_flush: function() {
    if (!FFS.ok) return;
    if (FFS.busy) {
      FFS.again = true;
      return;
    }
    FFS.busy = true;
    try {
      FS.syncfs(false, function(err) {
        FFS.busy = false;
        FFS.flushes++;
        if (err) {
          FFS.failures++;
          _ffw_storage_flush_failed();
        }
        if (FFS.again) {
          FFS.again = false;
          _ffw_storage_flush();
        }
      });
    } catch (e) {
      FFS.busy = false;
      FFS.failures++;
      _ffw_storage_flush_failed();
    }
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
