// The show's page in headless Chromium, driven through the DevTools protocol
// (Node's WebSocket): serves the site folder on localhost, opens the page,
// runs the steps, and fails (exit status 1) on a failed check or any error
// the page logs or throws.
// usage: node --experimental-websocket tests/web/drive_page.mjs [--desktop=NATIVE_BUILD] SITE_DIR OUT_DIR STEP...
//   open:VARIANT?QUERY  open the page afresh: the site as built (VARIANT
//                  empty) or with one show file changed, as on a damaged
//                  installation: missing=FILE (not there) or zeroed=FILE
//                  (every byte 0);
//                  QUERY is the page address's switches (?-jamaikanbong)
//   wait:MS        wait
//   key:NAME       press a key (a KeyboardEvent.key: Enter, Escape, +, ...)
//   click          click the middle-left of the page
//   tap            a touch tap in the middle of the picture
//   fullscreen:on|off[:HOW]  press the page's Fullscreen button (or F11,
//                  or double-click the picture: HOW is button, F11 or
//                  dblclick); the page is then (or is no longer) fullscreen,
//                  and the canvas is the largest 4:3 box of the page either way
//   again          press the page's Play again button
//   viewport:W,H   the page's size from now on, as a screen of that size
//                  would give it (for screenshots)
//   shot:NAME      screenshot into OUT_DIR/NAME.png
//   console:TEXT   the console holds TEXT (within 30 seconds)
//   part:N         the show runs part N (0 the first; within 30 seconds)
//   lit            the canvas is shown, 4:3, and not all black (within 5 seconds)
//   changes        the canvas picture changes within a second
//   grey           every pixel of the canvas is grey
//   audio          the AudioContext runs and the music clock advances; the
//                  heard frame agrees with the browser's output timestamp
//   audio:RATE     the same, the context running at RATE Hz
//   audio:off      no AudioContext is kept ("No sound" was chosen)
//   sound          the samples the page sent to its worklet, from the first
//                  sound on (up to 10 seconds), are those of the desktop's
//                  rendering (NATIVE_BUILD/demo-capture --wav) to within the
//                  rounding of libopenmpt where its render calls cut the
//                  stream: 1 in at most 1 % of them
//   stall:MS       the page's main thread busy for MS ms: the worklet runs
//                  dry (an underrun) and the music is then rendered further
//                  ahead
//   without:NAME   the pages opened from now on lack the global NAME (a
//                  browser without WebAssembly or AudioWorkletNode)
//   noscript       the pages opened from now on run no script (a browser
//                  with JavaScript off)
//   page:TEXT      the page's own text (not the console) holds TEXT
//   refuse:NAME    in the pages opened from now on, new NAME(...) throws
//                  (a browser refusing an AudioContext at the rate asked)
//   ended:STATUS   the show has ended (within 30 seconds) with that exit
//                  status; ended:desktop: with the console text and exit
//                  status of the native capture tool (NATIVE_BUILD/demo-capture,
//                  which prints what the desktop show prints) run in a copy
//                  of NATIVE_BUILD/show changed as the open step's variant,
//                  with the same switches
import { spawnSync } from 'node:child_process';
import { closeSync, cpSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { openSession, sleep } from './page_session.mjs';

const options = process.argv.slice(2).filter((a) => a.startsWith('--'));
const [siteDir, outDir, ...steps] = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const desktopOption = options.find((a) => a.startsWith('--desktop='));
const desktopBuild = desktopOption === undefined ? undefined : resolve(desktopOption.slice('--desktop='.length));

// The site's variants, numbered by the open steps: the first path segment of
// an address names one ('/0/index.html'). A changed show file is changed in
// the package the page loads: demo.js lists each file's place in demo.data.
const variants = [];
function siteFile(variant, path) {
  const body = readFileSync(join(siteDir, path));
  if (variant.kind === '' || !['demo.js', 'demo.data'].includes(path)) return body;
  const script = readFileSync(join(siteDir, 'demo.js'), 'latin1');
  const entry = new RegExp(`\\{"filename":"/${variant.file.replace(/[.]/g, '\\.')}","start":(\\d+),"end":(\\d+)\\}`);
  const found = entry.exec(script);
  if (found === null) throw new Error(`the site has no ${variant.file}`);
  const [whole, start, end] = [found[0], Number(found[1]), Number(found[2])];
  if (path === 'demo.js') {
    if (variant.kind === 'missing') {
      const listed = script.includes(`,${whole}`) ? `,${whole}` : script.includes(`${whole},`) ? `${whole},` : whole;
      return Buffer.from(script.replace(listed, ''), 'latin1');
    }
    return body;
  }
  if (variant.kind === 'zeroed') body.fill(0, start, end);
  return body;
}
// The same change to a copy of the desktop's show folder.
function changeShowFolder(folder, variant) {
  if (variant.kind === '') return;
  const file = join(folder, variant.file);
  if (variant.kind === 'missing') rmSync(file);
  if (variant.kind === 'zeroed') writeFileSync(file, Buffer.alloc(readFileSync(file).length));
}

// The first path segment of an address names the variant ('/0/index.html').
const session = await openSession((path) => {
  const [, number, file] = path.match(/^\/(\d+)\/(.*)$/) || [];
  if (variants[number] === undefined) return null;
  return siteFile(variants[number], file === '' ? 'index.html' : file);
});
const { send, evaluate, poll, clickAt, errors } = session;
// The page's sound probe (audio.js) runs from the start in every page.
await send('Page.addScriptToEvaluateOnNewDocument', { source: 'window.quboxProbe = true;' });
let failures = 0;
function fail(text) {
  console.log(`FAIL: ${text}`);
  failures += 1;
}
async function finish() {
  await session.close();
  process.exit(failures === 0 ? 0 : 1);
}
setTimeout(() => { fail('timed out'); finish(); }, 300000).unref();

const pictureSum = `(() => { const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let sum = 0; for (let i = 0; i < d.length; i += 4) sum = (sum + d[i] * 3 + d[i + 1] * 5 + d[i + 2] * 7 + i) % 1000000007;
  let lit = 0; for (let i = 0; i < d.length; i += 4) lit += d[i] + d[i + 1] + d[i + 2] > 0 ? 1 : 0;
  return { sum, lit, shown: getComputedStyle(c).display !== 'none',
           ratio: c.getBoundingClientRect().width / c.getBoundingClientRect().height }; })()`;
// The canvas is the largest 4:3 box of the page, centred.
const canvasFits = `(() => { const r = document.getElementById('screen').getBoundingClientRect();
  const w = Math.floor(Math.min(innerWidth, innerHeight * 4 / 3));
  return Math.abs(r.width - w) <= 1 && Math.abs(r.height - Math.floor(w * 3 / 4)) <= 1 &&
         Math.abs(r.left + r.width / 2 - innerWidth / 2) <= 1 && Math.abs(r.top + r.height / 2 - innerHeight / 2) <= 1; })()`;
// The middle of an element of the page, in the page's pixels.
const middleOf = (id) => evaluate(`(() => { const r = document.getElementById('${id}').getBoundingClientRect();
  return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
// Every pixel of the canvas grey (red, green and blue within 1 of each other).
const allGrey = `(() => { const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  for (let i = 0; i < d.length; i += 4) {
    if (Math.max(d[i], d[i + 1], d[i + 2]) - Math.min(d[i], d[i + 1], d[i + 2]) > 1) return false;
  }
  return true; })()`;

// The desktop's console text and exit status for the variant and switches.
function desktopRun(variant, query) {
  const folder = mkdtempSync(join(tmpdir(), 'qubox-show-'));
  try {
    cpSync(join(desktopBuild, 'show'), folder, { recursive: true });
    changeShowFolder(folder, variant);
    const output = openSync(join(folder, 'output.txt'), 'w');
    const switches = query === '' ? [] : decodeURIComponent(query).split('&').filter((s) => s !== '');
    const run = spawnSync(join(desktopBuild, 'demo-capture'), ['--trace', join(folder, 'trace.csv'), '--', ...switches],
      { cwd: folder, stdio: ['ignore', output, output], timeout: 120000 });
    closeSync(output);
    return { text: readFileSync(join(folder, 'output.txt'), 'utf8'), status: run.status };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
// The sound: the context runs, and over three seconds the heard stream
// frame the machine reports moves on with the time, within 20 ms of the
// frame the browser's output timestamp names; the row the show is given is
// within 20 ms of the row at that frame.
async function checkAudio(expected) {
  const state = await evaluate('window.quboxAudio.contextState()');
  if (expected === 'off') {
    if (state !== 'none') fail(`an AudioContext is kept (${state}) with no sound chosen`);
    return;
  }
  if (state !== 'running') {
    fail(`the AudioContext is ${state}, not running`);
    return;
  }
  // Made in the confirming gesture's event: it would start without the
  // test's autoplay switch too.
  const madeDuring = await evaluate('window.quboxAudio.stats.madeDuring');
  if (!['keydown', 'click', 'pointerup', 'touchend'].includes(madeDuring)) {
    fail(`the AudioContext was made outside a gesture (during ${madeDuring})`);
  }
  await evaluate('window.quboxAudio.probe.on = true');
  // The music starts after the title.
  const first = await poll('window.quboxAudio.probe.heard', (frame) => frame >= 0);
  await sleep(3000);
  const second = await evaluate('window.quboxAudio.probe.heard');
  const { probe, stats, latencies } = await evaluate(`({ probe: window.quboxAudio.probe,
    stats: window.quboxAudio.stats, latencies: window.quboxAudio.latencies() })`);
  const rate = latencies?.rate || 44100;
  if (expected && rate !== Number(expected)) fail(`the AudioContext runs at ${rate} Hz, not ${expected}`);
  const heardSeconds = (second - first) / rate;
  if (!(heardSeconds > 2)) fail(`the music clock moved ${heardSeconds} s in 3 s`);
  if (!(probe.count > 50)) fail(`the heard frame was compared ${probe.count} times only`);
  if (!(probe.maxMs <= 20)) fail(`the heard frame was up to ${probe.maxMs} ms off the output timestamp`);
  if (!(probe.rows > 50)) fail(`the row was compared ${probe.rows} times only`);
  if (!(probe.rowMaxMs <= 20)) fail(`the show was given a row up to ${probe.rowMaxMs} ms from the row heard`);
  console.log(`audio: ${state} at ${rate} Hz, latency ${latencies?.base} + ${latencies?.output} s; heard ${heardSeconds.toFixed(3)} s in 3 s;`,
    `heard frame - output timestamp: mean ${(probe.sumMs / probe.count).toFixed(2)} ms, max |${probe.maxMs.toFixed(2)}| ms`,
    `over ${probe.count} refreshes; a row other than the one heard at ${probe.rowsOther} of ${probe.rows} refreshes,`,
    `at most ${probe.rowMaxMs.toFixed(2)} ms from it; queued ${(stats.queuedMin * 1000 / rate).toFixed(1)}..${(stats.queuedMax * 1000 / rate).toFixed(1)} ms;`,
    `underruns ${stats.underruns} quanta; longest wait between blocks ${stats.longestGapMs.toFixed(0)} ms;`,
    `rendering ${(probe.renderMs / (probe.renderedFrames / rate) / 70.086).toFixed(3)} ms per refresh`);
}
// The page's stream against the desktop's, from the first sample that is not
// 0 on. libopenmpt rounds a little differently where its render calls cut
// the stream: the page renders in 128-frame pieces as the desktop's audio
// callback does, the capture tool per refresh; so 1 apart is allowed, in at
// most 1 % of the samples.
function checkSound(page) {
  if (desktopBuild === undefined) return fail('sound needs --desktop=NATIVE_BUILD');
  if (!(page.length >= 44100 * 2)) return fail(`the page sent ${page.length} samples of sound only`);
  const folder = mkdtempSync(join(tmpdir(), 'qubox-sound-'));
  try {
    const wavPath = join(folder, 'show.wav');
    spawnSync(join(desktopBuild, 'demo-capture'), ['--wav', wavPath],
      { cwd: join(desktopBuild, 'show'), stdio: 'ignore', timeout: 120000 });
    const wav = readFileSync(wavPath);
    let at = 12;
    while (at + 8 <= wav.length && wav.toString('latin1', at, at + 4) !== 'data') at += 8 + wav.readUInt32LE(at + 4);
    const samples = new Int16Array(wav.buffer.slice(wav.byteOffset + at + 8, wav.byteOffset + wav.length));
    const first = samples.findIndex((value) => value !== 0);
    let apart = 0;
    let farthest = first < 0 ? Infinity : 0;
    for (let i = 0; i < page.length; ++i) {
      const difference = Math.abs(page[i] - (first + i < samples.length ? samples[first + i] : Infinity));
      if (difference !== 0) apart += 1;
      farthest = Math.max(farthest, difference);
    }
    if (farthest > 1 || apart > page.length / 100) {
      fail(`the page's sound differs from the desktop's: ${apart} of ${page.length} samples, by up to ${farthest}`);
    } else {
      console.log(`sound: ${page.length} samples from the first sound on, the desktop's; ${apart} of them 1 apart`);
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
const plainText = (text) => text.split('\n').map((line) => line.trimEnd()).join('\n').trimEnd();

let opened = { variant: { kind: '' }, query: '' };
for (const step of steps) {
  const [kind, value] = step.split(/:(.*)/s);
  if (kind === 'open') {
    const [variantText, query = ''] = value.split('?');
    const [variantKind = '', file = ''] = variantText.split('=');
    opened = { variant: { kind: variantKind, file }, query };
    variants.push(opened.variant);
    await send('Page.navigate', { url: `${session.url}${variants.length - 1}/${query === '' ? '' : `?${query}`}` });
  }
  if (kind === 'wait') await sleep(Number(value));
  if (kind === 'key') {
    const text = value.length === 1 ? value : value === 'Enter' ? '\r' : undefined;
    await send('Input.dispatchKeyEvent', { type: 'keyDown', key: value, text });
    await send('Input.dispatchKeyEvent', { type: 'keyUp', key: value });
  }
  if (kind === 'click') await clickAt(200, 200);
  if (kind === 'tap') {
    const middle = await middleOf('screen');
    await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [middle] });
    await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await send('Emulation.setTouchEmulationEnabled', { enabled: false });
  }
  if (kind === 'fullscreen') {
    const [state, how = 'button'] = value.split(':');
    if (how === 'button') {
      const button = await middleOf('fullscreen');
        await clickAt(button.x, button.y);
      const focus = await evaluate('document.activeElement ? document.activeElement.id : ""');
      if (focus === 'fullscreen') fail('the Fullscreen button keeps the focus after a click');
    } else if (how === 'F11') {
      await send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'F11', code: 'F11', windowsVirtualKeyCode: 122 });
      await send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'F11', code: 'F11', windowsVirtualKeyCode: 122 });
    } else if (how === 'dblclick') {
      const middle = await middleOf('screen');
      for (const clickCount of [1, 2]) {
        for (const type of ['mousePressed', 'mouseReleased']) {
          await send('Input.dispatchMouseEvent', { type, x: middle.x, y: middle.y, button: 'left', clickCount });
        }
      }
    }
    const wanted = state === 'on';
    const now = await poll('document.fullscreenElement !== null', (v) => v === wanted);
    if (now !== wanted) fail(`the page is ${now ? '' : 'not '}fullscreen after the ${how}`);
    await sleep(500);  // the resize reaches the page
    if (!(await evaluate(canvasFits))) fail(`the canvas is not the largest 4:3 box of the page (fullscreen ${value})`);
  }
  if (kind === 'viewport') {
    const [width, height] = value.split(',').map(Number);
    await send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
    await sleep(300);  // the resize reaches the page and is drawn
  }
  if (kind === 'shot') {
    const shot = await send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(join(outDir, `${value}.png`), Buffer.from(shot.result.data, 'base64'));
  }
  if (kind === 'console') {
    const text = await poll('window.qubox.status.text', (t) => (t || '').includes(value)) || '';
    if (!text.includes(value)) fail(`the console lacks ${JSON.stringify(value)}: ${JSON.stringify(text)}`);
  }
  if (kind === 'part') {
    const part = await poll('window.qubox.status.part', (p) => p === Number(value));
    if (part !== Number(value)) fail(`the show runs part ${part}, not ${value}`);
  }
  if (kind === 'lit') {
    // A part may open on a black frame or two: lit within five seconds.
    const picture = await poll(pictureSum, (p) => p.lit > 0, 5000);
    if (!picture.shown) fail('the canvas is not shown');
    if (Math.abs(picture.ratio - 4 / 3) > 0.01) fail(`the canvas is ${picture.ratio.toFixed(3)}:1, not 4:3`);
    if (picture.lit === 0) fail('the canvas is all black');
  }
  if (kind === 'grey' && !(await evaluate(allGrey))) fail('the picture is not all grey');
  if (kind === 'again') {
    const button = await middleOf('again');
    await clickAt(button.x, button.y);
  }
  if (kind === 'changes') {
    const first = await evaluate(pictureSum);
    await sleep(1000);
    const second = await evaluate(pictureSum);
    if (first.sum === second.sum) fail('the picture did not change within a second');
  }
  if (kind === 'audio') await checkAudio(value);
  if (kind === 'sound') {
    // Ten seconds of sound sent (the music plays on meanwhile).
    await poll('window.quboxAudio.sound.kept !== null && window.quboxAudio.sound.keptCount === window.quboxAudio.sound.kept.length',
      (full) => full === true);
    // As base64 of the 16-bit samples: one string crosses the protocol quickly.
    const base64 = await evaluate(`(() => { const s = window.quboxAudio.sound;
      const bytes = new Uint8Array(s.kept.buffer, 0, 2 * s.keptCount); let text = '';
      for (let i = 0; i < bytes.length; i += 32768) text += String.fromCharCode(...bytes.subarray(i, i + 32768));
      return btoa(text); })()`);
    const bytes = Buffer.from(base64 || '', 'base64');
    checkSound(new Int16Array(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + (bytes.length & ~1))));
  }
  if (kind === 'stall') {
    const before = await evaluate('window.quboxAudio.stats.underruns');
    await evaluate(`(() => { const end = performance.now() + ${Number(value)}; while (performance.now() < end); })()`);
    await sleep(2000);
    const { stats, rate } = await evaluate('({ stats: window.quboxAudio.stats, rate: window.quboxAudio.latencies().rate })');
    if (!(stats.underruns > before)) fail(`the main thread busy for ${value} ms gave no underrun`);
    if (!(stats.queuedMax >= 0.38 * rate)) fail(`after an underrun the queue holds at most ${stats.queuedMax} frames`);
  }
  if (kind === 'without') {
    await send('Page.addScriptToEvaluateOnNewDocument', { source: `delete window[${JSON.stringify(value)}];` });
  }
  if (kind === 'noscript') await send('Emulation.setScriptExecutionDisabled', { value: true });
  if (kind === 'page') {
    const text = await poll('document.body ? document.body.innerText : ""', (t) => (t || '').includes(value)) || '';
    if (!text.includes(value)) fail(`the page lacks ${JSON.stringify(value)}: ${JSON.stringify(text)}`);
  }
  if (kind === 'refuse') {
    await send('Page.addScriptToEvaluateOnNewDocument', { source: `window[${JSON.stringify(value)}] =
      function () { throw new DOMException('refused by the test', 'NotSupportedError'); };` });
  }
  if (kind === 'ended') {
    const ended = await poll('window.qubox.status.ended', (e) => e === true);
    const page = { text: plainText(await evaluate('window.qubox.status.text')), status: await evaluate('window.qubox.status.exitStatus') };
    if (!ended) fail(`the show has not ended; the console holds ${JSON.stringify(page.text)}`);
    if (value === 'desktop' && desktopBuild === undefined) {
      fail('ended:desktop needs --desktop=NATIVE_BUILD');
    } else if (value === 'desktop') {
      const desktop = desktopRun(opened.variant, opened.query);
      // The desktop's status is what the process returns: the low 8 bits.
      if (plainText(desktop.text) !== page.text || desktop.status !== (page.status & 255)) {
        fail(`the page shows ${JSON.stringify(page.text)} with status ${page.status}, ` +
             `the desktop ${JSON.stringify(plainText(desktop.text))} with status ${desktop.status}`);
      }
    } else if (ended && page.status !== Number(value)) {
      fail(`the show ended with status ${page.status}, not ${value}`);
    }
  }
  console.log(`${step}: done`);
}
for (const error of errors) fail(`the page logged: ${error}`);
await finish();
