// The page explorer's script: loads the tables into the module (TarvelExplorer, the
// core's code compiled to WebAssembly), draws a track's baseline-time chart and lets the
// network be chosen with Tarvel_network's conditions; the view lives in the URL fragment.
// Every text of the tables is put into the page as text (textContent, canvas text),
// never as markup. Texts cross into and out of the module byte for byte: a byte is one
// character of code 0 to 255.
'use strict';
(function () {
  // Conditions: the fragment's names are Tarvel_network's option names.
  const k_valued = ['max-days', 'max-bperp', 'max-ratio', 'min-coherence', 'nearest', 'bridges', 'coherence-model',
                    'sequential', 'star', 'hierarchy', 'exclude-scenes', 'exclude-pairs', 'include-pairs'];
  // Options without a value (checkboxes), named in the fragment as name=1.
  const k_flags = ['connect', 'delaunay', 'spanning-tree'];
  const k_figure_options = ['max-ratio', 'min-coherence', 'coherence-model'];
  // Pair figures per pair, as the module gives them (explorer_api.cpp, pair_figure).
  const F = { master: 0, slave: 1, days: 2, bperp: 3, no: 4, rows: 5, hoa: 6, ratio: 7, coherence: 8, critical: 9 };
  // Reasons (bits) as Tarvel_network names them (core/tarvel/network/selection.h).
  const R = { limits: 1, nearest: 2, bridge: 4, joining: 8, hand: 16, sequential: 32, star: 64, delaunay: 128,
              tree: 256, hierarchy: 512, list: 1024 };
  // Not-chosen pairs are drawn faint up to this many; beyond, only the chosen ones, and of
  // those the first k_draw_max in table order (the list and the export hold them all).
  const k_faint_max = 5000;
  const k_draw_max = 15000;
  // Lines stroked together.
  const k_batch = 256;
  // The pair list holds every chosen pair; of them, the rows in sight (rows of k_row_px,
  // k_list_rows at a time) are made, anew as the list scrolls.
  const k_row_px = 20;
  const k_list_rows = 60;
  const k_palette = ['#1f77b4', '#d62728', '#2ca02c', '#9467bd', '#8c564b', '#e377c2', '#17becf', '#bcbd22', '#ff7f0e', '#7f7f7f'];

  const $ = (id) => document.getElementById(id);
  const status = (text, state) => { $('status').textContent = text; $('status').dataset.state = state; };

  let M = null;             // the module
  let tables = null;        // what tx_open answered
  let track = null;         // what tx_track answered, plus figures
  let net = null;           // the last choice: reasons, component, counts
  const view = { track: 0, ref: '', values: {}, seasons: '', flags: new Set(), added: new Set(), removed: new Set() };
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
  function answerOf(ptr) {
    const text = textOfBytes(M.HEAPU8.subarray(ptr, ptr + M._tx_text_size()));
    return JSON.parse(text);
  }
  // Calls a function of the module with string arguments (NUL-ended bytes).
  function call(fn, ...args) {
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
      return answerOf(fn.apply(null, values));
    } finally {
      ptrs.forEach((p) => M._free(p));
    }
  }

  // ---- Pairs named by their scenes ----
  const pairKey = (a, b) => (a < b ? a + '\n' + b : b + '\n' + a);
  const keyOfPair = (k) => pairKey(track.scenes[track.figures[k * track.nf + F.master]].id,
                                   track.scenes[track.figures[k * track.nf + F.slave]].id);

  // Tarvel_network's arguments for the conditions, one per line.
  function argumentsOf() {
    const args = [];
    for (const name of k_valued) {
      const v = (view.values[name] || '').trim();
      if (v === '' || (!tables.figures && k_figure_options.includes(name))) continue;
      args.push('--' + name, v);
    }
    for (const w of view.seasons.split(',').map((s) => s.trim()).filter((s) => s !== '')) args.push('--season', w);
    for (const name of k_flags) if (view.flags.has(name)) args.push('--' + name);
    return args;
  }
  function editsOf() {
    const lines = [];
    for (const k of view.added) lines.push('+', ...k.split('\n'));
    for (const k of view.removed) lines.push('-', ...k.split('\n'));
    return lines.join('\n');
  }

  // ---- The URL fragment ----
  function readFragment() {
    const h = location.hash.replace(/^#/, '') || startView;
    const parts = h === '' ? [] : h.split('&');
    const seasons = [];
    let trackName = null;
    for (const part of parts) {
      const at = part.indexOf('=');
      const name = decodeURIComponent(at < 0 ? part : part.slice(0, at));
      let value = '';
      try { value = at < 0 ? '' : decodeURIComponent(part.slice(at + 1)); } catch (e) { continue; }
      if (name === 'track') trackName = value;
      else if (name === 'ref') view.ref = value;
      else if (name === 'season') seasons.push(value);
      else if (k_flags.includes(name)) { if (value !== '0') view.flags.add(name); }
      else if (k_valued.includes(name)) view.values[name] = value;
      else if (name === 'add' || name === 'remove') {
        const ids = value.split(',');
        if (ids.length === 2) (name === 'add' ? view.added : view.removed).add(pairKey(ids[0], ids[1]));
      }
    }
    view.seasons = seasons.join(', ');
    if (trackName !== null) {
      const i = tables.tracks.findIndex((t) => t.name === trackName);
      if (i >= 0) view.track = i;
    }
  }
  function writeFragment() {
    const enc = encodeURIComponent;
    const parts = ['track=' + enc(tables.tracks[view.track].name)];
    if (view.ref !== '') parts.push('ref=' + enc(view.ref));
    for (const name of k_valued) if ((view.values[name] || '').trim() !== '') parts.push(name + '=' + enc(view.values[name].trim()));
    for (const w of view.seasons.split(',').map((s) => s.trim()).filter((s) => s !== '')) parts.push('season=' + enc(w));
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
    if (a.error) throw new Error(a.error);
    const nf = M._tx_pair_figure_count();
    const count = tables.tracks[view.track].pairs;
    const p = M._tx_pair_figures() / 8;
    a.nf = nf;
    a.figures = M.HEAPF64.slice(p, p + count * nf);
    a.count = count;
    const crit = [];
    for (let k = 0; k < count; ++k) {
      const c = a.figures[k * nf + F.critical];
      if (!Number.isNaN(c)) crit.push(c);
    }
    crit.sort((x, y) => x - y);
    a.critical = crit.length ? crit[crit.length >> 1] : null;
    view.ref = a.scenes[a.reference].id;
    track = a;
    chosenScene = -1;
    $('scene-panel').hidden = true;
  }

  function choose() {
    const t0 = performance.now();
    const a = call(M._tx_choose, view.track, argumentsOf().join('\n'), editsOf());
    if (a.error) {
      $('problem').textContent = a.error.trim();
      return false;
    }
    $('problem').textContent = '';
    const r = M._tx_reasons();
    a.reasons = M.HEAPU32.slice(r / 4, r / 4 + track.count);
    const c = M._tx_components() / 4;
    a.component = M.HEAP32.slice(c, c + track.scenes.length);
    if (a.remodelled) {  // the coherence is modelled anew
      const p = M._tx_pair_figures() / 8;
      track.figures = M.HEAPF64.slice(p, p + track.count * track.nf);
    }
    a.ms = performance.now() - t0;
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

  function dateOfDay(d) { return new Date(d * 86400000).toISOString().slice(0, 10); }

  // The state of pair k: 'removed', 'hand', 'joining', 'chosen' or '' (not chosen).
  function pairState(k) {
    const r = net.reasons[k];
    if (r === 0) return view.removed.size && view.removed.has(keyOfPair(k)) ? 'removed' : '';
    if (r & R.hand && (r & ~R.hand) === 0) return 'hand';
    if (r & R.joining) return 'joining';
    return 'chosen';
  }

  function draw() {
    dims = size();
    const { w, h } = dims;
    ctx.clearRect(0, 0, w, h);
    ctx.save();
    ctx.beginPath();
    ctx.rect(margin.left, margin.top, w - margin.left - margin.right, h - margin.top - margin.bottom);
    ctx.clip();
    // The critical-baseline band around the reference.
    if (track.critical !== null) {
      ctx.fillStyle = '#f3e6c4';
      const top = sy(track.critical), bottom = sy(-track.critical);
      ctx.fillRect(margin.left, top, w - margin.left - margin.right, bottom - top);
    }
    const fig = track.figures, nf = track.nf, scenes = track.scenes;
    const px = new Float64Array(scenes.length), py = new Float64Array(scenes.length);
    for (let i = 0; i < scenes.length; ++i) { px[i] = sx(scenes[i].day); py[i] = sy(scenes[i].bperp); }
    // Pairs by state, each state's lines stroked in batches (one path of a great many
    // crossing lines is slow to fill); chosen pairs beyond k_draw_max are not drawn.
    const styles = {
      faint: ['rgba(150,150,150,0.35)', 1, []], chosen: ['rgba(47,109,181,0.8)', 1.2, []],
      joining: ['#e07b00', 2, []], hand: ['#1b9e3a', 2.5, []], removed: ['#d0021b', 2, [5, 4]],
    };
    const lines = { faint: [], chosen: [], joining: [], hand: [], removed: [] };
    const drawFaint = track.count - net.chosen <= k_faint_max;
    let drawn = 0, undrawn = 0;
    for (let k = 0; k < track.count; ++k) {
      const a = fig[k * nf + F.master], b = fig[k * nf + F.slave];
      if (!scenes[a].placed || !scenes[b].placed) continue;
      const r = net.reasons[k];
      let list;
      if (r === 0) {
        if (view.removed.size && view.removed.has(keyOfPair(k))) list = lines.removed;
        else if (drawFaint) list = lines.faint;
        else continue;
      } else if (r & R.joining) list = lines.joining;
      else if ((r & ~R.hand) === 0) list = lines.hand;
      else if (drawn < k_draw_max) { list = lines.chosen; ++drawn; }
      else { ++undrawn; continue; }
      list.push(a, b);
    }
    net.undrawn = undrawn;
    for (const name of ['faint', 'chosen', 'joining', 'hand', 'removed']) {
      const [colour, width, dash] = styles[name], ends = lines[name];
      ctx.strokeStyle = colour; ctx.lineWidth = width; ctx.setLineDash(dash);
      for (let i = 0; i < ends.length; i += 2 * k_batch) {
        ctx.beginPath();
        for (let j = i; j < Math.min(ends.length, i + 2 * k_batch); j += 2) {
          ctx.moveTo(px[ends[j]], py[ends[j]]);
          ctx.lineTo(px[ends[j + 1]], py[ends[j + 1]]);
        }
        ctx.stroke();
      }
    }
    ctx.setLineDash([]);
    // Scenes, coloured by component (grey: in no chosen pair).
    const inPair = new Uint8Array(scenes.length);
    for (let k = 0; k < track.count; ++k)
      if (net.reasons[k]) { inPair[fig[k * nf + F.master]] = 1; inPair[fig[k * nf + F.slave]] = 1; }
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
  }

  function niceStep(span, count) {
    const raw = span / count, p = Math.pow(10, Math.floor(Math.log10(raw)));
    for (const m of [1, 2, 5, 10]) if (raw <= m * p) return m * p;
    return 10 * p;
  }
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
    const xs = niceStep(box.x1 - box.x0, 6);
    ctx.textAlign = 'center'; ctx.textBaseline = 'top';
    for (let x = Math.ceil(box.x0 / xs) * xs; x <= box.x1; x += xs) {
      const p = sx(x);
      ctx.beginPath(); ctx.moveTo(p, h - margin.bottom); ctx.lineTo(p, h - margin.bottom + 4); ctx.stroke();
      ctx.fillText(dateOfDay(x), p, h - margin.bottom + 6);
    }
    ctx.save();
    ctx.translate(14, (margin.top + h - margin.bottom) / 2); ctx.rotate(-Math.PI / 2);
    ctx.textAlign = 'center'; ctx.textBaseline = 'top';
    ctx.fillText('Perpendicular baseline to ' + track.scenes[track.reference].id + ' (m)', 0, -6);
    ctx.restore();
  }

  // ---- The pair list and the summary ----
  const fixed = (v, d) => (Number.isNaN(v) ? '' : v.toFixed(d));
  function reasonText(r) {
    return Object.entries(R).filter(([, b]) => r & b).map(([n]) => n).join(';');
  }
  function pairDates(k) {
    const a = track.scenes[track.figures[k * track.nf + F.master]], b = track.scenes[track.figures[k * track.nf + F.slave]];
    return a.day <= b.day ? [a, b] : [b, a];
  }
  let listed = [];  // the pairs of the list, in table order
  function list() {
    listed = [];
    for (let k = 0; k < track.count; ++k) if (pairState(k) !== '') listed.push(k);
    $('pair-count').textContent = '(' + listed.length + ')';
    showList();
  }
  function spacer(px) {
    const tr = document.createElement('tr');
    tr.className = 'spacer';
    const td = document.createElement('td');
    td.colSpan = 6;
    td.style.height = px + 'px';
    tr.appendChild(td);
    return tr;
  }
  function showList() {
    const body = $('pair-table').tBodies[0];
    const first = Math.min(Math.max(0, Math.floor($('pair-scroll').scrollTop / k_row_px) - 10),
                           Math.max(0, listed.length - k_list_rows));
    const last = Math.min(listed.length, first + k_list_rows);
    const rows = [];
    if (first > 0) rows.push(spacer(first * k_row_px));
    for (let i = first; i < last; ++i) {
      const k = listed[i], st = pairState(k);
      const [a, b] = pairDates(k);
      const tr = document.createElement('tr');
      tr.className = st;
      tr.dataset.pair = String(k);
      const cells = [a.date + ' ' + a.id, b.date + ' ' + b.id, String(track.figures[k * track.nf + F.days]),
                     fixed(track.figures[k * track.nf + F.bperp], 2), st === 'removed' ? 'removed' : reasonText(net.reasons[k])];
      for (const c of cells) { const td = document.createElement('td'); td.textContent = c; td.title = c; tr.appendChild(td); }
      const td = document.createElement('td');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = st === 'removed' ? 'restore' : 'remove';
      button.className = 'toggle';
      td.appendChild(button);
      tr.appendChild(td);
      rows.push(tr);
    }
    if (last < listed.length) rows.push(spacer((listed.length - last) * k_row_px));
    body.replaceChildren(...rows);
  }
  function summary() {
    const t = tables.tracks[view.track];
    let text = net.chosen + ' of ' + net.pairs + ' pairs chosen, ' + net.components + ' components';
    if (net.joined) text += ', ' + net.joined + ' added to join ' + net.components_before;
    if (net.undrawn) text += '; ' + net.undrawn + ' of them not drawn (the first ' + k_draw_max + ' in table order are)';
    if (track.unplaced) text += '; ' + track.unplaced + ' scenes not joined to the reference are not drawn';
    text += ' — ' + t.scenes + ' scenes, chosen in ' + net.ms.toFixed(1) + ' ms';
    $('summary').textContent = text;
    const args = argumentsOf();
    if (tables.figures) args.push('--detail', 'DETAIL');
    $('command').textContent = 'Tarvel_network ' + args.map((a) => (/^[\w.,:+\/-]+$/.test(a) ? a : "'" + a.replace(/'/g, "'\\''") + "'")).join(' ') +
      (view.added.size || view.removed.size ? '  (and ' + (view.added.size + view.removed.size) + ' hand edits)' : '');
  }

  // A change of conditions or edits: choose anew, redraw, keep the view in the URL.
  function update() {
    const ok = choose();
    if (ok) { draw(); list(); summary(); }
    writeFragment();
    window.tarvelLastChange = { ok: ok, ms: net ? net.ms : null };
    return ok;
  }
  function changeTrack() {
    loadTrack();
    fit();
    update();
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
    const fig = track.figures, nf = track.nf, scenes = track.scenes;
    const px = scenes.map((s) => sx(s.day)), py = scenes.map((s) => sy(s.bperp));
    const drawFaint = track.count - net.chosen <= k_faint_max;
    let best = -1, bestD = radius * radius;
    for (let k = 0; k < track.count; ++k) {
      if (!net.reasons[k] && !drawFaint && !(view.removed.size && view.removed.has(keyOfPair(k)))) continue;
      const a = fig[k * nf + F.master], b = fig[k * nf + F.slave];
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
    return s.id + ' ' + s.date + (i === track.reference ? ', reference' : ', ' + (s.bperp >= 0 ? '+' : '') + s.bperp.toFixed(2) + ' m');
  }
  function pairText(k) {
    const f = (n) => track.figures[k * track.nf + n];
    const [a, b] = pairDates(k);
    let text = a.id + ' ' + a.date + ' – ' + b.id + ' ' + b.date + '\n' + f(F.days) + ' days, Bperp ' + fixed(f(F.bperp), 2) + ' m (row ' + f(F.no) + ')';
    if (!Number.isNaN(f(F.ratio)))
      text += '\nheight of ambiguity ' + (Number.isNaN(f(F.hoa)) ? '–' : fixed(f(F.hoa), 2) + ' m') + ', Bperp/Bc ' +
              fixed(f(F.ratio), 4) + ', modelled coherence ' + fixed(f(F.coherence), 2);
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
    canvas.addEventListener('click', (ev) => {
      if (moved) return;
      const p = pointer(ev);
      const s = nearestScene(p.x, p.y, 8);
      if (s >= 0) return pickScene(s);
      const k = nearestPair(p.x, p.y, 5);
      if (k >= 0) togglePair(k);
    });
    canvas.addEventListener('wheel', (ev) => {
      ev.preventDefault();
      const p = pointer(ev), f = ev.deltaY > 0 ? 1.25 : 0.8;
      const x = ix(p.x), y = iy(p.y);
      box = { x0: x - (x - box.x0) * f, x1: x + (box.x1 - x) * f, y0: y - (y - box.y0) * f, y1: y + (box.y1 - y) * f };
      draw();
    }, { passive: false });
    window.addEventListener('resize', () => draw());
    $('fit').addEventListener('click', () => { fit(); draw(); });
    $('set-reference').addEventListener('click', () => { if (chosenScene >= 0) setReference(track.scenes[chosenScene].id); });
    $('clear-edits').addEventListener('click', () => { view.added.clear(); view.removed.clear(); update(); });
    $('track').addEventListener('change', () => {
      view.track = Number($('track').value);
      view.ref = '';
      changeTrack();
    });
    for (const name of k_valued)
      $(name).addEventListener('input', () => { view.values[name] = $(name).value; update(); });
    $('season').addEventListener('input', () => { view.seasons = $('season').value; update(); });
    for (const name of k_flags)
      $(name).addEventListener('change', () => { if ($(name).checked) view.flags.add(name); else view.flags.delete(name); update(); });
    let listPending = false;
    $('pair-scroll').addEventListener('scroll', () => {
      if (listPending) return;
      listPending = true;
      requestAnimationFrame(() => { listPending = false; showList(); });
    });
    $('pair-table').addEventListener('click', (ev) => {
      const button = ev.target.closest('button.toggle');
      if (button) togglePair(Number(button.closest('tr').dataset.pair));
    });
    $('download-csv').addEventListener('click', () => download('network.csv', tarvelNetworkCsv()));
    $('download-dates').addEventListener('click', () => {
      const name = tables.tracks[view.track].name;
      download(name + '_network.txt', tarvelNetworkDates(name));
    });
    window.addEventListener('hashchange', () => {
      const before = view.track, ref = view.ref;
      Object.assign(view, { values: {}, seasons: '', flags: new Set(), added: new Set(), removed: new Set(), ref: '' });
      readFragment();
      showControls();
      if (view.track !== before || view.ref !== ref) changeTrack(); else update();
    });
  }
  function showControls() {
    for (const name of k_valued) $(name).value = view.values[name] || '';
    $('season').value = view.seasons;
    for (const name of k_flags) $(name).checked = view.flags.has(name);
    $('track').value = String(view.track);
    for (const el of document.querySelectorAll('[data-figures]')) {
      el.disabled = !tables.figures;
      if (!tables.figures) el.title = 'needs the detail table (Tarvel_plot --detail)';
    }
  }
  function download(name, text) {
    const url = URL.createObjectURL(new Blob([bytesOfText(text)], { type: 'text/plain' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // ---- For scripts ----
  function exported() {
    const a = call(M._tx_export, argumentsOf().join('\n'), editsOf());
    if (a.error) throw new Error(a.error.trim());
    return a;
  }
  // The chosen network of the whole table as Tarvel_network writes network.csv for the
  // page's conditions (and, with hand edits, with those pairs added or removed).
  function tarvelNetworkCsv() { return exported().csv; }
  // The date list <track>_network.txt of a track (by default the one shown).
  function tarvelNetworkDates(name) {
    return exported().lists[name === undefined ? tables.tracks[view.track].name : name];
  }
  window.tarvelNetworkCsv = tarvelNetworkCsv;
  window.tarvelNetworkDates = tarvelNetworkDates;
  // The view as data: the track, the reference, the scenes with their baseline to it
  // and the pairs shown with their state; and where on the page a scene is drawn.
  window.tarvelView = function () {
    const pairs = [];
    for (let k = 0; k < track.count; ++k) {
      const st = pairState(k);
      if (st !== '') pairs.push({ scenes: keyOfPair(k).split('\n'), state: st, reason: reasonText(net.reasons[k]) });
    }
    return {
      track: tables.tracks[view.track].name, reference: track.scenes[track.reference].id,
      scenes: track.scenes.map((s) => ({ id: s.id, date: s.date, placed: s.placed, bperp: s.bperp })),
      pairs: pairs, chosen: net.chosen, components: net.components, problem: $('problem').textContent,
    };
  };
  window.tarvelScenePoint = function (id) {
    const s = track.scenes.find((x) => x.id === id);
    if (!s || !s.placed) return null;
    const r = canvas.getBoundingClientRect();
    return { x: r.left + sx(s.day), y: r.top + sy(s.bperp) };
  };

  // ---- Start ----
  // A table of the page block: the base64 text of its gzip bytes, unpacked by the
  // browser (a data: URL read by fetch, which the policy allows and which sends nothing
  // anywhere; DecompressionStream) into an array of the size the gzip trailer gives.
  // A block cut or spoilt fails here, and the page says so.
  async function unpack(text) {
    try {
      return await unpackBytes(text);
    } catch (e) {
      throw new Error('the page\'s tables are cut or spoilt (' + String(e && e.message ? e.message : e) + ')');
    }
  }
  async function unpackBytes(text) {
    const packed = new Uint8Array(await (await fetch('data:application/gzip;base64,' + text)).arrayBuffer());
    if (packed.length < 18) throw new Error('too short');
    const n = packed.length, size = (packed[n - 4] | packed[n - 3] << 8 | packed[n - 2] << 16 | packed[n - 1] << 24) >>> 0;
    // Deflate packs at most 1032 bytes into one: a larger size is a spoilt trailer.
    if (size > packed.length * 1032) throw new Error('a trailer that cannot be');
    const out = new Uint8Array(size);
    const reader = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip')).getReader();
    let at = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (value.length > size - at) throw new Error('longer than their trailer says');
      out.set(value, at);
      at += value.length;
    }
    if (at !== size) throw new Error('shorter than their trailer says');
    return out;
  }
  function start() {
    const timing = { script: performance.now() };
    window.tarvelTiming = timing;
    const t0 = performance.now();
    const block = $('tarvel-tables');
    const data = JSON.parse(block.textContent);
    block.textContent = '';
    timing.json = performance.now();
    $('title').textContent = new TextDecoder().decode(bytesOfText(data.title));  // the file name's UTF-8
    if (typeof data.view === 'string') startView = data.view;
    // The tables and the module at once: the tables unpacked by the browser itself, the
    // module compiled meanwhile.
    Promise.all([unpack(data.result), data.detail === null ? null : unpack(data.detail), TarvelExplorer()])
    .then(([result, detail, module]) => {
      M = module;
      timing.files = performance.now();
      M.FS.mkdir('/tables');
      M.FS.writeFile('/tables/result.txt', result);
      if (detail !== null) M.FS.writeFile('/tables/detail.txt', detail);
      result = detail = null;
      tables = call(M._tx_open, data.detail !== null ? 1 : 0);
      timing.open = performance.now();
      if (tables.error) throw new Error(tables.error);
      if (tables.tracks.length === 0) {
        status('The table holds no pairs.', 'empty');
        return;
      }
      const select = $('track');
      tables.tracks.forEach((t, i) => {
        const o = document.createElement('option');
        o.value = String(i);
        o.textContent = t.name + ' (' + t.scenes + ' scenes, ' + t.pairs + ' pairs)';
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
      timing.shown = performance.now();
      const ms = performance.now() - t0;
      window.tarvelLoaded = { ms: ms };
      status(tables.rows + ' pairs of ' + tables.tracks.length + ' tracks read from ' + data.title + (data.detail !== null ? ' and its detail table' : '') +
             ', shown in ' + (ms / 1000).toFixed(1) + ' s', 'ready');
    }).catch((e) => {
      $('main').hidden = true;
      status('The page cannot show this table: ' + String(e && e.message ? e.message : e).trim(), 'error');
      window.tarvelLoaded = { error: String(e) };
    });
  }
  start();
})();
