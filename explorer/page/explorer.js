// The page explorer's script: loads the tables into the module (TarvelExplorer, the
// core's code compiled to WebAssembly), draws a track's baseline-time chart and lets the
// network be chosen with Tarvel_network's conditions; the view lives in the URL fragment.
// Every text of the tables is put into the page as text (textContent, canvas text),
// never as markup. Texts cross into and out of the module byte for byte: inside the
// script a byte is one character of code 0 to 255; what the page shows of them is their
// UTF-8 decoding (shown()), and what is typed is sent as its UTF-8 bytes.
'use strict';
(function () {
  // Conditions: Tarvel_network's option names, as the module gives them
  // (tx_vocabulary): the controls' ids and the fragment's names. Options with a value
  // (text fields), those given once per value (a field of values separated by commas,
  // named in the fragment once for each), those without a value (checkboxes, named in
  // the fragment as name=1), and those that need the detail table.
  let k_valued = [], k_repeated = [], k_flags = [], k_figure_options = [];
  // Reasons (bits) by Tarvel_network's names, from the module, in the order it writes them.
  let R = {};
  // Not-chosen pairs are drawn faint up to this many; beyond, only the chosen ones, and of
  // those the first k_draw_max in table order (the list and the export hold them all).
  const k_faint_max = 5000;
  const k_draw_max = 15000;
  // The pair list holds every chosen pair; of them, the rows in sight (k_list_rows at a
  // time, each of rowPx pixels: two lines of k_line_px, or as many as the longest reason
  // needs) are made, anew as the list scrolls.
  const k_line_px = 15;
  const k_list_rows = 60;
  // A track whose network of no condition holds more pairs than this is one blot: the
  // page says how to begin.
  const k_hint_pairs = 1000;
  const k_palette = ['#1f77b4', '#d62728', '#2ca02c', '#9467bd', '#8c564b', '#e377c2', '#17becf', '#bcbd22', '#ff7f0e', '#7f7f7f'];

  const $ = (id) => document.getElementById(id);
  const status = (text, state) => { $('status').textContent = text; $('status').dataset.state = state; };

  let M = null;             // the module
  let tables = null;        // what tx_open answered
  let tableName = '';       // the result table's file name, as shown
  let track = null;         // what tx_track answered, with the pairs' scenes, days and Bperp
                            // (typed arrays: master, slave, days, bperp) and their count
  let net = null;           // the network shown: the last one chosen for the track (its reasons,
                            // components, counts and `command`), or one of nothing chosen
  let refusal = null;       // the refusal of the conditions asked for: {text, option}, or null
  const view = { track: 0, ref: '', values: {}, flags: new Set(), added: new Set(), removed: new Set() };
  let dropped = [];         // conditions of the link this page cannot take (no detail table)
  let startView = '';       // the view the page opens with when its URL has no fragment
  let box = null;           // shown ranges {x0, x1, y0, y1}
  let chosenScene = -1;

  // ---- Bytes and the module ----
  function textOfBytes(bytes) {
    let out = '';
    for (let i = 0; i < bytes.length; i += 8192) out += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return out;
  }
  function bytesOfText(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 255;
    return bytes;
  }
  // The one decoding of every text the page shows: the UTF-8 of its bytes.
  const utf8 = new TextDecoder('utf-8');
  const shown = (bytes) => (/^[\x00-\x7f]*$/.test(bytes) ? bytes : utf8.decode(bytesOfText(bytes)));
  // What is typed, as the bytes of its UTF-8.
  const typed = (text) => (/^[\x00-\x7f]*$/.test(text) ? text : textOfBytes(new TextEncoder().encode(text)));
  // Bytes in the URL: percent-encoded as encodeURIComponent encodes ASCII (so that the
  // UTF-8 of an id is its usual encoding), and read back byte for byte.
  const encodeBytes = (bytes) => bytes.replace(/[^A-Za-z0-9\-_.!~*'()]/g,
    (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0'));
  const decodeBytes = (text) => text.replace(/%([0-9A-Fa-f]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16)));

  function answerOf(ptr) {
    const text = textOfBytes(M.HEAPU8.subarray(ptr, ptr + M._tx_text_size()));
    return JSON.parse(text);
  }
  // Calls a function of the module with string arguments (NUL-ended bytes), answering
  // its JSON answer.
  function call(fn, ...args) { return answerOf(call0(fn, ...args)); }

  // Calls a function of the module with string arguments, answering its return value.
  function call0(fn, ...args) {
    const ptrs = [];
    try {
      const values = args.map((a) => {
        if (typeof a !== 'string') return a;
        const bytes = bytesOfText(a);
        const p = M._malloc(bytes.length + 1);
        M.HEAPU8.set(bytes, p);
        M.HEAPU8[p + bytes.length] = 0;
        ptrs.push(p);
        return p;
      });
      return fn.apply(null, values);
    } finally {
      ptrs.forEach((p) => M._free(p));
    }
  }

  // "1 pair", "2 pairs".
  const count = (n, word) => n + ' ' + word + (n === 1 ? '' : 's');

  // ---- Pairs named by their scenes ----
  const pairKey = (a, b) => (a < b ? a + '\n' + b : b + '\n' + a);
  const keyOfPair = (k) => pairKey(track.scenes[track.master[k]].id, track.scenes[track.slave[k]].id);
  // The pairs removed by hand on the track shown, by their index (made anew at each change).
  let removedPairs = new Set();
  function findRemoved() {
    removedPairs = new Set();
    if (!view.removed.size) return;
    const index = new Map(track.scenes.map((sc, i) => [sc.id, i]));
    const n = track.scenes.length, wanted = new Set();
    for (const key of view.removed) {
      const [a, b] = key.split('\n').map((id) => index.get(id));
      if (a !== undefined && b !== undefined) wanted.add(Math.min(a, b) * n + Math.max(a, b));
    }
    for (let k = 0; k < track.count; ++k) {
      const a = track.master[k], b = track.slave[k];
      if (wanted.has(Math.min(a, b) * n + Math.max(a, b))) removedPairs.add(k);
    }
  }

  // The values of a repeated option's field.
  const valuesOf = (name) => (view.values[name] || '').split(',').map((s) => s.trim()).filter((s) => s !== '');
  // Tarvel_network's arguments for the conditions, one per line.
  function argumentsOf() {
    const args = [];
    for (const name of k_valued) {
      const v = (view.values[name] || '').trim();
      if (v === '' || (!tables.figures && k_figure_options.includes(name))) continue;
      args.push('--' + name, v);
    }
    for (const name of k_repeated) for (const v of valuesOf(name)) args.push('--' + name, v);
    for (const name of k_flags) if (view.flags.has(name)) args.push('--' + name);
    return args;
  }
  function editsOf() {
    const lines = [];
    for (const k of view.added) lines.push('+', ...k.split('\n'));
    for (const k of view.removed) lines.push('-', ...k.split('\n'));
    return lines.join('\n');
  }
  // The Tarvel_network command of the arguments, as a shell reads it (the module's quoting).
  function commandOf(args) {
    const all = args.slice();
    if (tables.figures) all.push('--detail', 'DETAIL');
    return shown(call(M._tx_command, all.join('\n')).command);
  }

  // ---- The URL fragment ----
  function readFragment() {
    const h = location.hash.replace(/^#/, '') || startView;
    const parts = h === '' ? [] : h.split('&');
    const repeated = {};
    let trackName = null;
    dropped = [];
    for (const part of parts) {
      const at = part.indexOf('=');
      const name = decodeBytes(at < 0 ? part : part.slice(0, at));
      const value = at < 0 ? '' : decodeBytes(part.slice(at + 1));
      if (name === 'track') trackName = value;
      else if (name === 'ref') view.ref = value;
      else if (k_repeated.includes(name)) (repeated[name] = repeated[name] || []).push(value);
      else if (k_flags.includes(name)) { if (value !== '0') view.flags.add(name); }
      else if (!tables.figures && k_figure_options.includes(name)) { if (value.trim() !== '') dropped.push(name + '=' + value); }
      else if (k_valued.includes(name)) view.values[name] = value;
      else if (name === 'add' || name === 'remove') {
        const ids = value.split(',');
        if (ids.length === 2) (name === 'add' ? view.added : view.removed).add(pairKey(ids[0], ids[1]));
      }
    }
    for (const name of k_repeated) view.values[name] = (repeated[name] || []).join(', ');
    if (trackName !== null) {
      const i = tables.tracks.findIndex((t) => t.name === trackName);
      if (i >= 0) view.track = i;
    }
  }
  function writeFragment() {
    const enc = encodeBytes;
    const parts = ['track=' + enc(tables.tracks[view.track].name)];
    if (view.ref !== '') parts.push('ref=' + enc(view.ref));
    for (const name of k_valued) if ((view.values[name] || '').trim() !== '') parts.push(name + '=' + enc(view.values[name].trim()));
    for (const name of k_repeated) for (const v of valuesOf(name)) parts.push(name + '=' + enc(v));
    for (const name of k_flags) if (view.flags.has(name)) parts.push(name + '=1');
    for (const [name, set] of [['add', view.added], ['remove', view.removed]])
      for (const k of set) parts.push(name + '=' + k.split('\n').map(enc).join(','));
    const h = '#' + parts.join('&');
    // A page shown in a sandboxed frame (a notebook's) may have no URL of its own to keep
    // the view in: it is kept on the page alone then.
    if (location.hash !== h) { try { history.replaceState(null, '', h); } catch (e) { /* no URL to keep it in */ } }
  }

  // ---- Loading a track, choosing its network ----
  function loadTrack() {
    const a = call(M._tx_track, view.track, view.ref);
    if (a.error) throw new Error(shown(a.error));
    const n = tables.tracks[view.track].pairs;
    a.count = n;
    a.master = M.HEAPU32.slice(M._tx_pair_master() / 4, M._tx_pair_master() / 4 + n);
    a.slave = M.HEAPU32.slice(M._tx_pair_slave() / 4, M._tx_pair_slave() / 4 + n);
    a.days = M.HEAP32.slice(M._tx_pair_days() / 4, M._tx_pair_days() / 4 + n);
    a.bperp = M.HEAPF64.slice(M._tx_pair_bperp() / 8, M._tx_pair_bperp() / 8 + n);
    view.ref = a.scenes[a.reference].id;
    a.index = view.track;
    if (net && net.track !== view.track) net = null;
    track = a;
    chosenScene = -1;
    $('scene-panel').hidden = true;
  }

  // A network of nothing chosen, shown while no conditions were taken on the track.
  function noNetwork() {
    return { chosen: 0, pairs: track.count, components: 0, components_before: 0, joined: 0, ms: 0, none: true,
             reasons: new Uint32Array(track.count), component: new Int32Array(track.scenes.length), track: view.track,
             command: '' };
  }

  // Chooses for the conditions asked; true when they were taken. A refusal keeps the
  // network shown and is said (refusal).
  function choose() {
    const t0 = performance.now();
    const args = argumentsOf();
    const a = call(M._tx_choose, view.track, args.join('\n'), editsOf());
    if (a.error) {
      const text = shown(a.error).trim();
      const option = (a.option || '').replace(/^--/, '');
      const known = k_valued.includes(option) || k_repeated.includes(option) || k_flags.includes(option);
      refusal = { text: text, option: known ? option : '' };
      if (!net) net = noNetwork();
      return false;
    }
    refusal = null;
    const r = M._tx_reasons();
    a.reasons = M.HEAPU32.slice(r / 4, r / 4 + track.count);
    const c = M._tx_components() / 4;
    a.component = M.HEAP32.slice(c, c + track.scenes.length);
    a.ms = performance.now() - t0;
    a.track = view.track;
    a.command = commandOf(args);
    a.edits = view.added.size + view.removed.size;
    net = a;
    return true;
  }

  // ---- Drawing ----
  const canvas = $('chart');
  const ctx = canvas.getContext('2d');
  const margin = { left: 70, right: 16, top: 16, bottom: 40 };

  function fit() {
    let x0 = Infinity, x1 = -Infinity, y0 = Infinity, y1 = -Infinity;
    for (const s of track.scenes) {
      if (!s.placed) continue;
      x0 = Math.min(x0, s.day); x1 = Math.max(x1, s.day);
      y0 = Math.min(y0, s.bperp); y1 = Math.max(y1, s.bperp);
    }
    if (!Number.isFinite(x0)) { x0 = 0; x1 = 1; y0 = -1; y1 = 1; }
    const dx = Math.max(x1 - x0, 10) * 0.05, dy = Math.max(y1 - y0, 10) * 0.08;
    box = { x0: x0 - dx, x1: x1 + dx, y0: y0 - dy, y1: y1 + dy };
  }
  function size() {
    const r = canvas.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(200, Math.round(r.width)), h = Math.max(200, Math.round(r.height));
    if (canvas.width !== Math.round(w * dpr) || canvas.height !== Math.round(h * dpr)) {
      canvas.width = Math.round(w * dpr);
      canvas.height = Math.round(h * dpr);
    }
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    return { w, h };
  }
  let dims = { w: 800, h: 500 };
  const sx = (x) => margin.left + (x - box.x0) / (box.x1 - box.x0) * (dims.w - margin.left - margin.right);
  const sy = (y) => dims.h - margin.bottom - (y - box.y0) / (box.y1 - box.y0) * (dims.h - margin.top - margin.bottom);
  const ix = (px) => box.x0 + (px - margin.left) / (dims.w - margin.left - margin.right) * (box.x1 - box.x0);
  const iy = (py) => box.y0 + (dims.h - margin.bottom - py) / (dims.h - margin.top - margin.bottom) * (box.y1 - box.y0);

  // The state of pair k: 'removed', 'hand', 'joining', 'bridge', 'chosen' or '' (not chosen).
  function pairState(k) {
    const r = net.reasons[k];
    if (r === 0) return removedPairs.has(k) ? 'removed' : '';
    if (r & R.hand && (r & ~R.hand) === 0) return 'hand';
    if (r & R.joining) return 'joining';
    if (r & R.bridge) return 'bridge';
    return 'chosen';
  }

  let drawnBand = '';  // how the critical baseline was drawn, for tarvelView
  function draw() {
    dims = size();
    const { w, h } = dims;
    ctx.clearRect(0, 0, w, h);
    ctx.save();
    ctx.beginPath();
    ctx.rect(margin.left, margin.top, w - margin.left - margin.right, h - margin.top - margin.bottom);
    ctx.clip();
    // The critical baseline around the reference: its two edges, dashed, and beyond them
    // a light shade (pairs with the reference decorrelate there); inside nothing is
    // painted, so that a band wider than the chart leaves it as it is.
    drawnBand = '';
    if (track.critical !== null) {
      const top = sy(track.critical), bottom = sy(-track.critical);
      ctx.fillStyle = 'rgba(176, 138, 46, 0.10)';
      if (top > margin.top) ctx.fillRect(margin.left, margin.top, w - margin.left - margin.right, top - margin.top);
      if (bottom < h - margin.bottom) ctx.fillRect(margin.left, bottom, w - margin.left - margin.right, h - margin.bottom - bottom);
      ctx.strokeStyle = '#b08a2e'; ctx.lineWidth = 1; ctx.setLineDash([5, 3]);
      for (const y of [top, bottom]) { ctx.beginPath(); ctx.moveTo(margin.left, y); ctx.lineTo(w - margin.right, y); ctx.stroke(); }
      ctx.setLineDash([]);
      const inView = (y) => y >= margin.top && y <= h - margin.bottom;
      drawnBand = inView(top) || inView(bottom) ? 'edges' : 'beyond';
    }
    const master = track.master, slave = track.slave, scenes = track.scenes;
    const px = new Float64Array(scenes.length), py = new Float64Array(scenes.length);
    const placed = new Uint8Array(scenes.length);
    for (let i = 0; i < scenes.length; ++i) { px[i] = sx(scenes[i].day); py[i] = sy(scenes[i].bperp); placed[i] = scenes[i].placed ? 1 : 0; }
    // Pairs by state, each state's lines one path stroked once; chosen pairs beyond
    // k_draw_max are not drawn. The many (faint and chosen) are one pixel wide: lines of
    // one pixel are drawn as hairlines, some fifteen times faster than wider ones.
    const styles = {
      faint: ['rgba(150,150,150,0.35)', 1, []], chosen: ['rgba(47,109,181,0.8)', 1, []],
      bridge: ['#8e44ad', 2, [2, 3]], joining: ['#e07b00', 2, []], hand: ['#1b9e3a', 2.5, []],
      removed: ['#d0021b', 2, [5, 4]],
    };
    const paths = {};
    for (const name of Object.keys(styles)) paths[name] = new Path2D();
    const drawFaint = track.count - net.chosen <= k_faint_max;
    const reasons = net.reasons, joiningBit = R.joining, handBit = R.hand, bridgeBit = R.bridge;
    let drawn = 0, undrawn = 0;
    for (let k = 0; k < track.count; ++k) {
      const a = master[k], b = slave[k];
      if (!placed[a] || !placed[b]) continue;
      const r = reasons[k];
      let path;
      if (r === 0) {
        if (removedPairs.size && removedPairs.has(k)) path = paths.removed;
        else if (drawFaint) path = paths.faint;
        else continue;
      } else if (r & joiningBit) path = paths.joining;
      else if ((r & ~handBit) === 0) path = paths.hand;
      else if (drawn >= k_draw_max) { ++undrawn; continue; }
      else { path = r & bridgeBit ? paths.bridge : paths.chosen; ++drawn; }
      path.moveTo(px[a], py[a]);
      path.lineTo(px[b], py[b]);
    }
    net.undrawn = undrawn;
    for (const name of ['faint', 'chosen', 'bridge', 'joining', 'hand', 'removed']) {
      const [colour, width, dash] = styles[name];
      ctx.strokeStyle = colour; ctx.lineWidth = width; ctx.setLineDash(dash);
      ctx.stroke(paths[name]);
    }
    ctx.setLineDash([]);
    // Scenes, coloured by component (grey: in no chosen pair).
    const inPair = new Uint8Array(scenes.length);
    for (let k = 0; k < track.count; ++k)
      if (reasons[k]) { inPair[master[k]] = 1; inPair[slave[k]] = 1; }
    for (let i = 0; i < scenes.length; ++i) {
      if (!scenes[i].placed) continue;
      ctx.beginPath();
      ctx.arc(px[i], py[i], i === track.reference ? 6 : 4, 0, 2 * Math.PI);
      ctx.fillStyle = inPair[i] ? k_palette[net.component[i] % k_palette.length] : '#aaa';
      ctx.fill();
      if (i === track.reference || i === chosenScene) {
        ctx.lineWidth = 2; ctx.strokeStyle = '#000'; ctx.stroke();
      }
    }
    ctx.restore();
    drawAxes();
    showBand();
  }
  function showBand() {
    $('band-key').hidden = track.critical === null;
    if (track.critical === null) return;
    const bc = Math.round(track.critical).toLocaleString('en-US').replace(/,/g, '\u202f');
    $('band-text').textContent = 'critical baseline \u00b1' + bc + ' m' +
      (drawnBand === 'beyond' ? ' (beyond the chart)' : ', shaded beyond');
  }

  function niceStep(span, count) {
    const raw = span / count, p = Math.pow(10, Math.floor(Math.log10(raw)));
    for (const m of [1, 2, 5, 10]) if (raw <= m * p) return m * p;
    return 10 * p;
  }
  // The date axis's ticks between days x0 and x1 (days from 1970-01-01) over `px`
  // pixels: on the first of a month, every 1, 2, 3 or 6 months ("YYYY-MM"), or on the
  // first of January every 1, 2, 5, 10 ... years ("YYYY"), labels at least 80 pixels apart.
  function dateTicks(x0, x1, px) {
    const months = Math.max((x1 - x0) / 30.44, 1e-9);
    let step = null;
    for (const m of [1, 2, 3, 6, 12, 24, 60, 120, 240, 600]) if (months / m * 80 <= px) { step = m; break; }
    if (step === null) step = 12 * Math.ceil(months / 12 * 80 / px);
    const start = new Date(x0 * 86400000);
    let index = start.getUTCFullYear() * 12 + start.getUTCMonth();  // months from year 0
    index = Math.ceil(index / step) * step;
    const ticks = [];
    for (;; index += step) {
      const day = Date.UTC(Math.floor(index / 12), index % 12, 1) / 86400000;
      if (day < x0) continue;
      if (day > x1) break;
      const y = String(Math.floor(index / 12)).padStart(4, '0');
      ticks.push({ day: day, label: step >= 12 ? y : y + '-' + String(index % 12 + 1).padStart(2, '0') });
      if (ticks.length > 1000) break;
    }
    return ticks;
  }
  let axisLabels = [];
  function drawAxes() {
    const { w, h } = dims;
    ctx.strokeStyle = '#444'; ctx.lineWidth = 1; ctx.fillStyle = '#222'; ctx.font = '11px sans-serif';
    ctx.strokeRect(margin.left, margin.top, w - margin.left - margin.right, h - margin.top - margin.bottom);
    const ys = niceStep(box.y1 - box.y0, 8);
    ctx.textAlign = 'right'; ctx.textBaseline = 'middle';
    for (let y = Math.ceil(box.y0 / ys) * ys; y <= box.y1; y += ys) {
      const p = sy(y);
      ctx.beginPath(); ctx.moveTo(margin.left - 4, p); ctx.lineTo(margin.left, p); ctx.stroke();
      ctx.fillText(String(Math.round(y * 100) / 100), margin.left - 6, p);
    }
    ctx.textAlign = 'center'; ctx.textBaseline = 'top';
    axisLabels = [];
    for (const t of dateTicks(box.x0, box.x1, w - margin.left - margin.right)) {
      const p = sx(t.day);
      ctx.beginPath(); ctx.moveTo(p, h - margin.bottom); ctx.lineTo(p, h - margin.bottom + 4); ctx.stroke();
      ctx.fillText(t.label, p, h - margin.bottom + 6);
      axisLabels.push(t.label);
    }
    ctx.save();
    ctx.translate(14, (margin.top + h - margin.bottom) / 2); ctx.rotate(-Math.PI / 2);
    ctx.textAlign = 'center'; ctx.textBaseline = 'top';
    ctx.fillText('Perpendicular baseline to ' + shown(track.scenes[track.reference].id) + ' (m)', 0, -6);
    ctx.restore();
  }

  // ---- The pair list and the summary ----
  const fixed = (v, d) => (Number.isNaN(v) ? '' : v.toFixed(d));
  function reasonText(r) {
    return Object.entries(R).filter(([, b]) => r & b).map(([n]) => n).join(';');
  }
  function pairDates(k) {
    const a = track.scenes[track.master[k]], b = track.scenes[track.slave[k]];
    return a.day <= b.day ? [a, b] : [b, a];
  }
  // The list's columns measured in the table's font: the scenes' column as wide as the
  // widest "date id" of the track (the rest left to the reason), and rows as high as the
  // longest reason needs, broken after its ';'.
  const measure = document.createElement('canvas').getContext('2d');
  let rowPx = 2 * k_line_px + 4;
  function layoutList() {
    const table = $('pair-table');
    measure.font = getComputedStyle(table).font;
    const width = $('pair-scroll').clientWidth;
    // The widest "date id" of the track, measured once per track and font.
    if (!track.widest || track.widest.font !== measure.font) {
      let widest = measure.measureText('Reference / secondary').width;
      for (const s of track.scenes) widest = Math.max(widest, measure.measureText(s.date + ' ' + shown(s.id)).width);
      track.widest = { font: measure.font, px: widest };
    }
    const widest = track.widest.px;
    const others = 44 + 72 + 62;  // days, Bperp, button (explorer.css)
    const scenesPx = Math.min(Math.ceil(widest) + 12, Math.max(120, width - others - 100));
    $('col-scenes').style.width = scenesPx + 'px';
    const reasonPx = Math.max(40, width - others - scenesPx) - 8;
    // The reasons the list holds, each once (neighbours in the list mostly share theirs).
    const bits = new Set();
    for (let i = 0, last = -1; i < listed.length; ++i) {
      const r = net.reasons[listed[i]];
      if (r !== last) { last = r; bits.add(r); }
    }
    let lines = 2;
    for (const r of bits) {
      let n = 1, at = 0;
      for (const part of reasonText(r).split(/(?<=;)/)) {
        const pw = measure.measureText(part).width;
        if (at > 0 && at + pw > reasonPx) { ++n; at = pw; } else at += pw;
      }
      lines = Math.max(lines, n);
    }
    rowPx = lines * k_line_px + 4;
    table.style.setProperty('--row-px', rowPx + 'px');
  }
  let listed = new Int32Array(0);  // the pairs of the list, in table order
  function list() {
    const reasons = net.reasons, all = new Int32Array(track.count);
    let n = 0;
    for (let k = 0; k < track.count; ++k) if (reasons[k] !== 0 || (removedPairs.size && removedPairs.has(k))) all[n++] = k;
    listed = all.subarray(0, n);
    $('pair-count').textContent = '(' + listed.length + ')';
    layoutList();
    showList();
  }
  function spacer(px) {
    const tr = document.createElement('tr');
    tr.className = 'spacer';
    const td = document.createElement('td');
    td.colSpan = 5;
    td.style.height = px + 'px';
    tr.appendChild(td);
    return tr;
  }
  function showList() {
    const body = $('pair-table').tBodies[0];
    const first = Math.min(Math.max(0, Math.floor($('pair-scroll').scrollTop / rowPx) - 10),
                           Math.max(0, listed.length - k_list_rows));
    const last = Math.min(listed.length, first + k_list_rows);
    const rows = [];
    if (first > 0) rows.push(spacer(first * rowPx));
    for (let i = first; i < last; ++i) {
      const k = listed[i], st = pairState(k);
      const [a, b] = pairDates(k);
      const tr = document.createElement('tr');
      tr.className = st;
      tr.dataset.pair = String(k);
      const cell = (text, cls) => {
        const td = document.createElement('td');
        if (cls) td.className = cls;
        td.textContent = text;
        td.title = text;
        tr.appendChild(td);
        return td;
      };
      cell(a.date + ' ' + shown(a.id) + '\n' + b.date + ' ' + shown(b.id), 'scenes');
      cell(String(track.days[k]));
      cell(fixed(track.bperp[k], 2));
      const reason = st === 'removed' ? 'removed' : reasonText(net.reasons[k]);
      const td = cell('', 'reason');
      td.title = reason;
      reason.split(/(?<=;)/).forEach((part, j) => {
        if (j) td.appendChild(document.createElement('wbr'));
        td.appendChild(document.createTextNode(part));
      });
      const bt = document.createElement('td');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = st === 'removed' ? 'restore' : 'remove';
      button.className = 'toggle';
      bt.appendChild(button);
      tr.appendChild(bt);
      rows.push(tr);
    }
    if (last < listed.length) rows.push(spacer((listed.length - last) * rowPx));
    body.replaceChildren(...rows);
  }
  function summary() {
    const t = tables.tracks[view.track];
    let text;
    if (net.none) {
      text = 'No network chosen on this track: the conditions are refused';
    } else {
      text = net.chosen + ' of ' + count(net.pairs, 'pair') + ' chosen, ' + count(net.components, 'component');
      if (net.joined) text += ', ' + net.joined + ' added to join ' + net.components_before;
      if (net.undrawn) text += '; ' + net.undrawn + ' of them not drawn (the first ' + k_draw_max + ' in table order are)';
    }
    if (track.unplaced) text += '; ' + count(track.unplaced, 'scene') + ' not joined to the reference ' +
                                (track.unplaced === 1 ? 'is' : 'are') + ' not drawn';
    text += ' — ' + count(t.scenes, 'scene') + (net.none ? '' : ', chosen in ' + net.ms.toFixed(1) + ' ms');
    $('summary').textContent = text;
    $('command').textContent = commandOf(argumentsOf()) +
      (view.added.size || view.removed.size ? '  (and ' + count(view.added.size + view.removed.size, 'hand edit') + ')' : '');
    showHint();
  }
  // A track of thousands of pairs with no condition is one blot: say how to begin, with
  // a few condition sets a click takes.
  const k_starts = [
    ['Sequential: 3 next dates', { sequential: '3' }],
    ['Delaunay', { delaunay: true }],
    ['Max days 120, connected', { 'max-days': '120', connect: true }],
  ];
  function showHint() {
    const none = argumentsOf().length === 0 && view.added.size + view.removed.size === 0;
    const show = none && !net.none && net.chosen > k_hint_pairs;
    $('hint').hidden = !show;
    if (!show) return;
    $('hint-text').textContent = 'With no condition every pair is chosen: ' + count(net.chosen, 'pair') +
      ', drawn as one blot. Begin with a design or a limit (the controls on the left), for example:';
    const buttons = k_starts.map(([label, set]) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.addEventListener('click', () => guard(() => {
        for (const [name, v] of Object.entries(set)) {
          if (v === true) view.flags.add(name); else view.values[name] = v;
        }
        showControls();
        update();
      }));
      return b;
    });
    $('hint-buttons').replaceChildren(...buttons);
  }
  // The refusal of the conditions asked for, beside the summary and at its control; a
  // notice of what the link held that this page cannot take.
  function showRefusal() {
    for (const el of document.querySelectorAll('#controls [aria-invalid]')) el.removeAttribute('aria-invalid');
    const old = $('control-problem');
    if (old) old.remove();
    $('refusal').hidden = refusal === null;
    if (refusal === null) return;
    $('refusal-line').textContent = refusal.text;
    $('refusal-note').textContent = net.none
      ? 'Nothing is chosen until the conditions are mended; network.csv and the date list are not saved meanwhile.'
      : 'The chart and the list show the last network chosen, for ' + net.command +
        (net.edits ? ' (and ' + count(net.edits, 'hand edit') + ')' : '') + '; network.csv and the date list are not saved until the conditions are mended.';
    const control = refusal.option ? $(refusal.option) : null;
    if (control) {
      control.setAttribute('aria-invalid', 'true');
      const el = document.createElement('span');
      el.id = 'control-problem';
      el.textContent = refusal.text.replace(/^ERROR : /, '');
      control.closest('label').appendChild(el);
    }
  }
  function notice(text) {
    $('notice').textContent = text;
    $('notice').hidden = text === '';
  }
  function showDropped() {
    if (!dropped.length) return notice('');
    notice('This page has no detail table: ' + dropped.map(shown).join(' and ') + ' of the link ' +
           (dropped.length === 1 ? 'is' : 'are') + ' dropped (Tarvel_network takes ' +
           (dropped.length === 1 ? 'it' : 'them') + ' only with the pair figures of --detail; ' +
           'write the page with Tarvel_plot --detail to use ' + (dropped.length === 1 ? 'it' : 'them') + ').');
  }

  // A change of conditions or edits: choose anew, redraw, keep the view in the URL. A
  // refusal keeps the network shown and says why.
  function update() {
    findRemoved();
    const ok = choose();
    draw(); list(); summary();
    showRefusal();
    writeFragment();
    window.tarvelLastChange = { ok: ok, ms: ok ? net.ms : null };
    return ok;
  }
  function changeTrack() {
    loadTrack();
    fit();
    update();
  }
  // Runs a handler, saying on the page what went wrong rather than leaving it to the console.
  function guard(fn) {
    try {
      return fn();
    } catch (e) {
      notice('The page could not do that: ' + String(e && e.message ? e.message : e).trim());
      return undefined;
    }
  }

  // ---- Pointing ----
  function nearestScene(x, y, radius) {
    let best = -1, bestD = radius * radius;
    for (let i = 0; i < track.scenes.length; ++i) {
      const s = track.scenes[i];
      if (!s.placed) continue;
      const dx = sx(s.day) - x, dy = sy(s.bperp) - y, d = dx * dx + dy * dy;
      if (d <= bestD) { best = i; bestD = d; }
    }
    return best;
  }
  function nearestPair(x, y, radius) {
    const scenes = track.scenes;
    const px = scenes.map((s) => sx(s.day)), py = scenes.map((s) => sy(s.bperp));
    const drawFaint = track.count - net.chosen <= k_faint_max;
    let best = -1, bestD = radius * radius;
    for (let k = 0; k < track.count; ++k) {
      if (!net.reasons[k] && !drawFaint && !removedPairs.has(k)) continue;
      const a = track.master[k], b = track.slave[k];
      if (!scenes[a].placed || !scenes[b].placed) continue;
      const ax = px[a], ay = py[a], bx = px[b], by = py[b];
      const vx = bx - ax, vy = by - ay, len = vx * vx + vy * vy;
      const t = len > 0 ? Math.max(0, Math.min(1, ((x - ax) * vx + (y - ay) * vy) / len)) : 0;
      const dx = ax + t * vx - x, dy = ay + t * vy - y, d = dx * dx + dy * dy;
      // Chosen pairs win over faint ones at the same distance.
      if (d < bestD || (d === bestD && net.reasons[k])) { best = k; bestD = d; }
    }
    return best;
  }
  function sceneText(i) {
    const s = track.scenes[i];
    return shown(s.id) + ' ' + s.date + (i === track.reference ? ', reference' : ', ' + (s.bperp >= 0 ? '+' : '') + s.bperp.toFixed(2) + ' m');
  }
  function pairText(k) {
    const f = call(M._tx_pair, k);
    const [a, b] = pairDates(k);
    let text = shown(a.id) + ' ' + a.date + ' – ' + shown(b.id) + ' ' + b.date + '\n' + track.days[k] + ' days, Bperp ' +
               fixed(track.bperp[k], 2) + ' m (row ' + f.no + ')';
    if (f.ratio !== null)
      text += '\nheight of ambiguity ' + (f.hoa === null ? '–' : fixed(f.hoa, 2) + ' m') + ', Bperp/Bc ' +
              fixed(f.ratio, 4) + ', modelled coherence ' + fixed(f.coherence, 2);
    const st = pairState(k);
    text += '\n' + (st === '' ? 'not chosen (click to add)' : st === 'removed' ? 'removed by hand (click to restore)'
                                : 'chosen: ' + reasonText(net.reasons[k]) + ' (click to remove)');
    return text;
  }
  function showTip(text, x, y) {
    const tip = $('tip');
    tip.textContent = text;
    tip.hidden = false;
    tip.style.left = Math.min(x + 12, dims.w - 240) + 'px';
    tip.style.top = (y + 12) + 'px';
  }
  function pointer(ev) {
    const r = canvas.getBoundingClientRect();
    return { x: ev.clientX - r.left, y: ev.clientY - r.top };
  }

  // A click on a pair: chosen ones are removed, others added; a hand edit is undone.
  function togglePair(k) {
    const key = keyOfPair(k);
    const r = net.reasons[k];
    if (view.removed.has(key)) view.removed.delete(key);
    else if (view.added.has(key) && (r & ~R.hand) === 0) view.added.delete(key);
    else if (r) { view.added.delete(key); view.removed.add(key); }
    else view.added.add(key);
    update();
  }
  function pickScene(i) {
    chosenScene = i;
    $('scene-text').textContent = sceneText(i);
    $('scene-panel').hidden = false;
    $('set-reference').disabled = i === track.reference;
    draw();
  }
  function setReference(id) {
    view.ref = id;
    loadTrack();
    update();
  }

  let drag = null, moved = false;
  function wire() {
    canvas.addEventListener('mousedown', (ev) => { drag = { p: pointer(ev), box: Object.assign({}, box) }; moved = false; });
    window.addEventListener('mouseup', () => { drag = null; });
    canvas.addEventListener('mousemove', (ev) => {
      const p = pointer(ev);
      if (drag) {
        const dx = p.x - drag.p.x, dy = p.y - drag.p.y;
        if (Math.abs(dx) + Math.abs(dy) > 3) moved = true;
        if (moved) {
          const kx = (drag.box.x1 - drag.box.x0) / (dims.w - margin.left - margin.right);
          const ky = (drag.box.y1 - drag.box.y0) / (dims.h - margin.top - margin.bottom);
          box = { x0: drag.box.x0 - dx * kx, x1: drag.box.x1 - dx * kx, y0: drag.box.y0 + dy * ky, y1: drag.box.y1 + dy * ky };
          draw();
          return;
        }
      }
      const s = nearestScene(p.x, p.y, 8);
      if (s >= 0) return showTip(sceneText(s) + '\nclick: choose this scene', p.x, p.y);
      const k = nearestPair(p.x, p.y, 5);
      if (k >= 0) return showTip(pairText(k), p.x, p.y);
      $('tip').hidden = true;
    });
    canvas.addEventListener('mouseleave', () => { $('tip').hidden = true; });
    canvas.addEventListener('click', (ev) => guard(() => {
      if (moved) return;
      const p = pointer(ev);
      const s = nearestScene(p.x, p.y, 8);
      if (s >= 0) return pickScene(s);
      const k = nearestPair(p.x, p.y, 5);
      if (k >= 0) togglePair(k);
    }));
    canvas.addEventListener('wheel', (ev) => {
      ev.preventDefault();
      const p = pointer(ev), f = ev.deltaY > 0 ? 1.25 : 0.8;
      const x = ix(p.x), y = iy(p.y);
      box = { x0: x - (x - box.x0) * f, x1: x + (box.x1 - x) * f, y0: y - (y - box.y0) * f, y1: y + (box.y1 - y) * f };
      draw();
    }, { passive: false });
    window.addEventListener('resize', () => { draw(); layoutList(); showList(); });
    $('fit').addEventListener('click', () => { fit(); draw(); });
    $('set-reference').addEventListener('click', () => guard(() => {
      if (chosenScene >= 0) setReference(track.scenes[chosenScene].id);
    }));
    $('clear-edits').addEventListener('click', () => guard(() => { view.added.clear(); view.removed.clear(); update(); }));
    $('track').addEventListener('change', () => guard(() => {
      view.track = Number($('track').value);
      view.ref = '';
      showControls();
      changeTrack();
    }));
    for (const name of k_valued.concat(k_repeated))
      $(name).addEventListener('input', () => guard(() => { view.values[name] = typed($(name).value); update(); }));
    for (const name of k_flags)
      $(name).addEventListener('change', () => guard(() => {
        if ($(name).checked) view.flags.add(name); else view.flags.delete(name);
        update();
      }));
    let listPending = false;
    $('pair-scroll').addEventListener('scroll', () => {
      if (listPending) return;
      listPending = true;
      requestAnimationFrame(() => { listPending = false; showList(); });
    });
    $('pair-table').addEventListener('click', (ev) => guard(() => {
      const button = ev.target.closest('button.toggle');
      if (button) togglePair(Number(button.closest('tr').dataset.pair));
    }));
    $('download-csv').addEventListener('click', () => save('network.csv', () => exported()));
    $('download-dates').addEventListener('click', () => {
      const name = tables.tracks[view.track].name;
      save(name + '_network.txt', () => exported(name));
    });
    window.addEventListener('hashchange', () => guard(() => {
      const before = view.track, ref = view.ref;
      Object.assign(view, { values: {}, flags: new Set(), added: new Set(), removed: new Set(), ref: '' });
      readFragment();
      showControls();
      showDropped();
      if (view.track !== before || view.ref !== ref) changeTrack(); else update();
    }));
  }
  function showControls() {
    for (const name of k_valued.concat(k_repeated)) $(name).value = shown(view.values[name] || '');
    for (const name of k_flags) $(name).checked = view.flags.has(name);
    $('track').value = String(view.track);
    const t = tables.tracks[view.track];
    $('track-counts').textContent = count(t.scenes, 'scene') + ', ' + count(t.pairs, 'pair') +
      (tables.tracks.length > 1 ? ' (of ' + count(tables.tracks.length, 'track') + ')' : '');
    for (const el of document.querySelectorAll('[data-figures]')) {
      el.disabled = !tables.figures;
      if (!tables.figures) el.title = 'needs the detail table (Tarvel_plot --detail)';
    }
  }
  function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }
  // A download of a file of the conditions asked for (its bytes), or the page says why not.
  function save(name, make) {
    let bytes;
    try {
      bytes = make();
    } catch (e) {
      notice(shown(name) + ' is not saved: ' + String(e && e.message ? e.message : e).trim());
      return;
    }
    notice('');
    download(name, bytes);
  }

  // ---- For scripts ----
  // The export of the conditions asked for: network.csv's bytes, or with `track` that
  // track's date list's (undefined for a track the table lacks); an Error with the
  // refusal line when they are refused.
  function exported(track) {
    const a = call(M._tx_export, argumentsOf().join('\n'), editsOf());
    if (a.error) throw new Error(shown(a.error).trim());
    const at = track === undefined ? a.csv : a.lists[track];
    if (at === undefined) return undefined;
    const p = M._tx_bytes();
    // A view of the module's memory, valid until the module's next call.
    return M.HEAPU8.subarray(p + at[0], p + at[0] + at[1]);
  }
  // The chosen network of the whole table as Tarvel_network writes network.csv for the
  // page's conditions (and, with hand edits, with those pairs added or removed): its
  // bytes, one character each.
  function tarvelNetworkCsv() { return textOfBytes(exported()); }
  // The date list <track>_network.txt of a track (by default the one shown).
  function tarvelNetworkDates(name) {
    const bytes = exported(name === undefined ? tables.tracks[view.track].name : name);
    return bytes === undefined ? undefined : textOfBytes(bytes);
  }
  window.tarvelNetworkCsv = tarvelNetworkCsv;
  window.tarvelNetworkDates = tarvelNetworkDates;
  // The view as data: the track, the reference, the scenes with their baseline to it
  // and the pairs shown with their state; what is refused and what the page says of it;
  // and where on the page a scene is drawn. Texts as the page shows them.
  window.tarvelView = function () {
    const pairs = [];
    for (let k = 0; k < track.count; ++k) {
      const st = pairState(k);
      if (st !== '') pairs.push({ scenes: keyOfPair(k).split('\n').map(shown), state: st, reason: reasonText(net.reasons[k]) });
    }
    return {
      track: tables.tracks[view.track].name, reference: shown(track.scenes[track.reference].id),
      scenes: track.scenes.map((s) => ({ id: shown(s.id), date: s.date, placed: s.placed, bperp: s.bperp })),
      pairs: pairs, chosen: net.chosen, components: net.components,
      problem: refusal ? refusal.text : '', refused: refusal ? refusal.option : null,
      notice: $('notice').hidden ? '' : $('notice').textContent,
      hint: $('hint').hidden ? '' : $('hint-text').textContent, dates: axisLabels.slice(), band: drawnBand,
    };
  };
  // The bytes of the module's memory, and of the page's script heap where the browser
  // tells it.
  window.tarvelMemory = () => ({ module: M ? M.HEAPU8.length : 0,
                                 script: performance.memory ? performance.memory.usedJSHeapSize : null });
  window.tarvelScenePoint = function (id) {
    const s = track.scenes.find((x) => shown(x.id) === id);
    if (!s || !s.placed) return null;
    const r = canvas.getBoundingClientRect();
    return { x: r.left + sx(s.day), y: r.top + sy(s.bperp) };
  };

  // ---- Start ----
  // A table of the page block: the base64 text of its gzip bytes, unpacked by the
  // browser (DecompressionStream) and given to the module piece by piece as it comes,
  // which reads the lines at once into its rows (no copy of the whole text is made).
  // The bytes are read by Uint8Array.fromBase64, or where the browser lacks it by fetch
  // of a data: URL (which the policy allows and which sends nothing anywhere). A block
  // cut or spoilt fails here, and the page says so; a table the module refuses is said
  // with the module's line.
  class Refused extends Error {}
  const spoilt = (e) => new Error('the page\'s tables are cut or spoilt (' + String(e && e.message ? e.message : e) + ')');
  async function packedBytes(text) {
    if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
    return new Uint8Array(await (await fetch('data:application/gzip;base64,' + text)).arrayBuffer());
  }
  // Calls a function of the module that answers 0 on success, else its error.
  function quiet(ptr) {
    if (ptr) throw new Refused(shown(answerOf(ptr).error));
  }
  // Gives the module a table's text as it is unpacked: the result table (`which` 0;
  // begun with `detail`, whether a detail table follows, and the table's `title`), or
  // the detail table (1).
  async function feed(text, which, detail, title) {
    let packed;
    try {
      packed = await packedBytes(text);
    } catch (e) {
      throw spoilt(e);
    }
    if (packed.length < 18) throw spoilt(new Error('too short'));
    const n = packed.length, size = (packed[n - 4] | packed[n - 3] << 8 | packed[n - 2] << 16 | packed[n - 1] << 24) >>> 0;
    // Deflate packs at most 1032 bytes into one: a larger size is a spoilt trailer.
    if (size > packed.length * 1032) throw spoilt(new Error('a trailer that cannot be'));
    if (which === 0) quiet(call0(M._tx_begin, detail(), title, size));
    const unpacking = new DecompressionStream('gzip');
    const writer = unpacking.writable.getWriter();
    writer.write(packed).catch(() => {});
    writer.close().catch(() => {});
    const reader = unpacking.readable.getReader();
    packed = null;
    const k_piece = 1 << 20;
    let buffer = M._tx_buffer(k_piece);
    let at = 0;
    for (;;) {
      let chunk;
      try {
        chunk = await reader.read();
      } catch (e) {
        throw spoilt(e);
      }
      if (chunk.done) break;
      const value = chunk.value;
      if (value.length > size - at) throw spoilt(new Error('longer than their trailer says'));
      at += value.length;
      for (let from = 0; from < value.length; from += k_piece) {
        const piece = value.subarray(from, Math.min(value.length, from + k_piece));
        const t = performance.now();
        M.HEAPU8.set(piece, buffer);
        quiet(M._tx_feed(which, piece.length));
        window.tarvelTiming.reading = (window.tarvelTiming.reading || 0) + performance.now() - t;
        window.tarvelTiming.pieces = (window.tarvelTiming.pieces || 0) + 1;
      }
    }
    if (at !== size) throw spoilt(new Error('shorter than their trailer says'));
    quiet(M._tx_end(which));
  }
  function start() {
    const timing = { script: performance.now() };
    window.tarvelTiming = timing;
    const t0 = performance.now();
    const block = $('tarvel-tables');
    const data = JSON.parse(block.textContent);
    block.textContent = '';
    timing.json = performance.now();
    tableName = shown(data.title);  // the file name's UTF-8
    $('title').textContent = tableName;
    if (typeof data.view === 'string') startView = data.view;
    TarvelExplorer().then(async (module) => {
      M = module;
      timing.module = performance.now();
      const vocabulary = call(M._tx_vocabulary);
      for (const o of vocabulary.options)
        (o.repeated ? k_repeated : o.value ? k_valued : k_flags).push(o.name);
      k_figure_options = vocabulary.options.filter((o) => o.figures).map((o) => o.name);
      R = Object.fromEntries(vocabulary.reasons.map((r) => [r.name, r.bit]));
      await feed(data.result, 0, () => data.detail !== null ? 1 : 0, data.title);
      timing.result = performance.now();
      if (data.detail !== null) await feed(data.detail, 1);
      timing.detail = performance.now();
      data.result = data.detail = null;
      tables = call(M._tx_open);
      timing.open = performance.now();
      if (tables.error) throw new Error(shown(tables.error));
      if (tables.tracks.length === 0) {
        status('The table holds no pairs.', 'empty');
        return;
      }
      const select = $('track');
      tables.tracks.forEach((t, i) => {
        const o = document.createElement('option');
        o.value = String(i);
        o.textContent = t.name;
        select.appendChild(o);
      });
      readFragment();
      showControls();
      wire();
      $('main').hidden = false;
      loadTrack();
      timing.track = performance.now();
      fit();
      update();
      showDropped();
      timing.shown = performance.now();
      const ms = performance.now() - t0;
      window.tarvelLoaded = { ms: ms };
      status(count(tables.rows, 'pair') + ' of ' + count(tables.tracks.length, 'track') + ' read from ' + tableName +
             (data.detail !== null ? ' and its detail table' : '') + ', shown in ' + (ms / 1000).toFixed(1) + ' s', 'ready');
    }).catch((e) => {
      $('main').hidden = true;
      status('The page cannot show this table: ' + String(e && e.message ? e.message : e).trim(), 'error');
      window.tarvelLoaded = { error: String(e) };
    });
  }
  start();
})();
