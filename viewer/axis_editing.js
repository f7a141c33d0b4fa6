// Axis mode in the viewer page: the sprite moved against its axis by
// dragging or by keys, over the onion skin of a reference frame; undo and
// redo; the changed sprites marked and listed; "Align to reference" for one
// frame or the animation's frames (axis_alignment.js).
//
// An edited axis is kept in the sprite's own entry (axisX, axisY), its
// stored one in storedAxisX, storedAxisY, so browsing, the animation and
// the saved files all see the edited axes at once.
'use strict';

(function () {
  const viewer = globalThis.celbindViewer;
  const A = globalThis.CelbindAlignment;
  const $ = (id) => document.getElementById(id);
  // Room around the sprite and its reference in the axis view, in sprite
  // pixels, so a drag has space to go.
  const MARGIN = 16;
  // Beyond this many pixels a frame is not aligned: the search would hold
  // the page for seconds (see bench/align_bench.sh for the cost by size).
  const ALIGN_MAX_PIXELS = 1024 * 1024;
  const BROWSING_KEYS = 'keys: browsing (arrows: sprites and groups; A: axis mode)';
  const AXIS_KEYS = 'keys: axis mode (arrows move the sprite 1 pixel, Shift+arrows 10; [ and ]: previous and next ' +
    'sprite; Ctrl+Z undo, Ctrl+Y redo; A or Esc: back to browsing)';

  const edit = {
    on: false,
    // Axis mode asked for while the start of the archive was shown: it
    // opens with the whole archive, as edits made on the start would be lost.
    asked: false,
    undo: [], // each entry: [{ number, from: [x, y], to: [x, y] }]
    redo: [],
    proposal: null, // [{ number, axisX, axisY, and matched, matchedBefore (one frame) or fit, fitBefore }]
    proposalKind: 'one', // 'one': the sprite against its reference; 'animation': every frame
    playingProposal: false, // the animation was started to show the proposal
    drag: null,
    view: null, // where the axis view's world sits: { left, top, zoom }
  };

  const archive = () => viewer.state.archive;
  const current = () => archive().sprites[viewer.state.current];

  function storedAxis(s) {
    return s.storedAxisX === undefined ? [s.axisX, s.axisY] : [s.storedAxisX, s.storedAxisY];
  }

  function setAxis(s, x, y) {
    if (s.storedAxisX === undefined) {
      s.storedAxisX = s.axisX;
      s.storedAxisY = s.axisY;
    }
    s.axisX = x;
    s.axisY = y;
    s.axisEdited = x !== s.storedAxisX || y !== s.storedAxisY;
    const cell = viewer.state.cells.get(s.number);
    if (cell) cell.classList.toggle('edited', s.axisEdited);
  }

  // Subheader axes are signed 16-bit numbers.
  const clamp = (v) => Math.max(-32768, Math.min(32767, v));

  // Applies one step of changes and records it for undo.
  function change(changes) {
    const real = changes.filter((c) => c.from[0] !== c.to[0] || c.from[1] !== c.to[1]);
    if (!real.length) return;
    for (const c of real) setAxis(archive().sprites[c.number], c.to[0], c.to[1]);
    edit.undo.push(real);
    edit.redo = [];
    refresh();
    changed();
  }

  // For the page celbind-studio serves, which writes the axes into the folder.
  function changed() {
    document.dispatchEvent(new Event('celbind:axes-changed'));
  }

  function moveCurrentAxis(dx, dy) {
    const s = current();
    change([{ number: s.number, from: [s.axisX, s.axisY], to: [clamp(s.axisX + dx), clamp(s.axisY + dy)] }]);
  }

  function undo() {
    const step = edit.undo.pop();
    if (!step) return;
    for (const c of step) setAxis(archive().sprites[c.number], c.from[0], c.from[1]);
    edit.redo.push(step);
    refresh();
    changed();
  }

  function redo() {
    const step = edit.redo.pop();
    if (!step) return;
    for (const c of step) setAxis(archive().sprites[c.number], c.to[0], c.to[1]);
    edit.undo.push(step);
    refresh();
    changed();
  }

  function reset(sprites) {
    change(sprites.filter((s) => s.axisEdited).map((s) => ({ number: s.number, from: [s.axisX, s.axisY], to: storedAxis(s) })));
  }

  // ---- The reference ------------------------------------------------------

  function groupFrames(s) {
    return archive().groups.find((g) => g.group === s.group).sprites;
  }

  // The reference sprite's number for `s`, or -1 (with why in `reason`).
  function referenceOf(s) {
    const how = $('axis-ref').value;
    if (how === 'none') return -1;
    if (how === 'number') {
      const n = Number($('axis-ref-number').value);
      return archive().sprites[n] && n !== s.number ? n : -1;
    }
    const frames = groupFrames(s);
    const at = frames.indexOf(s.number);
    const n = how === 'first' ? frames[0] : frames[at - 1];
    return n === undefined || n === s.number ? -1 : n;
  }

  // A decoded sprite as axis_alignment.js takes it, drawn in the palette in use.
  function alignable(number) {
    const s = archive().sprites[number];
    const image = viewer.decoded(number);
    if (image.problem) return null;
    const canvas = viewer.spriteCanvas(image);
    const rgba = canvas.getContext('2d').getImageData(0, 0, image.width, image.height).data;
    return { width: image.width, height: image.height, rgba, axisX: s.axisX, axisY: s.axisY };
  }

  // ---- Drawing ------------------------------------------------------------

  // A tinted copy: the sprite's own canvas is kept by the page for drawing
  // it again, and must not take the tint.
  function tinted(image, colour) {
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(viewer.spriteCanvas(image), 0, 0);
    ctx.globalCompositeOperation = 'source-atop';
    ctx.fillStyle = colour;
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    return canvas;
  }

  // The world's box (axis at 0, 0) holding the sprite and its reference.
  function worldBox(s, image, ref, refImage, landing) {
    let left = -s.axisX, top = -s.axisY, right = image.width - s.axisX, bottom = image.height - s.axisY;
    const include = (x, y, w, h) => {
      left = Math.min(left, -x);
      top = Math.min(top, -y);
      right = Math.max(right, w - x);
      bottom = Math.max(bottom, h - y);
    };
    if (refImage) include(ref.axisX, ref.axisY, refImage.width, refImage.height);
    if (landing) include(landing.axisX, landing.axisY, image.width, image.height);
    return { left: left - MARGIN, top: top - MARGIN, right: right + MARGIN, bottom: bottom + MARGIN };
  }

  function drawAxisView() {
    const canvas = $('axis-canvas');
    const s = current();
    const image = viewer.decoded(s.number);
    if (image.problem) {
      canvas.width = canvas.height = 1;
      $('axis-ref-text').textContent = 'this sprite cannot be drawn: ' + image.problem;
      return;
    }
    const refNumber = referenceOf(s);
    const ref = refNumber >= 0 ? archive().sprites[refNumber] : null;
    const refImage = ref ? viewer.decoded(refNumber) : null;
    const shownRef = refImage && !refImage.problem ? refImage : null;
    // A drag keeps the view where it began, so the sprite follows the pointer.
    const landing = edit.proposal && edit.proposal.find((p) => p.number === s.number);
    const box = edit.drag ? edit.view.box : worldBox(s, image, ref, shownRef, landing);
    const z = viewer.fittingZoom(box.right - box.left, box.bottom - box.top);
    edit.view = { box, zoom: z };
    canvas.width = (box.right - box.left) * z;
    canvas.height = (box.bottom - box.top) * z;
    canvas.dataset.zoom = z;
    canvas.dataset.originX = -box.left * z;
    canvas.dataset.originY = -box.top * z;
    const ctx = canvas.getContext('2d');
    ctx.imageSmoothingEnabled = false;
    ctx.clearRect(0, 0, canvas.width, canvas.height);
    if (shownRef) {
      ctx.globalAlpha = Number($('axis-opacity').value) / 100;
      ctx.drawImage(tinted(shownRef, $('axis-tint').value), (-ref.axisX - box.left) * z, (-ref.axisY - box.top) * z,
        shownRef.width * z, shownRef.height * z);
      ctx.globalAlpha = 1;
    }
    ctx.drawImage(viewer.spriteCanvas(image), (-s.axisX - box.left) * z, (-s.axisY - box.top) * z, image.width * z, image.height * z);
    cross(ctx, -box.left * z + Math.floor(z / 2), -box.top * z + Math.floor(z / 2), 'rgba(220, 20, 60, 0.9)');
    const proposed = edit.proposal && edit.proposal.find((p) => p.number === s.number);
    canvas.dataset.landing = '';
    if (proposed && (proposed.axisX !== s.axisX || proposed.axisY !== s.axisY)) {
      // Where the sprite would land: drawn there, outlined, and where its
      // axis would go against the sprite as it is now.
      const x = (-proposed.axisX - box.left) * z, y = (-proposed.axisY - box.top) * z;
      ctx.globalAlpha = 0.6;
      ctx.drawImage(viewer.spriteCanvas(image), x, y, image.width * z, image.height * z);
      ctx.globalAlpha = 1;
      ctx.strokeStyle = 'rgba(20, 90, 230, 0.95)';
      ctx.setLineDash([4, 3]);
      ctx.strokeRect(x + 0.5, y + 0.5, image.width * z - 1, image.height * z - 1);
      ctx.setLineDash([]);
      canvas.dataset.landing = x + ',' + y;
      cross(ctx, (proposed.axisX - s.axisX - box.left) * z + Math.floor(z / 2),
        (proposed.axisY - s.axisY - box.top) * z + Math.floor(z / 2), 'rgba(20, 90, 230, 0.95)');
    }
    $('axis-ref-text').textContent = ref
      ? 'reference: sprite ' + ref.number + ' (' + ref.group + ',' + ref.image + ')' + (shownRef ? '' : ', which cannot be drawn')
      : 'no reference for this sprite';
  }

  function cross(ctx, x, y, colour) {
    ctx.fillStyle = colour;
    ctx.fillRect(x - 9, y, 19, 1);
    ctx.fillRect(x, y - 9, 1, 19);
  }

  function listChanges() {
    const list = $('axis-changes');
    list.replaceChildren();
    const changed = archive() ? archive().sprites.filter((s) => s.axisEdited) : [];
    for (const s of changed) {
      const item = document.createElement('li');
      const [x, y] = storedAxis(s);
      const text = document.createElement('button');
      text.type = 'button';
      text.className = 'link-like';
      text.textContent = 'sprite ' + s.number + ' (' + s.group + ',' + s.image + '): ' + x + ',' + y + ' -> ' + s.axisX + ',' + s.axisY;
      text.addEventListener('click', () => viewer.select(s.number));
      const undoOne = document.createElement('button');
      undoOne.type = 'button';
      undoOne.textContent = 'reset';
      undoOne.addEventListener('click', () => reset([s]));
      item.append(text, ' ', undoOne);
      list.append(item);
    }
    $('axis-summary').textContent = changed.length === 0 ? 'no axis changed'
      : changed.length + (changed.length === 1 ? ' sprite has' : ' sprites have') + ' a new axis';
    $('axis-undo').disabled = edit.undo.length === 0;
    $('axis-redo').disabled = edit.redo.length === 0;
  }

  // After any change: the numbers, the sprite's view, the animation (which
  // plays the new axes at once), the axis view and the list.
  function refresh() {
    if (!archive() || viewer.state.current < 0) return;
    viewer.redrawAll(); // draws the sprite, which draws the axis view
    viewer.prepareAnimation();
    listChanges();
  }

  function onDrawn() {
    if (edit.on) drawAxisView();
    showProposal();
  }

  // ---- Alignment ----------------------------------------------------------
  //
  // A proposal is shown before it is taken: the animation plays with the
  // proposed axes, and the axis view draws the sprite where it would land
  // (outlined in blue, its axis the blue crosshair).

  function tooLargeText(count) {
    return count + (count === 1 ? ' frame was' : ' frames were') + ' not aligned: more than a million pixels';
  }

  // The current frame against its reference.
  function alignCurrent() {
    const s = current();
    const r = referenceOf(s);
    const frame = alignable(s.number), reference = r >= 0 ? alignable(r) : null;
    const proposal = [];
    let tooLarge = 0;
    if (frame && reference) {
      if (frame.width * frame.height > ALIGN_MAX_PIXELS || reference.width * reference.height > ALIGN_MAX_PIXELS) {
        ++tooLarge;
      } else {
        const found = A.alignToReference(frame, reference);
        proposal.push({ number: s.number, axisX: clamp(found.axisX), axisY: clamp(found.axisY), matched: found.matched,
          matchedBefore: found.matchedBefore });
      }
    }
    propose(proposal, 'one', tooLarge);
  }

  // Every frame of the animation, in playing order, against one another.
  function alignFrames() {
    const numbers = viewer.state.anim.frames.slice();
    const blank = { width: 1, height: 1, rgba: new Uint8ClampedArray(4), axisX: 0, axisY: 0 };
    let tooLarge = 0;
    const frames = numbers.map((n) => {
      const frame = alignable(n);
      if (frame && frame.width * frame.height > ALIGN_MAX_PIXELS) ++tooLarge;
      // A frame that cannot be drawn, or is too large, takes no part.
      return frame && frame.width * frame.height <= ALIGN_MAX_PIXELS ? frame : { ...blank };
    });
    const moves = A.alignAnimation(frames);
    const proposal = numbers.map((n, i) => {
      const s = archive().sprites[n];
      return { number: n, axisX: clamp(s.axisX + moves[i].dx), axisY: clamp(s.axisY + moves[i].dy), fit: moves[i].fit,
        fitBefore: moves[i].fitBefore };
    });
    propose(proposal, 'animation', tooLarge);
  }

  function propose(proposal, kind, tooLarge) {
    edit.proposal = proposal;
    edit.proposalKind = kind;
    viewer.state.proposedAxes = new Map(proposal.map((q) => [q.number, [q.axisX, q.axisY]]));
    viewer.say(tooLarge ? tooLargeText(tooLarge) : '');
    if (!edit.on) setMode(true);
    refresh();
    // The animation plays the proposal, so the move is seen before it is taken.
    if (kind === 'animation' && !viewer.state.anim.timer && viewer.state.anim.frames.length > 1) {
      edit.playingProposal = true;
      viewer.togglePlay();
    }
  }

  const percent = (fit) => Math.round(100 * fit) + ' %';

  function showProposal() {
    const box = $('align-proposal');
    const p = edit.proposal;
    box.hidden = !p;
    $('anim-stage').classList.toggle('proposed', Boolean(p));
    $('frame-proposal').hidden = !p;
    if (!p) return;
    const moves = p.filter((q) => {
      const s = archive().sprites[q.number];
      return q.axisX !== s.axisX || q.axisY !== s.axisY;
    });
    const text = $('align-text');
    // A proposal that moves nothing has nothing to take: only drop ends it.
    $('align-take').disabled = moves.length === 0;
    if (p.length === 0) {
      text.textContent = 'nothing to align: this sprite has no reference that can be drawn';
    } else if (edit.proposalKind === 'one') {
      const q = p[0], s = archive().sprites[q.number];
      text.textContent = moves.length === 0
        ? 'proposed: no move for sprite ' + q.number + ' (' + q.matched + ' pixels match)'
        : 'proposed: sprite ' + q.number + ' axis ' + s.axisX + ',' + s.axisY + ' -> ' + q.axisX + ',' + q.axisY +
          ' (move ' + (q.axisX - s.axisX) + ',' + (q.axisY - s.axisY) + '; ' + q.matched + ' pixels match, ' +
          q.matchedBefore + ' before)';
    } else if (moves.length === 0) {
      text.textContent = 'proposed: no frame moves: the ' + p.length + ' frames line up as drawn';
    } else {
      text.textContent = 'proposed: ' + moves.length + ' of ' + p.length + ' frames move, out of line with the frames ' +
        'beside them: ' + moves.map((q) => {
        const s = archive().sprites[q.number];
        return q.number + ': ' + s.axisX + ',' + s.axisY + ' -> ' + q.axisX + ',' + q.axisY + ' (fits ' + percent(q.fit) +
          ', ' + percent(q.fitBefore) + ' before)';
      }).join('; ');
    }
  }

  function endProposal() {
    edit.proposal = null;
    viewer.state.proposedAxes = null;
    if (edit.playingProposal && viewer.state.anim.timer) viewer.togglePlay();
    edit.playingProposal = false;
  }

  function takeProposal() {
    const p = edit.proposal || [];
    endProposal();
    change(p.map((q) => {
      const s = archive().sprites[q.number];
      return { number: q.number, from: [s.axisX, s.axisY], to: [q.axisX, q.axisY] };
    }));
    refresh();
  }

  function dropProposal() {
    endProposal();
    refresh();
  }

  // ---- Mode, keys and the pointer -----------------------------------------

  function setMode(on) {
    edit.on = on;
    $('axis-mode').setAttribute('aria-pressed', String(on));
    $('axis-mode').textContent = on ? 'leave axis mode' : 'axis mode';
    $('axis-panel').hidden = !on;
    $('key-mode').textContent = on ? AXIS_KEYS : BROWSING_KEYS;
    document.body.classList.toggle('axis-mode', on);
    if (on && archive() && viewer.state.current >= 0) drawAxisView();
  }

  function stepSprite(by) {
    const at = viewer.state.positionInOrder.get(viewer.state.current);
    const next = viewer.state.order[at + by];
    if (next !== undefined) viewer.select(next);
  }

  // Axis mode waits for the whole archive: the start shown while the rest
  // is read is replaced by it, and an edit made on it would go unseen.
  function askWhileReading() {
    edit.asked = true;
    viewer.say('axis mode opens once the whole archive is read');
  }

  // Before the page's own keys: in axis mode the arrows move the sprite,
  // unless a slider or field has the focus: its keys are its own.
  function onKey(event) {
    if (!archive() || viewer.state.current < 0) return;
    const where = viewer.keyTarget(event.target);
    if (where === 'text' || (where === 'control' && event.key.startsWith('Arrow'))) return;
    const key = event.key;
    let action = null;
    const modeKey = (key === 'a' || key === 'A') && !event.ctrlKey && !event.metaKey && !event.altKey;
    if (modeKey && viewer.state.reading) action = askWhileReading;
    else if (modeKey) action = () => setMode(!edit.on);
    else if (edit.on) {
      const by = event.shiftKey ? 10 : 1;
      // The sprite moves; its axis, measured from its corner, the other way.
      const moves = { ArrowLeft: [by, 0], ArrowRight: [-by, 0], ArrowUp: [0, by], ArrowDown: [0, -by] };
      const ctrl = event.ctrlKey || event.metaKey;
      if (moves[key] && !ctrl) action = () => moveCurrentAxis(...moves[key]);
      else if (ctrl && (key === 'z' || key === 'Z') && !event.shiftKey) action = undo;
      else if (ctrl && (key === 'y' || key === 'Y' || ((key === 'z' || key === 'Z') && event.shiftKey))) action = redo;
      else if (key === '[') action = () => stepSprite(-1);
      else if (key === ']') action = () => stepSprite(1);
      else if (key === 'Escape') action = () => setMode(false);
    }
    if (!action) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    action();
  }

  function onPointerDown(event) {
    if (!edit.on || event.button !== 0 || !edit.view) return;
    const s = current();
    edit.drag = { x: event.clientX, y: event.clientY, from: [s.axisX, s.axisY], box: edit.view.box };
    edit.view.box = edit.drag.box;
    $('axis-canvas').setPointerCapture(event.pointerId);
    event.preventDefault();
  }

  // The whole sprite pixels the pointer has moved at the view's zoom.
  function dragged(event) {
    const z = edit.view.zoom;
    return [Math.round((event.clientX - edit.drag.x) / z), Math.round((event.clientY - edit.drag.y) / z)];
  }

  function onPointerMove(event) {
    if (!edit.drag) return;
    const [mx, my] = dragged(event);
    const s = current();
    const x = clamp(edit.drag.from[0] - mx), y = clamp(edit.drag.from[1] - my);
    if (x === s.axisX && y === s.axisY) return;
    setAxis(s, x, y);
    // The whole page is redrawn when the drag ends; meanwhile the view
    // and the animation follow.
    drawAxisView();
    viewer.prepareAnimation();
  }

  function onPointerUp(event) {
    if (!edit.drag) return;
    onPointerMove(event);
    const s = current();
    const from = edit.drag.from;
    const [mx, my] = dragged(event);
    edit.drag = null;
    // The drag is one step to undo: back to where it began, then forward.
    setAxis(s, from[0], from[1]);
    change([{ number: s.number, from, to: [clamp(from[0] - mx), clamp(from[1] - my)] }]);
    refresh();
  }

  // The same archive made again (the studio's build after a fix) keeps
  // what can be undone, so that undo writes the axes again.
  function onOpened(event) {
    if (!(event && event.detail && event.detail.continuing)) {
      edit.undo = [];
      edit.redo = [];
    }
    endProposal();
    edit.drag = null;
    $('axis-editing').hidden = !archive() || archive().sprites.length === 0;
    listChanges();
    if (edit.asked && archive().sprites.length) setMode(true);
    edit.asked = false;
    if (edit.on && archive().sprites.length) drawAxisView();
  }

  function wire() {
    window.addEventListener('keydown', onKey, true);
    document.addEventListener('celbind:opened', onOpened);
    document.addEventListener('celbind:drawn', onDrawn);
    $('axis-mode').addEventListener('click', () => setMode(!edit.on));
    $('axis-undo').addEventListener('click', undo);
    $('axis-redo').addEventListener('click', redo);
    $('axis-reset').addEventListener('click', () => archive() && reset([current()]));
    $('axis-reset-all').addEventListener('click', () => archive() && reset(archive().sprites));
    $('align-one').addEventListener('click', () => archive() && alignCurrent());
    $('align-range').addEventListener('click', () => archive() && alignFrames());
    $('align-take').addEventListener('click', takeProposal);
    $('align-drop').addEventListener('click', dropProposal);
    $('axis-ref').addEventListener('change', () => {
      $('axis-ref-number').hidden = $('axis-ref').value !== 'number';
      if (edit.on) drawAxisView();
    });
    for (const id of ['axis-ref-number', 'axis-tint', 'axis-opacity']) {
      $(id).addEventListener('input', () => edit.on && archive() && drawAxisView());
    }
    const canvas = $('axis-canvas');
    canvas.addEventListener('pointerdown', onPointerDown);
    canvas.addEventListener('pointermove', onPointerMove);
    canvas.addEventListener('pointerup', onPointerUp);
    canvas.addEventListener('pointercancel', onPointerUp);
  }

  wire();
  setMode(false);
  if (archive()) onOpened();
  globalThis.celbindAxisEditing = { edit, setMode, undo, redo };
})();
