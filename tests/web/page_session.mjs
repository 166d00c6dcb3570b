// Headless Chromium on a page served from localhost, driven through the
// DevTools protocol over Node's WebSocket (run Node with
// --experimental-websocket): what the browser test and the browser benchmark
// share. The caller's function answers each request path with a body, or
// null for 404.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Starts the server and the browser; the session: url (the server's root),
// send (a protocol command), evaluate (an expression's value in the page),
// poll, clickAt, errors (what the page logged as errors or threw) and close.
export async function openSession(answer, { windowSize = '960,720', extraFlags = [] } = {}) {
  const server = createServer((request, response) => {
    let body = null;
    let path = '';
    try {
      path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
      if (!path.split('/').includes('..')) body = answer(path);
    } catch {
      body = null;
    }
    if (body === null) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(path)] || 'text/html' });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;

  const profile = mkdtempSync(join(tmpdir(), 'qubox-chromium-'));
  const browser = spawn('chromium', ['--headless=new', '--no-sandbox', '--disable-gpu', '--remote-debugging-port=0',
    `--user-data-dir=${profile}`, `--window-size=${windowSize}`, '--autoplay-policy=no-user-gesture-required',
    ...extraFlags, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });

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
  const evaluate = async (expression) => (await send('Runtime.evaluate', { expression, returnByValue: true })).result.result?.value;
  // Polls an expression every 100 ms for up to the given time (a loaded
  // machine may be slow) until the test holds; the last value.
  async function poll(expression, test, ms = 30000) {
    let value;
    for (const end = Date.now() + ms; ;) {
      value = await evaluate(expression);
      if (test(value) || Date.now() >= end) break;
      await sleep(100);
    }
    return value;
  }
  async function clickAt(x, y) {
    for (const type of ['mousePressed', 'mouseReleased']) {
      await send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    }
  }
  async function close() {
    const exited = new Promise((resolve) => browser.once('exit', resolve));
    browser.kill();
    await Promise.race([exited, sleep(5000)]);
    server.close();
    try {
      rmSync(profile, { recursive: true, force: true });
    } catch {
      // Chromium's helpers may still write into the profile for a moment.
    }
  }
  await send('Runtime.enable');
  await send('Log.enable');
  await send('Page.enable');
  return { url, send, evaluate, poll, clickAt, errors, close };
}
