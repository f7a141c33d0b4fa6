// The group's name and the frame's time, edited in the page: a name typed
// for the group shown (the list, the headings and the address follow it),
// the time of the frame the animation shows (a field, and the keys , and . to
// shorten and lengthen it by 10 ms, with Shift by 100), the way the
// group plays. Saving them is downloads.js's; reading and writing the files
// is group_names.js's and frame_timing.js's.
'use strict';

(function () {
  const L = globalThis.CelbindSettingLines;
  const N = globalThis.CelbindGroupNames;
  const T = globalThis.CelbindTiming;
  const viewer = globalThis.celbindViewer;
  const state = viewer.state;
  const $ = (id) => document.getElementById(id);

  function currentSprite() {
    return state.archive && state.current >= 0 ? state.archive.sprites[state.current] : null;
  }

  // The frame the animation shows, or the sprite selected when it has none.
  function shownFrame() {
    const anim = state.anim;
    return anim.frames.length ? anim.frames[anim.index] : state.current;
  }

  // A group as a timing file's row names it: by its name when the name can
  // be one field of a line, otherwise by its number.
  function groupField(group) {
    const name = viewer.groupName(group);
    return name && !L.looksNumeric(name) && !name.includes(',') ? name : '';
  }

  function showName() {
    const sprite = currentSprite();
    if (!sprite) return;
    $('group-name-of').textContent = 'group ' + sprite.group;
    if (document.activeElement !== $('group-name')) $('group-name').value = viewer.groupName(sprite.group);
  }

  function showTime() {
    const number = shownFrame();
    if (!state.archive || number < 0) return;
    const sprite = state.archive.sprites[number];
    const timing = viewer.frameTiming(number);
    if (document.activeElement !== $('frame-time')) $('frame-time').value = String(Math.round(timing.ms));
    const group = viewer.groupName(sprite.group) || 'group ' + sprite.group;
    $('frame-time-source').textContent = timing.from === 'frame' ? 'image ' + sprite.image + "'s own time"
      : timing.from === 'group' ? 'the time of every frame of ' + group
        : 'the frame rate\'s: no time for it in a timing file';
    $('group-direction').value = viewer.directionOf(sprite.group);
  }

  function rename() {
    const sprite = currentSprite();
    if (!sprite) return;
    const name = L.trimmed($('group-name').value);
    const entries = state.groupNames ? state.groupNames.entries : [];
    const problem = N.nameProblem(name, sprite.group, entries);
    const before = N.nameOfGroup(entries, sprite.group);
    if (problem || name === before) {
      if (problem) viewer.say(problem);
      $('group-name').value = before;
      return;
    }
    if (!state.groupNames) state.groupNames = { fileName: 'groups.txt', original: null, entries: startingNames() };
    const renamed = N.renamedGroup(state.groupNames.entries, sprite.group, name, framesMayBeNamed);
    state.groupNames.entries = renamed.entries;
    const now = N.nameOfGroup(renamed.entries, sprite.group);
    // The timing file's rows that named the group by its old name follow it.
    if (state.timing && before && now !== before) {
      state.timing.rows = T.actionRenamed(state.timing.rows, before, groupField(sprite.group), sprite.group);
    }
    const error = viewer.settingsChanged();
    if (error) viewer.say(error);
    else viewer.say(renamedText(sprite.group, name, now, renamed.kept) + '; save the groups file to keep it', 'note');
    edited();
  }

  // Whether frames may be named by `name`, so that the groups file must
  // keep it for `new --groups` to find their group: the studio says which
  // names its frames have; otherwise any name the groups file gave may be
  // one.
  function framesMayBeNamed(name) {
    if (state.frameActions) return state.frameActions.has(name);
    const names = state.groupNames;
    if (!names || !names.original) return false;
    const read = N.readGroupNames(names.fileName, names.original);
    return Boolean(read.entries && read.entries.some((e) => e.name === name));
  }

  // A groups file made in the page names every action the frames have,
  // when the studio says which (as new --write-groups writes them), so that
  // the build finds every frame's group in it, not only the renamed one's.
  function startingNames() {
    if (!state.frameActions) return [];
    return [...state.frameActions].filter(([name]) => N.nameReadsBack(name)).map(([name, group]) => ({ name, group, line: 0 }));
  }

  function renamedText(group, name, now, kept) {
    const stays = kept.join(', ');
    if (!name && now) return 'group ' + group + ' keeps the name ' + now + ': new finds its frames by it';
    if (!name) return 'group ' + group + ' has no name';
    return 'group ' + group + ' is named ' + name +
      (kept.length ? ' (' + stays + ' stays in the groups file too: new finds its frames by it)' : '');
  }

  // For the page celbind-studio serves, which writes the files into the folder.
  function edited() {
    document.dispatchEvent(new Event('celbind:settings-edited'));
  }

  // The timing file, made when there was none; null while its rows cannot
  // be read as sprites (the page says why).
  function timingToEdit() {
    if (!state.timing) state.timing = { fileName: 'timing.csv', original: null, rows: [], times: null, error: '' };
    const error = viewer.resolveTiming();
    if (error) {
      viewer.say(error);
      return null;
    }
    return state.timing;
  }

  function setTime(ms) {
    const number = shownFrame();
    if (!state.archive || number < 0) return;
    const value = Math.min(T.MAX_MS, Math.max(1, Math.round(ms)));
    if (!Number.isFinite(value)) return;
    const timing = timingToEdit();
    if (!timing) return;
    const sprite = state.archive.sprites[number];
    const row = timing.times.spriteRows.get(sprite.group + ',' + sprite.image);
    if (row) row.ms = value;
    else timing.rows.push({ kind: 'sprite', frame: '', action: groupField(sprite.group), group: sprite.group, image: sprite.image, ms: value, direction: '', line: 0 });
    viewer.resolveTiming();
    showTime();
    viewer.say('image ' + sprite.image + ' shows for ' + value + ' ms; save the timing file to keep it', 'note');
    edited();
  }

  function setDirection(direction) {
    const sprite = currentSprite();
    if (!sprite) return;
    const timing = timingToEdit();
    if (!timing) {
      showTime();
      return;
    }
    const value = direction === 'forward' ? '' : direction;
    const row = timing.times.groupRows.get(sprite.group);
    if (row) {
      row.direction = value;
      if (!row.direction && !row.ms) timing.rows.splice(timing.rows.indexOf(row), 1);
    } else if (value) {
      timing.rows.push({ kind: 'group', frame: '', action: groupField(sprite.group), group: sprite.group, image: 0, ms: 0, direction: value, line: 0 });
    }
    viewer.settingsChanged();
    edited();
  }

  function onKey(event) {
    if (!currentSprite()) return;
    if (event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement) return;
    const by = event.code === 'Comma' ? -1 : event.code === 'Period' ? 1 : 0;
    if (!by || event.ctrlKey || event.metaKey || event.altKey) return;
    event.preventDefault();
    setTime(viewer.frameTiming(shownFrame()).ms + by * (event.shiftKey ? 100 : 10));
  }

  $('group-name').addEventListener('change', rename);
  $('frame-time').addEventListener('change', (e) => setTime(Number(e.target.value)));
  $('group-direction').addEventListener('change', (e) => setDirection(e.target.value));
  $('fps').addEventListener('change', showTime);
  document.addEventListener('keydown', onKey);
  document.addEventListener('celbind:drawn', showName);
  document.addEventListener('celbind:frame', showTime);
  document.addEventListener('celbind:settings', () => {
    showName();
    showTime();
  });
  // The archive carried in the page may have opened before this script ran.
  showName();
  showTime();
})();
