// The page as celbind-studio serves it: the archive comes from the studio
// and comes again after every build, told by its event stream; the page
// keeps what it showed (the sprite, in the address; the zoom, the mode, the
// palette, the animation playing). What the page saves goes into the
// folder, through the studio (studio_link.js says where).
'use strict';

(function () {
  const L = globalThis.CelbindStudio;
  const S = globalThis.CelbindSaving;
  const viewer = globalThis.celbindViewer;
  const $ = (id) => document.getElementById(id);
  const token = L.tokenFrom(location.search);
  let shown = 0; // the archive version on the page
  let wanted = 0; // the newest the studio has
  let loading = false;
  let present = []; // the settings files the folder holds, as the studio says
  let axesSaving = Promise.resolve();

  const status = document.createElement('span');
  status.id = 'studio-status';
  status.setAttribute('role', 'status');
  // How far a long stage is (the palette made again from every frame).
  const bar = document.createElement('progress');
  bar.id = 'studio-progress';
  bar.hidden = true;
  $('bar').append(status, bar);
  const problems = document.createElement('ul');
  problems.id = 'studio-problems';
  $('bar').after(problems);

  function withToken(path) {
    return path + (path.includes('?') ? '&' : '?') + 'token=' + token;
  }

  function showState(state) {
    status.textContent = L.statusText(state);
    const counting = Boolean(state.building && state.progress);
    bar.hidden = !counting;
    if (counting) {
      bar.max = state.progress.of;
      bar.value = state.progress.done;
      bar.title = state.progress.done + ' of ' + state.progress.of + ' ' + state.progress.counting;
      // For the tests: how many counts the page has shown.
      document.body.dataset.studioCountsShown = String(Number(document.body.dataset.studioCountsShown || 0) + 1);
    }
    document.body.dataset.studioState = state.building ? 'building' : state.ok === false ? 'failed' : 'built';
    const items = L.problemsOf(state).map((m) => {
      const item = document.createElement('li');
      item.className = L.messageKind(m.text);
      item.textContent = (m.frame && !m.text.includes(m.frame) ? m.frame + ': ' : '') + m.text;
      item.dataset.frame = m.frame;
      return item;
    });
    problems.replaceChildren(...withNotesFolded(items));
  }

  // What every build with a reduction tells (the colours, each frame's
  // error) folded under its first line, so that the grid stays in view and
  // a warning or a problem stands out; opened, it stays open across builds.
  let notesOpen = false;
  function withNotesFolded(items) {
    const notes = items.filter((item) => item.className === 'note');
    if (notes.length < 2) return items;
    const details = document.createElement('details');
    details.id = 'studio-notes';
    details.open = notesOpen;
    details.addEventListener('toggle', () => { notesOpen = details.open; });
    const summary = document.createElement('summary');
    summary.textContent = notes[0].textContent + ' (' + (notes.length - 1) + ' more)';
    const rest = document.createElement('ul');
    rest.append(...notes.slice(1));
    details.append(summary, rest);
    const folded = document.createElement('li');
    folded.className = 'note folded';
    folded.append(details);
    return [...items.filter((item) => item.className !== 'note'), folded];
  }

  async function load(version, name) {
    loading = true;
    try {
      // For the benchmark: each stage of the page's part of a rebuild.
      performance.mark('celbind-studio-told-' + version);
      const answer = await fetch(withToken('/archive'), { cache: 'no-store' });
      if (answer.status === 503) {
        // The studio is busy with as many connections as it takes: asked
        // again when it says.
        const seconds = Math.min(10, Math.max(1, Number(answer.headers.get('Retry-After')) || 1));
        setTimeout(() => { if (!loading && wanted > shown) load(wanted, name); }, seconds * 1000);
      }
      if (!answer.ok) throw new Error((await answer.text()).trim());
      const bytes = new Uint8Array(await answer.arrayBuffer());
      performance.mark('celbind-studio-fetched-' + version);
      // The names first: the address may name the group shown (#g=walk).
      if (shown === 0) await Promise.all([loadSettings(), loadVariants()]);
      const playing = Boolean(viewer.state.anim.timer);
      viewer.openArchive(bytes, name, { continuing: shown > 0, keepDecoded: L.keptDecodings });
      if (playing && !viewer.state.anim.timer) $('play').click();
      shown = version;
      document.body.dataset.studioArchive = String(version);
      performance.mark('celbind-studio-shown-' + version);
      requestAnimationFrame(() => setTimeout(() => performance.mark('celbind-studio-painted-' + version), 0));
    } catch (error) {
      status.textContent = 'studio: the archive could not be read (' + error.message + ')';
    } finally {
      loading = false;
    }
    if (wanted > shown) load(wanted, name);
  }

  function onState(data) {
    const state = L.parseState(data);
    showState(state);
    if (state.error) return;
    wanted = state.archive;
    present = state.settings;
    viewer.state.frameActions = state.actions ? new Map(state.actions.map((a) => [a.name, a.group])) : null;
    if (wanted > shown && !loading) load(wanted, state.name);
  }

  async function send(route, bytes) {
    const answer = await fetch(withToken(route.path), {
      method: route.method, body: bytes, headers: { 'X-Celbind-Token': token }, cache: 'no-store' });
    const text = await answer.text();
    if (!answer.ok) throw new Error(text.trim());
    return JSON.parse(text).saved;
  }

  // The folder's groups and timing files, read when the first archive
  // comes: the page shows the names and plays the times.
  async function loadSettings() {
    for (const [name, use] of [['groups.txt', viewer.useGroupNames], ['timing.csv', viewer.useTiming]]) {
      if (!present.includes(name)) continue;
      const answer = await fetch(withToken('/folder/' + name), { cache: 'no-store' });
      if (answer.ok) use(name, new Uint8Array(await answer.arrayBuffer()));
    }
    for (const [name, text] of settingsTexts()) written.set(name, text);
  }

  // The groups and timing files as the page would write them now.
  const G = globalThis.CelbindGroupNames;
  const T = globalThis.CelbindTiming;
  function settingsTexts() {
    const state = viewer.state;
    const files = [];
    if (state.groupNames) {
      files.push(['groups.txt', G.groupNamesText(state.groupNames.entries, state.groupNames.original)]);
    }
    if (state.timing) files.push(['timing.csv', T.frameTimingText(state.timing.rows, state.timing.original)]);
    return files;
  }

  // A name or a time edited in the page goes into the folder at once: the
  // file it changed, and only that one (the groups file is read by the
  // build, which a file written again would set off).
  const written = new Map();
  let settingsSaving = Promise.resolve();
  document.addEventListener('celbind:settings-edited', () => {
    for (const [name, text] of settingsTexts()) {
      if (written.get(name) === text) continue;
      written.set(name, text);
      const bytes = new TextEncoder().encode(text);
      settingsSaving = settingsSaving.then(() => send(L.savingRoute(name), bytes)).then(
        () => {
          viewer.say('saved into the folder: ' + name, 'note');
          document.body.dataset.studioSettingsSaved = String(Number(document.body.dataset.studioSettingsSaved || 0) + 1);
        },
        (error) => viewer.say(name + ' was not saved: ' + error.message));
    }
  });

  // The page's one saving path (downloads.js) asks here first.
  globalThis.celbindSaveHook = (name, bytes) => {
    const route = L.savingRoute(name);
    if (!route) return false;
    send(route, bytes).then((saved) => viewer.say('saved into the folder: ' + saved, 'note'),
      (error) => viewer.say('not saved: ' + error.message));
    return true;
  };

  // Every axis set in the page goes into the folder at once, one save
  // after the other in the order they were made.
  document.addEventListener('celbind:axes-changed', () => {
    const archive = viewer.state.archive;
    if (!archive) return;
    performance.mark('celbind-studio-axes-changed');
    const csv = new TextEncoder().encode(S.axesCsv(archive));
    axesSaving = axesSaving.then(() => send({ method: 'POST', path: '/axes' }, csv)).then(
      () => {
        performance.mark('celbind-studio-axes-saved');
        document.body.dataset.studioAxesSaved = String(Number(document.body.dataset.studioAxesSaved || 0) + 1);
      },
      (error) => viewer.say('the axes were not saved: ' + error.message));
  });

  // Every palette variant goes into the folder as it changes, as NAME.gpl
  // (the studio marks the files it keeps); a variant renamed moves its
  // file, one removed removes it. The changes go one after the other, in
  // the order made; a write waits only with the variant's newest colours.
  const P = globalThis.celbindPaletteVariants;
  const files = new Map(); // a variant's name -> its file in the folder
  const variantFile = (name) => {
    const route = L.savingRoute(name + '.gpl');
    return route && route.method === 'PUT' ? route.path.slice('/folder/'.length) : null;
  };
  const fileOf = (name) => files.get(name) || variantFile(name);
  P.sameName = (a, b) => a === b || (fileOf(a) !== null && fileOf(a) === fileOf(b));
  const palettes = new Map(); // a variant's name -> its colours waiting to be written
  const steps = [];
  let stepping = false;

  function variantStep(kind, name, to) {
    if (!(kind === 'write' && steps.some((s) => s.kind === 'write' && s.name === name))) steps.push({ kind, name, to });
    takeSteps();
  }

  async function post(asked) {
    const answer = await fetch(withToken('/variants'), { method: 'POST', body: JSON.stringify(asked),
      headers: { 'X-Celbind-Token': token }, cache: 'no-store' });
    const text = await answer.text();
    if (!answer.ok) throw new Error(text.trim());
    return JSON.parse(text);
  }

  async function takeStep({ kind, name, to }) {
    if (kind === 'write') {
      const palette = palettes.get(name), file = fileOf(name);
      palettes.delete(name);
      if (!palette || !file) return;
      await send({ method: 'PUT', path: '/folder/' + file }, S.paletteFile('gpl', palette, name));
      files.set(name, file);
      document.body.dataset.studioVariantsSaved = String(Number(document.body.dataset.studioVariantsSaved || 0) + 1);
      return;
    }
    const file = files.get(name);
    files.delete(name);
    const target = kind === 'move' ? variantFile(to) : null;
    if (!file) return;
    if (file === target) {
      files.set(to, file);
      return;
    }
    // A file gone meanwhile is written anew under the new name; a variant
    // whose new name's file is taken stays in the file it has.
    const done = await post(kind === 'move' ? { move: file, to: target } : { remove: file }).catch((error) => {
      viewer.say('the variant ' + name + "'s file " + file + ' stays: ' + error.message);
      return {};
    });
    if (done.kept) {
      files.set(to, done.kept);
      viewer.say('the variant ' + to + ' stays in ' + done.kept + ': ' + done.why, 'note');
    }
  }

  async function takeSteps() {
    if (stepping) return;
    stepping = true;
    document.body.dataset.studioVariantWriting = 'yes';
    while (steps.length) {
      const step = steps.shift();
      try {
        await takeStep(step);
      } catch (error) {
        viewer.say('the variant ' + step.name + ' was not saved: ' + error.message);
      }
    }
    stepping = false;
    delete document.body.dataset.studioVariantWriting;
  }

  document.addEventListener('celbind:variant-changed', (event) => {
    const { name, palette, from } = event.detail;
    if (from !== undefined) variantStep('move', from, name);
    palettes.set(name, palette);
    variantStep('write', name);
  });
  document.addEventListener('celbind:variant-removed', (event) => {
    palettes.delete(event.detail.name);
    variantStep('remove', event.detail.name);
  });

  // The variants the studio keeps in the folder, read when the first
  // archive comes (the studio started again, or the page opened again).
  async function loadVariants() {
    const answer = await fetch(withToken('/variants'), { cache: 'no-store' });
    if (!answer.ok) return;
    const kept = [];
    for (const file of (await answer.json()).variants || []) {
      const read = await fetch(withToken('/folder/' + file), { cache: 'no-store' });
      if (!read.ok) continue;
      const bytes = new Uint8Array(await read.arrayBuffer());
      const palette = globalThis.CelbindReading.readPaletteFile(file, bytes);
      if (palette.error) viewer.say(palette.error);
      else kept.push({ file, name: L.variantName(file, new TextDecoder().decode(bytes)), palette: palette.palette });
    }
    P.adopt(kept).forEach((name, i) => files.set(name, kept[i].file));
    document.body.dataset.studioVariantsRead = String(kept.length);
  }

  globalThis.CelbindStudioEvents.follow(withToken('/events'), {
    state: onState,
    open() { document.body.dataset.studio = 'connected'; },
    lost() {
      document.body.dataset.studio = 'lost';
      status.textContent = 'studio: not connected (is celbind-studio still running?)';
    },
  });
})();
