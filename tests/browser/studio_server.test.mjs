// celbind-studio as a server, with no page: every request it must refuse
// is refused (and nothing outside the folder is read or written), a second
// studio on the folder is refused, slow and vanishing clients stall nobody,
// and 20 clients making 1,000 requests while frames are saved all get
// their answers. Every studio started here is stopped (Ctrl+C), and says so.
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, symlinkSync,
  writeFileSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pcx8, root } from './fixtures.mjs';
import { startStudio, studioState } from './studio.mjs';

const work = mkdtempSync(join(tmpdir(), 'celbind-studio-server-'));
const folder = join(work, 'hero');
const secretText = 'SECRET-OUTSIDE-THE-FOLDER';
const secret = join(work, 'secret.txt');
// A palette of the artist's in the folder, never the studio's to replace.
const ownPalette = 'GIMP Palette\nName: own\n1 2 3\n';
let studio;

// One raw request as it is written (no client tidies its target); resolves
// with the status and the whole answer's text.
function raw(port, text) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    let answer = '';
    const done = () => {
      socket.destroy();
      resolve({ status: Number((/^HTTP\/1\.1 (\d+)/.exec(answer) || [])[1] || 0), answer });
    };
    // The answer is whole when its head and the body its length names
    // are in (a server may keep the connection open a while after it).
    socket.on('data', (data) => {
      answer += data.toString('latin1');
      const head = answer.indexOf('\r\n\r\n');
      const length = /\r\ncontent-length: *(\d+)/i.exec(answer.slice(0, head));
      if (head >= 0 && length && answer.length >= head + 4 + Number(length[1])) done();
    });
    socket.on('end', done);
    // A server may close on a refused request before it has read it all.
    socket.on('error', (error) => (answer.startsWith('HTTP/1.1 ') ? done() : reject(error)));
    socket.write(text);
  });
}

function request(method, target, { host, origin, token = true, body = '', headers = {} } = {}) {
  const lines = [`${method} ${target}${token ? (target.includes('?') ? '&' : '?') + 'token=' + studio.token : ''} HTTP/1.1`,
    `Host: ${host === undefined ? '127.0.0.1:' + studio.port : host}`, 'Connection: close'];
  if (origin) lines.push('Origin: ' + origin);
  for (const [name, value] of Object.entries(headers)) lines.push(`${name}: ${value}`);
  if (method === 'POST' || method === 'PUT') lines.push('Content-Length: ' + Buffer.byteLength(body));
  return raw(studio.port, lines.join('\r\n') + '\r\n\r\n' + body);
}

function outsideListing() {
  return readdirSync(work).filter((name) => name !== 'hero.kpx').sort().map((name) => {
    const s = statSync(join(work, name));
    return name + ':' + s.size + ':' + s.mtimeMs;
  });
}

function frame(shift) {
  const pal = new Uint8Array(768);
  pal.set([200, 40, 40, 40, 200, 40], 3);
  const indices = new Uint8Array(16 * 16);
  for (let y = 2; y < 14; ++y) for (let x = 2; x < 10; ++x) indices[y * 16 + ((x + shift) % 16)] = 1 + ((x + y) & 1);
  return pcx8(16, 16, indices, pal);
}

// A flood on `flooded`: its places held by connections that never finish
// their request (kept in `holders`), then many more at once.
async function flood(flooded, floodFolder, holders) {
  await flooded.line(/^built /);
  const get = (path) => raw(flooded.port, `GET ${path}${path.includes('?') ? '&' : '?'}token=${flooded.token} HTTP/1.1\r\n` +
    `Host: 127.0.0.1:${flooded.port}\r\nConnection: close\r\n\r\n`);
  // A page's event stream, open all along.
  const stream = { text: '', more: null };
  const page = net.connect(flooded.port, '127.0.0.1');
  page.on('data', (data) => { stream.text += data; if (stream.more) stream.more(); });
  page.write(`GET /events?token=${flooded.token} HTTP/1.1\r\nHost: 127.0.0.1:${flooded.port}\r\n\r\n`);
  const heard = async (pattern) => {
    while (!pattern.test(stream.text)) await new Promise((resolve) => { stream.more = resolve; });
  };
  await heard(/"archive":1\b/);
  // 48 answered at once and 32 waiting, the stream among them: the rest
  // hold their place with a request never finished. The studio drops a
  // client that sends nothing for a while, so each holder sends one more
  // byte of its header whenever another connects, and all of them before
  // the flood: on a slow machine the holders' setting up can take longer
  // than the studio waits for a silent client.
  const keepHolding = () => { for (const socket of holders) socket.write('x'); };
  for (let i = 0; i < 48 + 32 - 1; ++i) {
    const socket = net.connect(flooded.port, '127.0.0.1');
    await new Promise((resolve) => socket.on('connect', resolve));
    keepHolding();
    socket.write(`GET /state HTTP/1.1\r\nHost: 127.0.0.1:${flooded.port}\r\nX-Slow: `);
    holders.push(socket);
  }
  keepHolding();
  // Every connection beyond is told at once, many at a time.
  const busy = await Promise.all(Array.from({ length: 40 }, () => get('/state')));
  for (const { status, answer } of busy) {
    assert.equal(status, 503);
    assert.match(answer, /\r\nretry-after: 1\r\n/i);
    assert.match(answer, /try again in a moment\n$/);
  }
  // The studio still builds, and the open page hears of it.
  writeFileSync(join(floodFolder, 'walk3.pcx'), frame(3));
  await heard(/"archive":2\b/);
  // The flood gone, the studio answers again.
  for (const socket of holders) socket.destroy();
  let answered = 503;
  for (let tries = 0; tries < 1000 && answered === 503; ++tries) answered = (await get('/state')).status;
  assert.equal(answered, 200);
  page.destroy();
}

before(async () => {
  mkdirSync(folder);
  for (let i = 1; i <= 4; ++i) writeFileSync(join(folder, `walk${i}.pcx`), frame(i));
  writeFileSync(secret, secretText);
  symlinkSync(secret, join(folder, 'red.gpl'));
  writeFileSync(join(folder, 'own.gpl'), ownPalette);
  writeFileSync(join(folder, 'own.act'), Buffer.alloc(768, 7));
  studio = await startStudio(folder).ready();
  await studio.line(/^built /);
});

after(async () => {
  if (studio) {
    const end = await studio.stop();
    assert.deepEqual(end, { code: 0, signal: null });
    assert.ok(studio.lines.includes('celbind-studio: stopped'));
  }
  rmSync(work, { recursive: true, force: true });
});

describe('the refusals', () => {
  test('each refused request is refused, none with a CORS header, nothing outside read or written', async () => {
    const before = outsideListing();
    const p = () => studio.port;
    const cases = [
      ['no token', 'GET', '/archive', { token: false }, 403],
      ['a wrong token', 'GET', '/archive?token=' + '0'.repeat(32), { token: false }, 403],
      ['a token one digit short', 'GET', '/state?token=' + studio.token.slice(1), { token: false }, 403],
      ['a Host of another name (DNS rebinding)', 'GET', '/archive', { host: 'evil.example:' + p() }, 403],
      ['a Host of another port', 'GET', '/', { host: '127.0.0.1:1' }, 403],
      ['an empty Host', 'GET', '/', { host: '' }, 403],
      ['a change without Origin', 'POST', '/axes', { body: 'group,image,x,y\n' }, 403],
      ['a change from another origin', 'PUT', '/folder/blue.gpl', { origin: 'http://evil.example', body: 'x' }, 403],
      ['a change from another port', 'POST', '/axes', { origin: 'http://127.0.0.1:1', body: 'x' }, 403],
      ['DELETE', 'DELETE', '/folder/axes.csv', {}, 405],
      ['OPTIONS (a CORS preflight)', 'OPTIONS', '/axes', { origin: 'http://evil.example' }, 405],
      ['..', 'GET', '/folder/../secret.txt', {}, 400],
      ['.. above the root', 'GET', '/../secret.txt', {}, 400],
      ['encoded dots', 'GET', '/folder/%2e%2e/secret.txt', {}, 400],
      ['encoded slash', 'GET', '/folder/..%2fsecret.txt', {}, 400],
      ['double-encoded dots', 'GET', '/folder/%252e%252e/secret.txt', {}, 400],
      ['encoded backslash', 'GET', '/folder/..%5csecret.txt', {}, 400],
      ['a backslash', 'GET', '/folder\\..\\secret.txt', {}, 400],
      ['an encoded NUL', 'GET', '/folder/axes.csv%00.gpl', {}, 400],
      ['an absolute path', 'GET', '//' + work + '/secret.txt', {}, 400],
      ['an absolute target', 'GET', `http://127.0.0.1:${p()}/archive`, {}, 400],
      ['a name not among the settings', 'GET', '/folder/secret.txt', {}, 404],
      ['a frame by name', 'GET', '/folder/walk1.pcx', {}, 404],
      ['a link out of the folder, read', 'GET', '/folder/red.gpl', {}, 403],
      ['a link out of the folder, written', 'PUT', '/folder/red.gpl', { origin: studio.origin, body: 'GIMP Palette\n' }, 403],
      ['a body too large', 'PUT', '/folder/big.gpl', { origin: studio.origin, body: 'x'.repeat(2 << 20) }, 413],
      ['a settings file that would read as a frame', 'PUT', '/folder/x.act',
        { origin: studio.origin, body: Buffer.from(frame(0)).toString('latin1') }, 422],
      ['a variant that is no palette', 'PUT', '/folder/x.gpl', { origin: studio.origin, body: 'GIMP Palette\n' }, 422],
      ['the artist\'s palette, written over', 'PUT', '/folder/own.gpl', { origin: studio.origin, body: ownPalette + '4 5 6\n' }, 409],
      ['the artist\'s .act, written over', 'PUT', '/folder/own.act', { origin: studio.origin, body: 'x'.repeat(768) }, 409],
      ['the artist\'s palette, removed', 'POST', '/variants', { origin: studio.origin, body: '{"remove":"own.gpl"}' }, 409],
      ['the artist\'s palette, moved', 'POST', '/variants', { origin: studio.origin, body: '{"move":"own.gpl","to":"x.gpl"}' }, 409],
      ['a link, moved', 'POST', '/variants', { origin: studio.origin, body: '{"move":"red.gpl","to":"x.gpl"}' }, 403],
      ['a variant moved out of the folder', 'POST', '/variants',
        { origin: studio.origin, body: '{"move":"own.gpl","to":"../x.gpl"}' }, 422],
      ['a variant change that is no JSON', 'POST', '/variants', { origin: studio.origin, body: '{"remove":' }, 422],
      ['a variant change without Origin', 'POST', '/variants', { body: '{"remove":"own.gpl"}' }, 403],
      ['a header too long', 'GET', '/state', { headers: { 'X-Long': 'x'.repeat(9000) } }, 400],
      ['an address too long', 'GET', '/' + 'a'.repeat(9000), {}, 414],
    ];
    for (const [what, method, target, options, status] of cases) {
      const { status: got, answer } = await request(method, target, options);
      assert.equal(got, status, what);
      assert.doesNotMatch(answer, /access-control-/i, what);
      assert.ok(!answer.includes(secretText), what);
    }
    assert.equal(readFileSync(secret, 'utf8'), secretText);
    assert.deepEqual(outsideListing(), before);
    assert.deepEqual(readdirSync(folder).sort(), ['own.act', 'own.gpl', 'red.gpl', 'walk1.pcx', 'walk2.pcx', 'walk3.pcx', 'walk4.pcx']);
    assert.equal(readFileSync(join(folder, 'own.gpl'), 'utf8'), ownPalette);
  });

  test('what is not refused: the page without the token, the archive and a settings file with it', async () => {
    assert.equal((await request('GET', '/', { token: false })).status, 200);
    assert.equal((await request('GET', '/', { token: false, host: 'localhost:' + studio.port })).status, 200);
    assert.equal((await request('GET', '/archive')).status, 200);
    const put = await request('PUT', '/folder/blue.gpl', { origin: studio.origin, body: 'GIMP Palette\n1 2 3\n' });
    assert.equal(put.status, 200);
    assert.equal(readFileSync(join(folder, 'blue.gpl'), 'utf8'),
      'GIMP Palette\n# a palette variant celbind-studio keeps for its page\n1 2 3\n');
    // The variants the studio keeps: its own file, not the artist's, not the link.
    assert.match((await request('GET', '/variants')).answer, /\r\n\r\n\{"variants":\["blue\.gpl"\]\}$/);
    const removed = await request('POST', '/variants', { origin: studio.origin, body: '{"remove":"blue.gpl"}' });
    assert.equal(removed.status, 200);
    assert.ok(!existsSync(join(folder, 'blue.gpl')));
    // A .act the studio wrote in this run it may write again.
    for (const fill of ['a', 'b']) {
      assert.equal((await request('PUT', '/folder/blue.act', { origin: studio.origin, body: fill.repeat(768) })).status, 200);
    }
    assert.equal(readFileSync(join(folder, 'blue.act'), 'latin1'), 'b'.repeat(768));
    rmSync(join(folder, 'blue.act'));
  });

  test('a second studio on the same folder is refused, by another name for it too', async () => {
    for (const name of [folder, join(work, '.', 'hero') + '/']) {
      const second = startStudio(name);
      assert.deepEqual(await second.ended, { code: 2, signal: null });
      assert.match(second.stderr(), new RegExp(`another studio serves .* at http://127\\.0\\.0\\.1:${studio.port}/`));
    }
  });
});

describe('clients', () => {
  test('a slow client and a vanished one stall nobody', async () => {
    // Half a request, never finished; an event stream never read.
    const slow = net.connect(studio.port, '127.0.0.1');
    slow.write('GET /state HTTP/1.1\r\nHost: 127.0.0.1:' + studio.port + '\r\nX-Slow: ');
    const unread = net.connect(studio.port, '127.0.0.1');
    unread.write(`GET /events?token=${studio.token} HTTP/1.1\r\nHost: 127.0.0.1:${studio.port}\r\n\r\n`);
    unread.pause();
    const gone = net.connect(studio.port, '127.0.0.1');
    gone.write(`GET /archive?token=${studio.token} HTTP/1.1\r\nHost: 127.0.0.1:${studio.port}\r\n\r\n`);
    gone.destroy();
    for (let i = 0; i < 20; ++i) assert.equal((await request('GET', '/state')).status, 200);
    slow.destroy();
    unread.destroy();
  });

  test('a flood of connections is bounded: beyond what it takes it answers busy at once, and a page still hears of builds',
    async () => {
      // A studio of its own, so that no other test's connection holds a place.
      const floodFolder = join(work, 'flood');
      mkdirSync(floodFolder);
      for (let i = 1; i <= 2; ++i) writeFileSync(join(floodFolder, `walk${i}.pcx`), frame(i));
      const flooded = await startStudio(floodFolder).ready();
      const holders = [];
      try {
        await flood(flooded, floodFolder, holders);
      } finally {
        for (const socket of holders) socket.destroy();
        assert.deepEqual(await flooded.stop(), { code: 0, signal: null });
      }
    });

  test('20 clients, 1,000 requests, frames saved meanwhile: every answer comes, every page hears of the builds',
    async () => {
      const first = (await studioState(studio)).archive;
      const clients = 20, each = 50;
      const paths = ['/state', '/archive', '/', '/folder/axes.csv'];
      const streams = await Promise.all(Array.from({ length: clients }, () => new Promise((resolve) => {
        const seen = { archive: 0, answer: null };
        http.get(studio.url('/events'), (answer) => {
          seen.answer = answer;
          let text = '';
          answer.on('data', (data) => {
            text += data;
            for (const m of text.matchAll(/"archive":(\d+)/g)) seen.archive = Math.max(seen.archive, Number(m[1]));
            text = text.slice(-200);
          });
          resolve(seen);
        });
      })));
      let saves = 0;
      const saving = (async () => {
        for (let i = 0; i < 5; ++i) {
          const seen = studio.lines.length;
          writeFileSync(join(folder, `walk${1 + (i % 4)}.pcx`), frame(i + 5));
          await studio.line(/^built /, seen);
          ++saves;
        }
      })();
      const counts = { 200: 0, 404: 0 };
      await Promise.all(Array.from({ length: clients }, async (_, c) => {
        const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
        for (let r = 0; r < each; ++r) {
          const path = paths[(c + r) % paths.length];
          const status = await new Promise((resolve, reject) => {
            http.get(path === '/' ? studio.origin + '/' : studio.url(path), { agent }, (answer) => {
              answer.resume();
              answer.on('end', () => resolve(answer.statusCode));
            }).on('error', reject);
          });
          counts[status] = (counts[status] || 0) + 1;
        }
        agent.destroy();
      }));
      await saving;
      assert.equal(saves, 5);
      assert.deepEqual(counts, { 200: 750, 404: 250 });
      const last = (await studioState(studio)).archive;
      assert.ok(last >= first + 5);
      // Every page hears of the last build.
      for (const seen of streams) {
        while (seen.archive < last) await new Promise((resolve) => seen.answer.once('data', resolve));
        seen.answer.destroy();
      }
    });
});
