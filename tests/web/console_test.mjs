// The page's console (src/platform/web/console.js) under Node.js, without a
// browser: the text and colours the machine's writes leave on the 80 x 25
// screen, and the pixels it draws from them.
// usage: node tests/web/console_test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { runInNewContext } from 'node:vm';

const source = readFileSync(new URL('../../src/platform/web/console.js', import.meta.url), 'utf8');
const window = {};
runInNewContext(source, { window });
const TextScreen = window.QuboxTextScreen;

// A screen after the writes, one write per string.
function screenAfter(...writes) {
  const screen = new TextScreen();
  for (const text of writes) screen.write(text);
  return screen;
}
const lines = (screen) => screen.text().split('\n');
const attributeAt = (screen, row, column) => screen.attributes[row * 80 + column];

test('writes leave their text where a text mode would', () => {
  const cases = [
    { writes: ['ab\ncd'], first: ['ab', 'cd'], cursor: [1, 2] },
    { writes: ['old text\n', '\x1b[H\x1b[2J', 'new'], first: ['new', ''], cursor: [0, 3] },
    { writes: ['abc\rX'], first: ['Xbc'], cursor: [0, 1] },
    { writes: ['abc\b\bX'], first: ['aXc'], cursor: [0, 2] },
    { writes: ['a\tb'], first: ['a       b'], cursor: [0, 9] },
    { writes: ['abcdef\r\x1b[K'], first: [''], cursor: [0, 0] },
    { writes: ['\x1b[3;5Hx'], first: ['', '', '    x'], cursor: [2, 5] },
    { writes: ['j\u00e4h\u00e4.'], first: ['j\u00e4h\u00e4.'], cursor: [0, 5] },
    { writes: ['a\x1b[?25lb'], first: ['ab'], cursor: [0, 2] },
    { writes: ['\x1b[', '7mA'], first: ['A'], cursor: [0, 1] },
    { writes: ['\x1b', '[2', 'JB'], first: ['B'], cursor: [0, 1] },
    { writes: ['x'.repeat(81)], first: ['x'.repeat(80), 'x'], cursor: [1, 1] },
    { writes: ['x'.repeat(80)], first: ['x'.repeat(80), ''], cursor: [0, 80] },
  ];
  for (const { writes, first, cursor } of cases) {
    const screen = screenAfter(...writes);
    assert.deepEqual(lines(screen).slice(0, first.length), first, JSON.stringify(writes));
    assert.deepEqual([screen.row, screen.column], cursor, JSON.stringify(writes));
  }
});

test('a line feed below the last line scrolls the screen up by one', () => {
  const written = Array.from({ length: 26 }, (_, i) => `line ${i}`).join('\n');
  const screen = screenAfter(written);
  const shown = lines(screen);
  assert.equal(shown.length, 25);
  assert.equal(shown[0], 'line 1');
  assert.equal(shown[24], 'line 25');
  assert.equal(screen.row, 24);
});

test('colours: light grey on black, reverse video, bright and the ANSI colours', () => {
  const cases = [
    { writes: ['a'], attribute: 0x07 },
    { writes: ['\x1b[7ma'], attribute: 0x70 },
    { writes: ['\x1b[7m\x1b[0ma'], attribute: 0x07 },
    { writes: ['\x1b[7m\x1b[27ma'], attribute: 0x07 },
    { writes: ['\x1b[1;31ma'], attribute: 0x0c },
    { writes: ['\x1b[32;44ma'], attribute: 0x12 },
    { writes: ['\x1b[33m\x1b[7ma'], attribute: 0x60 },
    { writes: ['\x1b[36;41m\x1b[m a'], attribute: 0x07 },
  ];
  for (const { writes, attribute } of cases) {
    const screen = screenAfter(...writes);
    assert.equal(attributeAt(screen, 0, screen.column - 1), attribute, JSON.stringify(writes));
  }
  // The setup dialog's highlighted line: reverse up to the reset, then plain.
  const dialog = screenAfter('\x1b[H\x1b[2Jtitle\n\x1b[7m> line\x1b[0m\nnext\n');
  assert.deepEqual([0, 5, 6].map((c) => attributeAt(dialog, 1, c)), [0x70, 0x70, 0x07]);
  assert.equal(attributeAt(dialog, 2, 0), 0x07);
});

test('clearing returns every cell to blank light grey on black', () => {
  const screen = screenAfter('\x1b[7mreverse\n', 'more');
  screen.clear();
  assert.equal(screen.text().trim(), '');
  assert.ok(screen.attributes.every((a) => a === 0x07));
  assert.deepEqual([screen.row, screen.column], [0, 0]);
});

test('drawing: each cell in its colours from its glyph, the cursor as two lines under it', () => {
  const screen = screenAfter('\x1b[7mA\x1b[0mB');
  const data = new Uint8ClampedArray(720 * 400 * 4);
  // A glyph that is all foreground for A, the left half for B, empty else.
  const glyph = (character) => new Uint8Array(9 * 16).map((_, i) => (character === 'A' ? 1 : character === 'B' ? (i % 9 < 4 ? 1 : 0) : 0));
  const pixel = (x, y) => Array.from(data.slice((y * 720 + x) * 4, (y * 720 + x) * 4 + 4));
  const black = [0, 0, 0, 255];
  const grey = [0xaa, 0xaa, 0xaa, 255];
  screen.render(data, false, glyph);
  assert.deepEqual(pixel(4, 8), black, 'A reversed: foreground black');
  assert.deepEqual(pixel(9 + 1, 8), grey, 'B: its glyph in grey');
  assert.deepEqual(pixel(9 + 6, 8), black, 'B: its background black');
  assert.deepEqual(pixel(18 + 4, 14), black, 'no cursor');
  screen.render(data, true, glyph);
  assert.deepEqual([13, 14, 15].map((y) => pixel(18 + 4, y)), [grey, grey, black], 'the cursor after B');
  assert.ok(data.every((v, i) => i % 4 !== 3 || v === 255), 'every pixel opaque');
});
