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
  $('bar').append(status);
  const problems = document.createElement('ul');
  problems.id = 'studio-problems';
  problems.className = 'problem';
  problems.style.textAlign = 'left';
  problems.style.margin = '4px 12px';
  $('bar').after(problems);

  function withToken(path) {
    return path + (path.includes('?') ? '&' : '?') + 'token=' + token;
  }

  function showState(state) {
    status.textContent = L.statusText(state);
    document.body.dataset.studioState = state.building ? 'building' : state.ok === false ? 'failed' : 'built';
    problems.replaceChildren(...L.problemsOf(state).map((m) => {
      const item = document.createElement('li');
      item.textContent = (m.frame && !m.text.includes(m.frame) ? m.frame + ': ' : '') + m.text;
      item.dataset.frame = m.frame;
      return item;
    }));
  }

  async function load(version, name) {
    loading = true;
    try {
      // For the benchmark: each stage of the page's part of a rebuild.
      performance.mark('celbind-studio-told-' + version);
      const answer = await fetch(withToken('/archive'), { cache: 'no-store' });
      if (!answer.ok) throw new Error(await answer.text());
      const bytes = new Uint8Array(await answer.arrayBuffer());
      performance.mark('celbind-studio-fetched-' + version);
      const playing = Boolean(viewer.state.anim.timer);
      viewer.openArchive(bytes, name, { continuing: shown > 0, keepDecoded: L.keptDecodings });
      if (playing && !viewer.state.anim.timer) $('play').click();
      if (shown === 0) await loadSettings();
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

  function onState(event) {
    const state = L.parseState(event.data);
    showState(state);
    if (state.error) return;
    wanted = state.archive;
    present = state.settings;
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

  // Every palette variant goes into the folder as it changes, as NAME.gpl;
  // while one is being written, only its newest colours wait for the next.
  const variantsWaiting = new Map();
  let variantWriting = false;
  async function writeVariants() {
    if (variantWriting) return;
    variantWriting = true;
    document.body.dataset.studioVariantWriting = 'yes';
    while (variantsWaiting.size) {
      const [name, palette] = variantsWaiting.entries().next().value;
      variantsWaiting.delete(name);
      const route = L.savingRoute(name + '.gpl');
      if (!route) continue;
      try {
        await send(route, S.paletteFile('gpl', palette, name));
        document.body.dataset.studioVariantsSaved = String(Number(document.body.dataset.studioVariantsSaved || 0) + 1);
      } catch (error) {
        viewer.say('the variant ' + name + ' was not saved: ' + error.message);
      }
    }
    variantWriting = false;
    delete document.body.dataset.studioVariantWriting;
  }
  document.addEventListener('celbind:variant-changed', (event) => {
    variantsWaiting.set(event.detail.name, event.detail.palette);
    writeVariants();
  });

  const events = new EventSource(withToken('/events'));
  events.addEventListener('state', onState);
  events.addEventListener('open', () => { document.body.dataset.studio = 'connected'; });
  events.addEventListener('error', () => {
    document.body.dataset.studio = 'lost';
    status.textContent = 'studio: not connected (is celbind-studio still running?)';
  });
})();
