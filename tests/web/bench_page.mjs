// The show's cost in the browser, measured in headless Chromium: the site's
// size, the time from opening the page to the setup dialog on the screen,
// and per part the work of each refresh (from one frame boundary to the next,
// the waiting left out: the show's frame, the machine's picture, the music
// and the timer) against the 14.3 ms a refresh lasts, with the page's own
// drawing per animation frame beside it. A measurement, not a test: it
// fails only when the page does not run.
// usage: node --experimental-websocket tests/web/bench_page.mjs [--quick] [--loads=N] SITE_DIR
//   --quick   each part for 8 seconds, then + (about a minute); without it
//             the whole show as it plays (about 3.5 minutes)
//   --loads=N opens the page N times for the time to the dialog (default 3)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';

import { openSession, sleep } from './page_session.mjs';

const args = process.argv.slice(2);
const quick = args.includes('--quick');
const loads = Number(args.find((a) => a.startsWith('--loads='))?.slice(8) || 3);
const [siteDir] = args.filter((a) => !a.startsWith('--'));
const refreshMs = 1000 / 70.086;

function folderBytes(folder) {
  let total = 0;
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    total += entry.isDirectory() ? folderBytes(path) : statSync(path).size;
  }
  return total;
}
function quantile(sorted, q) {
  return sorted.length === 0 ? NaN : sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}
function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mean = sorted.reduce((sum, v) => sum + v, 0) / Math.max(1, sorted.length);
  return { count: sorted.length, mean, median: quantile(sorted, 0.5), p95: quantile(sorted, 0.95), max: sorted.at(-1) ?? NaN };
}
const ms = (v) => (Number.isFinite(v) ? v.toFixed(2).padStart(7) : '      -');

const session = await openSession((path) => readFileSync(join(siteDir, path === '/' ? 'index.html' : path)));
const { send, evaluate, poll, clickAt, errors } = session;
let failed = false;
function fail(text) {
  console.log(`FAIL: ${text}`);
  failed = true;
}

const files = readdirSync(siteDir).map((name) => [name, statSync(join(siteDir, name)).size]);
const siteBytes = folderBytes(siteDir);
console.log(`site: ${(siteBytes / 1e6).toFixed(2)} MB uncompressed (${files.map(([n, s]) => `${n} ${(s / 1e3).toFixed(0)} kB`).join(', ')})`);

// Opening the page: the browser's cache off, so every load fetches the site.
await send('Network.enable');
await send('Network.setCacheDisabled', { cacheDisabled: true });
await send('Page.addScriptToEvaluateOnNewDocument', { source: 'window.quboxFrameWork = []; window.quboxDrawWork = [];' });
const dialogTimes = [];
for (let i = 0; i < loads; ++i) {
  await send('Page.navigate', { url: 'about:blank' });
  await sleep(200);
  await send('Page.navigate', { url: session.url });
  const shown = await poll('window.qubox && window.qubox.status.text.includes("MIDAS Sound System") && window.qubox.status.firstTextShownMs',
    (v) => typeof v === 'number');
  if (typeof shown !== 'number') fail('the setup dialog did not show');
  else dialogTimes.push(shown);
}
console.log(`time from opening the page to the dialog on the screen: ${dialogTimes.map((t) => `${t.toFixed(0)} ms`).join(', ')}` +
  ` (median ${quantile([...dialogTimes].sort((a, b) => a - b), 0.5).toFixed(0)} ms)`);

// The show: started with a click, then played through.
await clickAt(200, 200);
if (await poll('window.qubox.status.part', (p) => p === 0) !== 0) fail('the show did not start');
if (quick) {
  for (let part = 0; part < 6; ++part) {
    await sleep(8000);
    await send('Input.dispatchKeyEvent', { type: 'keyDown', key: '+', text: '+' });
    await send('Input.dispatchKeyEvent', { type: 'keyUp', key: '+' });
  }
}
if (await poll('window.qubox.status.ended', (e) => e === true, 300000) !== true) fail('the show did not end');
const frames = await evaluate('window.quboxFrameWork');
const draws = await evaluate('window.quboxDrawWork');

console.log(`\nwork per refresh in milliseconds (a refresh is ${refreshMs.toFixed(1)} ms; the goal is at most 2 ms)`);
// Missed: refreshes of the part's span in which no frame was finished, so
// the picture of the one before stayed on.
console.log('part    frames     mean   median      p95      max   over 2 ms   missed');
for (let part = -1; part < 6; ++part) {
  const own = frames.filter(([p]) => p === part);
  if (own.length === 0) continue;
  const work = own.map(([, w]) => w);
  const s = summary(work);
  const over = work.filter((w) => w > 2).length / work.length;
  const refreshes = new Set(own.map(([, , r]) => r));
  const span = Math.max(...refreshes) - Math.min(...refreshes) + 1;
  console.log(`${part < 0 ? 'title' : String(part + 1).padStart(5)} ${String(s.count).padStart(9)} ${ms(s.mean)}  ${ms(s.median)}  ` +
    `${ms(s.p95)}  ${ms(s.max)}   ${(over * 100).toFixed(1).padStart(6)} %  ${String(span - refreshes.size).padStart(7)}`);
}
const all = summary(frames.map(([, w]) => w));
console.log(`  all ${String(all.count).padStart(9)} ${ms(all.mean)}  ${ms(all.median)}  ${ms(all.p95)}  ${ms(all.max)}`);
const drawing = summary(draws);
console.log(`the page's drawing per animation frame: mean ${drawing.mean.toFixed(2)} ms, median ${drawing.median.toFixed(2)} ms, ` +
  `p95 ${drawing.p95.toFixed(2)} ms, max ${drawing.max.toFixed(2)} ms over ${drawing.count} animation frames`);

for (const error of errors) fail(`the page logged: ${error}`);
await session.close();
process.exit(failed ? 1 : 0);
