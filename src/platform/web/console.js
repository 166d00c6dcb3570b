// The show's console on the page: an 80 x 25 text screen, as the 80-column
// text mode shows it (9 x 16 pixel cells, 720 x 400 pixels, shown 4:3), with
// the sixteen text colours, reverse video and a blinking cursor. It takes the
// text the machine writes, with the few terminal controls the machine's
// console sends, and draws itself into a 720 x 400 canvas. The glyphs are
// the browser's own monospace font, drawn once per character into a cell and
// made two-coloured, as a text mode's glyphs are.
'use strict';

window.QuboxTextScreen = (function () {
  const columns = 80;
  const rows = 25;
  const cellWidth = 9;
  const cellHeight = 16;
  const width = columns * cellWidth;
  const height = rows * cellHeight;
  const defaultAttribute = 0x07;  // light grey on black
  // The sixteen text colours: red, green, blue.
  const palette = [
    [0x00, 0x00, 0x00], [0x00, 0x00, 0xaa], [0x00, 0xaa, 0x00], [0x00, 0xaa, 0xaa],
    [0xaa, 0x00, 0x00], [0xaa, 0x00, 0xaa], [0xaa, 0x55, 0x00], [0xaa, 0xaa, 0xaa],
    [0x55, 0x55, 0x55], [0x55, 0x55, 0xff], [0x55, 0xff, 0x55], [0x55, 0xff, 0xff],
    [0xff, 0x55, 0x55], [0xff, 0x55, 0xff], [0xff, 0xff, 0x55], [0xff, 0xff, 0xff],
  ];
  // ANSI colour numbers 0..7 (black, red, green, yellow, blue, magenta,
  // cyan, white) as text colour numbers.
  const ansiToText = [0, 4, 2, 6, 1, 5, 3, 7];
  // The cursor: the two scan lines near the bottom of the cell, shown for
  // 8 and hidden for 8 of the display's 70.086 Hz refreshes.
  const cursorTop = 13;
  const cursorBottom = 14;
  const cursorHalfPeriodMs = 8 * 1000 / 70.086;

  // Each character's pixels, made once: a cell of 0 (background) and 1
  // (foreground) bytes.
  const glyphs = new Map();
  let glyphContext = null;
  function glyphOf(character) {
    let glyph = glyphs.get(character);
    if (glyph !== undefined) return glyph;
    glyph = new Uint8Array(cellWidth * cellHeight);
    if (character !== ' ') {
      if (glyphContext === null) {
        const glyphCanvas = document.createElement('canvas');
        glyphCanvas.width = cellWidth;
        glyphCanvas.height = cellHeight;
        glyphContext = glyphCanvas.getContext('2d', { willReadFrequently: true });
      }
      glyphContext.clearRect(0, 0, cellWidth, cellHeight);
      glyphContext.fillStyle = '#fff';
      glyphContext.font = '14px monospace';
      glyphContext.textBaseline = 'alphabetic';
      // Eight columns for the glyph, the ninth left as the gap between
      // characters; a wide glyph is narrowed into them.
      glyphContext.fillText(character, 0, 12, cellWidth - 1);
      const alpha = glyphContext.getImageData(0, 0, cellWidth, cellHeight).data;
      for (let i = 0; i < glyph.length; ++i) glyph[i] = alpha[i * 4 + 3] >= 100 ? 1 : 0;
    }
    glyphs.set(character, glyph);
    return glyph;
  }

  class TextScreen {
    constructor() {
      this.canvas = null;  // made at the first drawing
      this.characters = new Array(columns * rows).fill(' ');
      this.attributes = new Uint8Array(columns * rows).fill(defaultAttribute);
      this.row = 0;
      this.column = 0;
      this.attribute = defaultAttribute;
      this.reverse = false;
      this.pending = '';  // the start of a control sequence cut off by the end of a write
      this.changed = true;
      this.cursorShown = null;
    }

    // The screen as text: 25 lines without their trailing blanks.
    text() {
      const lines = [];
      for (let r = 0; r < rows; ++r) {
        lines.push(this.characters.slice(r * columns, (r + 1) * columns).join('').replace(/ +$/, ''));
      }
      return lines.join('\n');
    }

    clear() {
      this.characters.fill(' ');
      this.attributes.fill(this.attribute);
      this.row = 0;
      this.column = 0;
      this.changed = true;
    }

    // Text with line feeds (which also return the carriage, as the C
    // library's text output does on DOS), carriage returns, backspaces,
    // tabs, and the controls: clear the screen (ESC [2J), clear to the end
    // of the line (ESC [K), move the cursor (ESC [row;columnH), and colours
    // (ESC [...m: 0 plain, 1 bright, 7 reverse, 27 not reverse, 30-37 and
    // 40-47 the colours). Other control sequences are dropped.
    write(text) {
      text = this.pending + text;
      this.pending = '';
      let i = 0;
      while (i < text.length) {
        const c = text[i];
        if (c === '\x1b') {
          const found = /^\x1b\[([0-9;?]*)([A-Za-z])/.exec(text.slice(i, i + 32));
          if (found === null) {
            if (/^\x1b(\[[0-9;?]*)?$/.test(text.slice(i))) {
              this.pending = text.slice(i);
              break;
            }
            i += 1;
            continue;
          }
          this.control(found[1], found[2]);
          i += found[0].length;
          continue;
        }
        const code = c.codePointAt(0);
        const character = String.fromCodePoint(code);
        i += character.length;
        if (c === '\n') {
          this.column = 0;
          this.lineFeed();
        } else if (c === '\r') {
          this.column = 0;
        } else if (c === '\b') {
          if (this.column > 0) this.column -= 1;
        } else if (c === '\t') {
          this.column = Math.min(columns - 1, (this.column & ~7) + 8);
        } else if (code >= 0x20) {
          this.put(character);
        }
      }
      this.changed = true;
    }

    put(character) {
      if (this.column >= columns) {
        this.column = 0;
        this.lineFeed();
      }
      const at = this.row * columns + this.column;
      this.characters[at] = character;
      this.attributes[at] = this.currentAttribute();
      this.column += 1;
    }

    currentAttribute() {
      if (!this.reverse) return this.attribute;
      return ((this.attribute & 0x07) << 4) | ((this.attribute >> 4) & 0x07);
    }

    // Down a line; below the last line everything scrolls up by one.
    lineFeed() {
      if (this.row < rows - 1) {
        this.row += 1;
        return;
      }
      this.characters.copyWithin(0, columns);
      this.attributes.copyWithin(0, columns);
      this.characters.fill(' ', (rows - 1) * columns);
      this.attributes.fill(this.attribute, (rows - 1) * columns);
    }

    control(parameters, command) {
      const numbers = parameters.split(';').map((p) => (p === '' ? 0 : Number(p)));
      if (command === 'J') {
        if (numbers[0] === 2) {
          const row = this.row;
          const column = this.column;
          this.clear();
          this.row = row;
          this.column = column;
        } else if (numbers[0] === 0) {
          const at = this.row * columns + this.column;
          this.characters.fill(' ', at);
          this.attributes.fill(this.attribute, at);
        }
      } else if (command === 'K') {
        const at = this.row * columns + Math.min(this.column, columns);
        this.characters.fill(' ', at, (this.row + 1) * columns);
        this.attributes.fill(this.attribute, at, (this.row + 1) * columns);
      } else if (command === 'H' || command === 'f') {
        this.row = Math.min(rows - 1, Math.max(1, numbers[0] || 1) - 1);
        this.column = Math.min(columns - 1, Math.max(1, numbers[1] || 1) - 1);
      } else if (command === 'm') {
        for (const n of numbers) {
          if (n === 0) {
            this.attribute = defaultAttribute;
            this.reverse = false;
          } else if (n === 1) {
            this.attribute |= 0x08;
          } else if (n === 7) {
            this.reverse = true;
          } else if (n === 27) {
            this.reverse = false;
          } else if (n >= 30 && n <= 37) {
            this.attribute = (this.attribute & 0xf8) | ansiToText[n - 30];
          } else if (n >= 40 && n <= 47) {
            this.attribute = (this.attribute & 0x0f) | (ansiToText[n - 40] << 4);
          }
        }
      }
    }

    // Draws the screen into its canvas (made at the first call) when it or
    // the cursor's phase has changed since the last time; says whether it
    // drew.
    draw(nowMs, showCursor) {
      const cursorOn = showCursor && Math.floor(nowMs / cursorHalfPeriodMs) % 2 === 0;
      if (!this.changed && cursorOn === this.cursorShown) return false;
      this.changed = false;
      this.cursorShown = cursorOn;
      if (this.canvas === null) {
        this.canvas = document.createElement('canvas');
        this.canvas.width = width;
        this.canvas.height = height;
        this.context = this.canvas.getContext('2d');
        this.image = this.context.createImageData(width, height);
      }
      this.render(this.image.data, cursorOn, glyphOf);
      this.context.putImageData(this.image, 0, 0);
      return true;
    }

    // The screen's pixels into red, green, blue, alpha bytes, 720 x 400;
    // glyph gives a character's cell of 0 (background) and 1 (foreground).
    render(data, cursorOn, glyph) {
      for (let r = 0; r < rows; ++r) {
        for (let c = 0; c < columns; ++c) {
          const at = r * columns + c;
          const attribute = this.attributes[at];
          const colours = [palette[attribute >> 4 & 0x07], palette[attribute & 0x0f]];
          const cell = glyph(this.characters[at]);
          const withCursor = cursorOn && r === this.row && c === Math.min(this.column, columns - 1);
          for (let y = 0; y < cellHeight; ++y) {
            let p = ((r * cellHeight + y) * width + c * cellWidth) * 4;
            const cursorLine = withCursor && y >= cursorTop && y <= cursorBottom;
            for (let x = 0; x < cellWidth; ++x, p += 4) {
              const colour = colours[cursorLine ? 1 : cell[y * cellWidth + x]];
              data[p] = colour[0];
              data[p + 1] = colour[1];
              data[p + 2] = colour[2];
              data[p + 3] = 255;
            }
          }
        }
      }
    }
  }

  TextScreen.width = width;
  TextScreen.height = height;
  return TextScreen;
})();
