// The show's page in headless Chromium, driven through the DevTools protocol
// (Node's WebSocket): serves the site folder on localhost, opens the page,
// runs the steps, and fails (exit status 1) on a failed check or any error
// the page logs or throws.
// usage: node --experimental-websocket tests/web/drive_page.mjs SITE_DIR OUT_DIR STEP...
//   wait:MS        wait
//   key:NAME       press a key (a KeyboardEvent.key: Enter, Escape, +, ...)
//   click          click the middle-left of the page
//   shot:NAME      screenshot into OUT_DIR/NAME.png
//   console:TEXT   the console holds TEXT (within 30 seconds)
//   lit            the canvas is shown, 4:3, and not all black
//   changes        the canvas picture changes within a second
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const [siteDir, outDir, ...steps] = process.argv.slice(2);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  try {
    const body = readFileSync(join(siteDir, path === '/' ? 'index.html' : path));
    response.writeHead(200, { 'Content-Type': types[extname(path)] || 'text/html' });
    response.end(body);
  } catch {
    response.writeHead(404);
    response.end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const profile = mkdtempSync(join(tmpdir(), 'qubox-chromium-'));
const browser = spawn('chromium', ['--headless=new', '--no-sandbox', '--disable-gpu', '--remote-debugging-port=0',
  `--user-data-dir=${profile}`, '--window-size=960,720', '--autoplay-policy=no-user-gesture-required', 'about:blank'],
  { stdio: ['ignore', 'ignore', 'pipe'] });
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let failures = 0;
function fail(text) {
  console.log(`FAIL: ${text}`);
  failures += 1;
}
async function finish() {
  const exited = new Promise((resolve) => browser.once('exit', resolve));
  browser.kill();
  await Promise.race([exited, sleep(5000)]);
  server.close();
  try {
    rmSync(profile, { recursive: true, force: true });
  } catch {
    // Chromium's helpers may still write into the profile for a moment.
  }
  process.exit(failures === 0 ? 0 : 1);
}
setTimeout(() => { fail('timed out'); finish(); }, 180000).unref();

// Chromium names its DevTools address on standard error.
const endpoint = await new Promise((resolve) => {
  let text = '';
  browser.stderr.on('data', (chunk) => {
    text += chunk;
    const found = text.match(/DevTools listening on (ws:\/\/\S+)/);
    if (found) resolve(found[1]);
  });
});
const port = new URL(endpoint).port;
const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
const socket = new WebSocket(targets.find((target) => target.type === 'page').webSocketDebuggerUrl);
await new Promise((resolve) => socket.addEventListener('open', resolve));
let nextId = 1;
const pending = new Map();
const errors = [];
socket.addEventListener('message', (event) => {
  const message = JSON.parse(event.data);
  if (message.id && pending.has(message.id)) {
    pending.get(message.id)(message);
    pending.delete(message.id);
  }
  if (message.method === 'Runtime.exceptionThrown') {
    errors.push(message.params.exceptionDetails.exception?.description || message.params.exceptionDetails.text);
  }
  if (message.method === 'Runtime.consoleAPICalled' && message.params.type === 'error') {
    errors.push(message.params.args.map((arg) => arg.value).join(' '));
  }
  if (message.method === 'Log.entryAdded' && message.params.entry.level === 'error') {
    errors.push(message.params.entry.text);
  }
});
const send = (method, params = {}) => new Promise((resolve) => {
  const id = nextId++;
  pending.set(id, resolve);
  socket.send(JSON.stringify({ id, method, params }));
});
const evaluate = async (expression) => (await send('Runtime.evaluate', { expression, returnByValue: true })).result.result.value;
const pictureSum = `(() => { const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let sum = 0; for (let i = 0; i < d.length; i += 4) sum = (sum + d[i] * 3 + d[i + 1] * 5 + d[i + 2] * 7 + i) % 1000000007;
  let lit = 0; for (let i = 0; i < d.length; i += 4) lit += d[i] + d[i + 1] + d[i + 2] > 0 ? 1 : 0;
  return { sum, lit, shown: getComputedStyle(c).display !== 'none',
           ratio: c.getBoundingClientRect().width / c.getBoundingClientRect().height }; })()`;

await send('Runtime.enable');
await send('Log.enable');
await send('Page.enable');
await send('Page.navigate', { url });
for (const step of steps) {
  const [kind, value] = step.split(/:(.*)/s);
  if (kind === 'wait') await sleep(Number(value));
  if (kind === 'key') {
    const text = value.length === 1 ? value : value === 'Enter' ? '\r' : undefined;
    await send('Input.dispatchKeyEvent', { type: 'keyDown', key: value, text });
    await send('Input.dispatchKeyEvent', { type: 'keyUp', key: value });
  }
  if (kind === 'click') {
    for (const type of ['mousePressed', 'mouseReleased']) {
      await send('Input.dispatchMouseEvent', { type, x: 200, y: 200, button: 'left', clickCount: 1 });
    }
  }
  if (kind === 'shot') {
    const shot = await send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(join(outDir, `${value}.png`), Buffer.from(shot.result.data, 'base64'));
  }
  if (kind === 'console') {
    // Polled for up to 30 seconds: a loaded machine may be slow to start.
    let text = '';
    for (let tries = 0; tries < 300; ++tries) {
      text = await evaluate('window.qubox.status.text') || '';
      if (text.includes(value)) break;
      await sleep(100);
    }
    if (!text.includes(value)) fail(`the console lacks ${JSON.stringify(value)}: ${JSON.stringify(text)}`);
  }
  if (kind === 'lit') {
    const picture = await evaluate(pictureSum);
    if (!picture.shown) fail('the canvas is not shown');
    if (Math.abs(picture.ratio - 4 / 3) > 0.01) fail(`the canvas is ${picture.ratio.toFixed(3)}:1, not 4:3`);
    if (picture.lit === 0) fail('the canvas is all black');
  }
  if (kind === 'changes') {
    const first = await evaluate(pictureSum);
    await sleep(1000);
    const second = await evaluate(pictureSum);
    if (first.sum === second.sum) fail('the picture did not change within a second');
  }
  console.log(`${step}: done`);
}
for (const error of errors) fail(`the page logged: ${error}`);
await finish();
