// The files the viewer page saves, made with no page in sight: the page
// includes this file as it is, and node runs it for the table tests.
//
//   archiveWithAxes(archive)     the archive's bytes with every sprite's
//                                axis as it now is (sprite.axisX, axisY);
//                                nothing else differs from the original
//   axesCsv(archive)             group,image,x,y,width,height rows, as
//                                `celbind-inspect axes` prints them: the
//                                axis counted in the stored image of that
//                                size (empty when it cannot be read), so
//                                that `celbind-script new --axes` can tell
//                                a cropped image's numbers from a frame's
//   paletteFile(kind, palette, title)
//                                a palette as .act, .pal or .gpl bytes, as
//                                `celbind-inspect palette` writes them
'use strict';

(function (exported) {
  // Where the axis sits in a 32-byte subheader: x, then y, each a signed
  // 16-bit little-endian number.
  const AXIS_X = 8;
  const AXIS_Y = 10;

  function archiveWithAxes(archive) {
    const bytes = archive.bytes.slice();
    const view = new DataView(bytes.buffer);
    for (const s of archive.sprites) {
      view.setInt16(s.offset + AXIS_X, s.axisX, true);
      view.setInt16(s.offset + AXIS_Y, s.axisY, true);
    }
    return bytes;
  }

  const sized = (side) => Number.isInteger(side) && side >= 1 && side <= 65535;

  function axesCsv(archive) {
    return 'group,image,x,y,width,height\n' + archive.sprites.map((s) => {
      const size = sized(s.width) && sized(s.height) ? [s.width, s.height] : ['', ''];
      return [s.group, s.image, s.axisX, s.axisY, ...size].join(',') + '\n';
    }).join('');
  }

  function textBytes(text) {
    return new TextEncoder().encode(text);
  }

  function paletteFile(kind, palette, title) {
    const colours = Array.from({ length: 256 }, (_, i) => [palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]]);
    if (kind === 'act') return Uint8Array.from(palette.subarray(0, 768));
    if (kind === 'pal') return textBytes('JASC-PAL\r\n0100\r\n256\r\n' + colours.map((c) => c.join(' ') + '\r\n').join(''));
    if (kind === 'gpl') {
      const name = String(title).replace(/[\r\n]/g, ' ');
      return textBytes('GIMP Palette\nName: ' + name + '\nColumns: 16\n#\n' +
        colours.map((c, i) => c.map((v) => String(v).padStart(3)).join(' ') + '\tIndex ' + i + '\n').join(''));
    }
    throw new Error('no palette file kind ' + kind);
  }

  Object.assign(exported, { archiveWithAxes, axesCsv, paletteFile });
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.CelbindSaving = {}));
