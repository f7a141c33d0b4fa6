// A celbind-studio started for a test, on loopback, and always stopped:
// its address is read from its first line, and the test waits on what it
// prints or answers, never on time.
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { root } from './fixtures.mjs';

const build = process.env.CELBIND_BUILD || join(root, 'build');
export const studioProgram = join(build, 'bin', 'celbind-studio');
// However a test goes, a studio it started ends within this.
const LONGEST_MS = 120000;

export function startStudio(folder, args = []) {
  const child = spawn(studioProgram, [folder, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  const lines = [];
  const waiting = [];
  let stderr = '';
  child.stderr.on('data', (data) => { stderr += data; });
  createInterface({ input: child.stdout }).on('line', (line) => {
    lines.push(line);
    for (const w of waiting.splice(0)) w();
  });
  const ended = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  const guard = setTimeout(() => child.kill('SIGKILL'), LONGEST_MS);
  ended.then(() => clearTimeout(guard));

  // Resolves with the first line (from `from` on) that `match` accepts.
  async function line(match, from = 0) {
    for (;;) {
      const found = lines.slice(from).find((l) => match.test(l));
      if (found) return found;
      const exit = await Promise.race([new Promise((r) => waiting.push(r)).then(() => null), ended]);
      if (exit) throw new Error(`the studio ended (${JSON.stringify(exit)}) before printing ${match}: ${stderr}`);
    }
  }

  const studio = {
    child, lines, ended, line,
    stderr: () => stderr,
    async ready() {
      const address = await line(/^http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]{32}$/);
      const url = new URL(address);
      Object.assign(studio, { address, port: Number(url.port), token: url.searchParams.get('token'),
        origin: url.origin });
      return studio;
    },
    url(path) {
      return studio.origin + path + (path.includes('?') ? '&' : '?') + 'token=' + studio.token;
    },
    // Ctrl+C, as a user ends it: resolves with how it ended.
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGINT');
      return ended;
    },
  };
  return studio;
}

// The studio's state, asked of it.
export async function studioState(studio) {
  const answer = await fetch(studio.url('/state'));
  return answer.json();
}
