// The rules every settings file kept beside the frames follows (the groups
// file, the timing file), as the C++ reader keeps them
// (src/settings/settings_lines.h): blank lines and lines beginning with ';'
// or '#' are passed over, blanks and tabs at either end of a line do not
// count, lines may end in CR LF, a UTF-8 byte-order mark at the start is
// dropped. No page in sight: node runs it for the table tests.
//
//   settingsText(input)             a file's bytes (or text) as text, the
//                                   byte-order mark kept for the reader
//   readSettingLines(fileName, text, take)
//                                   feeds each line that counts, trimmed,
//                                   with its number, to take, which returns
//                                   '' or what is wrong with it; returns ''
//                                   or "FILE:LINE: FAULT: LINE AS WRITTEN"
//   trimmed(text), fields(text)     blanks and tabs off either end; the
//                                   comma-separated fields, each trimmed
//   readNumber(text, lowest, highest)
//                                   the value of an optional sign and ASCII
//                                   digits within the bounds, or null
//   looksNumeric(text)              written as a number (sign, digits)
'use strict';

(function (exported) {
  const BOM = '\ufeff';

  function settingsText(input) {
    if (typeof input === 'string') return input;
    return new TextDecoder('utf-8', { ignoreBOM: true }).decode(input);
  }

  function trimmed(text) {
    return text.replace(/^[ \t]+/, '').replace(/[ \t]+$/, '');
  }

  function readSettingLines(fileName, input, take) {
    const text = settingsText(input);
    const lines = text.split('\n');
    if (lines.length && lines[lines.length - 1] === '') lines.pop();
    for (let i = 0; i < lines.length; ++i) {
      let line = lines[i];
      if (line.endsWith('\r')) line = line.slice(0, -1);
      if (i === 0 && line.startsWith(BOM)) line = line.slice(1);
      const content = trimmed(line);
      if (content === '' || content[0] === ';' || content[0] === '#') continue;
      const fault = take(content, i + 1);
      if (fault) return fileName + ':' + (i + 1) + ': ' + fault + ': ' + line;
    }
    return '';
  }

  function fields(text) {
    return text.split(',').map(trimmed);
  }

  function looksNumeric(text) {
    return /^[+-]?[0-9]+$/.test(text);
  }

  function readNumber(text, lowest, highest) {
    if (!looksNumeric(text)) return null;
    const value = Number(text.replace(/^\+/, ''));
    return value >= lowest && value <= highest ? value + 0 : null;
  }

  Object.assign(exported, { settingsText, readSettingLines, trimmed, fields, readNumber, looksNumeric });
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.CelbindSettingLines = {}));
