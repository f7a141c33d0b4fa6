// Saving from the viewer page with nothing but the browser: each file is
// made in memory (saved_files.js; group_names.js and frame_timing.js for
// the groups and timing files) and handed to the browser as a download of
// a blob, so nothing is sent or fetched.
'use strict';

(function () {
  const S = globalThis.CelbindSaving;
  const viewer = globalThis.celbindViewer;
  const $ = (id) => document.getElementById(id);

  function download(name, bytes, type) {
    // The page celbind-studio serves saves into the folder instead.
    if (globalThis.celbindSaveHook && globalThis.celbindSaveHook(name, bytes)) return;
    const url = URL.createObjectURL(new Blob([bytes], { type: type || 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    // Let go of the bytes once the browser has surely read them.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // "walk.kpx" -> ["walk", ".kpx"]; a name without an extension keeps none.
  function split(name) {
    const base = name.replace(/^.*[\\/]/, '');
    const dot = base.lastIndexOf('.');
    return dot > 0 ? [base.slice(0, dot), base.slice(dot)] : [base || 'archive', ''];
  }

  // The fixed archive is named after the original but never as it, so that
  // saving it cannot put the old axes out of reach.
  function saveArchive() {
    const archive = viewer.state.archive;
    if (!archive) return;
    const [stem, extension] = split(viewer.state.name);
    download(stem + '-fixed' + (extension || '.kpx'), S.archiveWithAxes(archive));
  }

  function saveAxes() {
    const archive = viewer.state.archive;
    if (!archive) return;
    download(split(viewer.state.name)[0] + '-axes.csv', new TextEncoder().encode(S.axesCsv(archive)), 'text/csv');
  }

  // The groups and timing files under the names they were read as (the
  // names slice and unify give them beside the frames otherwise), their
  // comments and other lines kept.
  function saveGroups() {
    const names = viewer.state.groupNames;
    if (!names) {
      viewer.say('no names to save: type a name for a group first');
      return;
    }
    const text = globalThis.CelbindGroupNames.groupNamesText(names.entries, names.original);
    download(split(names.fileName).join(''), new TextEncoder().encode(text), 'text/plain');
  }

  function saveTiming() {
    const timing = viewer.state.timing;
    if (!timing) {
      viewer.say('no times to save: give a frame a time first');
      return;
    }
    const text = globalThis.CelbindTiming.frameTimingText(timing.rows, timing.original);
    download(split(timing.fileName).join(''), new TextEncoder().encode(text), 'text/csv');
  }

  $('save-archive').addEventListener('click', saveArchive);
  $('save-axes').addEventListener('click', saveAxes);
  $('save-groups').addEventListener('click', saveGroups);
  $('save-timing').addEventListener('click', saveTiming);
  globalThis.celbindDownloads = { download };
})();
