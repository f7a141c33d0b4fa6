// The groups file: each action's name and its group number, one a line
// ("walk 20", "run d2 3": the number after the last blank, the name before
// it), read and written as the C++ reader and writer do
// (src/settings/group_names.h), which the table in
// tests/data/settings_files holds both to. No page in sight: node runs it.
//
//   readGroupNames(fileName, input)   { entries: [{ name, group, line }] }
//                                     in the file's order, or { error }
//   groupNamesText(entries, original) the file's text: the original's lines
//                                     kept (comments too), each entry's line
//                                     written anew, entries gone left out,
//                                     new ones (line 0) at the end; without
//                                     an original, a comment and the entries
//   nameOfGroup(entries, group)       the name a group is shown by (the first
//                                     line naming it), or ''
//   groupOfName(entries, name)        its number, or null
//   nameProblem(name, group, entries) '' or why a group cannot be given the
//                                     name (trimmed; '' removes its name)
//   renamedGroup(entries, group, name, keeps)
//                                     { entries, kept }: the entries once the
//                                     group is shown by `name` ('' takes its
//                                     names away), `kept` the names it keeps
//                                     besides, those `keeps(name)` says frames
//                                     may be named by
'use strict';

(function (exported) {
  const L = typeof module === 'object' && module.exports ? require('./settings_lines.js') : globalThis.CelbindSettingLines;

  function readGroupNames(fileName, input) {
    const entries = [];
    const error = L.readSettingLines(fileName, input, (text, line) => {
      const gap = Math.max(text.lastIndexOf(' '), text.lastIndexOf('\t'));
      const group = gap < 0 ? null : L.readNumber(text.slice(gap + 1), -32768, 32767);
      if (group === null) return 'not an action and a group number from -32768 to 32767';
      const name = L.trimmed(text.slice(0, gap));
      if (entries.some((e) => e.name === name)) return 'action given twice';
      entries.push({ name, group, line });
      return '';
    });
    return error ? { error } : { entries };
  }

  function nameReadsBack(name) {
    return name !== '' && L.trimmed(name) === name && !/[\r\n]/.test(name) && name[0] !== ';' && name[0] !== '#';
  }

  const entryLine = (e) => e.name + ' ' + e.group;

  function groupNamesText(entries, original) {
    if (original === undefined || original === null) {
      return "# each action's name and its group number\n" + entries.map((e) => entryLine(e) + '\n').join('');
    }
    const text = L.settingsText(original);
    const lines = text.split('\n');
    if (lines.length && lines[lines.length - 1] === '') lines.pop();
    const end = text.includes('\r\n') ? '\r\n' : '\n';
    const byLine = new Map(entries.filter((e) => e.line > 0).map((e) => [e.line, e]));
    const wasEntry = new Set((readGroupNames('', text).entries || []).map((e) => e.line));
    // A new entry that follows one read from the file (a group's further
    // name) is written right after it; other new ones at the end.
    const follows = (line) => entries.filter((e) => !(e.line > 0) && e.after === line && byLine.has(line));
    const kept = [];
    lines.forEach((raw, i) => {
      const line = raw.endsWith('\r') ? raw.slice(0, -1) : raw;
      const entry = byLine.get(i + 1);
      if (entry) {
        kept.push((i === 0 && line.startsWith('\ufeff') ? '\ufeff' : '') + entryLine(entry));
        for (const e of follows(i + 1)) kept.push(entryLine(e));
      } else if (!wasEntry.has(i + 1)) kept.push(line);
    });
    for (const e of entries) if (!(e.line > 0) && !byLine.has(e.after)) kept.push(entryLine(e));
    return kept.map((line) => line + end).join('');
  }

  function nameOfGroup(entries, group) {
    const found = entries.find((e) => e.group === group);
    return found ? found.name : '';
  }

  function groupOfName(entries, name) {
    const found = entries.find((e) => e.name === name);
    return found ? found.group : null;
  }

  function nameProblem(name, group, entries) {
    if (name === '') return '';
    if (!nameReadsBack(name)) return 'a name cannot begin with ; or # (the line would read as a comment)';
    if (L.looksNumeric(name)) return 'a name written as a number would read as a group number';
    const other = entries.find((e) => e.name === name && e.group !== group);
    if (other) return name + ' is the name of group ' + other.group;
    return '';
  }

  // `new --groups` finds each frame's group by its action's name: a name the
  // frames may be named by stays in the file, now a further name of the
  // group (two names may give one group; the first is the one shown), so
  // that renaming a group in the page never loses its frames. Any other
  // name the group had is given up.
  function renamedGroup(entries, group, name, keeps) {
    const own = entries.filter((e) => e.group === group);
    const kept = [...new Set(own.map((e) => e.name).filter((n) => n !== name && keeps(n)))];
    const stays = (e) => e.group !== group || kept.includes(e.name);
    if (!name) {
      // A name kept takes the line of the one the group was shown by.
      const shown = own[0], heir = own.find(stays);
      const inherits = (e) => e === heir && !(e.line > 0) && !stays(shown);
      return { entries: entries.filter(stays).map((e) => (inherits(e) ? { name: e.name, group, line: shown.line } : e)), kept };
    }
    if (!own.length) return { entries: [...entries, { name, group, line: 0 }], kept };
    // The name takes the line the group was shown by; the name it was shown
    // by, when it stays, follows on the next line.
    const shown = own[0];
    const result = [];
    for (const e of entries) {
      if (e === shown) {
        result.push({ ...shown, name });
        if (kept.includes(shown.name)) result.push({ name: shown.name, group, line: 0, after: shown.line });
      } else if (stays(e)) {
        result.push(e);
      }
    }
    return { entries: result, kept };
  }

  Object.assign(exported, {
    readGroupNames, groupNamesText, nameReadsBack, nameOfGroup, groupOfName, nameProblem, renamedGroup,
  });
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.CelbindGroupNames = {}));
