// The show's sound on the page: one AudioContext and the worklet of
// audio-worklet.js, which the web machine (web_audio_output.cpp) feeds with
// the music it renders ahead on the main thread. window.quboxAudio is what
// the machine calls.
//
// Browsers start sound only from a gesture. While the sound setup dialog is
// up (offer), the gesture that confirms it (Enter, a click, a tap) creates
// the context, or resumes it; the machine opens the output moments later,
// when the dialog has returned.
(function () {
  'use strict';

  let context = null;
  let node = null;
  let state = 'none';     // none, loading, ready, failed
  let failure = '';
  let offeredRate = 0;    // the dialog shows the sound output at this rate (0: it does not)
  let streamId = 0;
  const reports = [];     // worklet reports not yet taken by the machine
  // What the browser test reads: underruns, the queue, the longest wait
  // between two blocks, the event the context was made in (the browsers'
  // autoplay rule wants a gesture), and the comparison of the heard frame with the
  // browser's own output timestamp.
  const stats = { underruns: 0, queuedMin: Infinity, queuedMax: 0, reports: 0, longestGapMs: 0, madeDuring: null };
  let lastSendMs = null;
  // While the test probes: the stream's first 10 seconds (at 44.1 kHz) from
  // its first sound on, for the comparison with the desktop's rendering.
  const sound = { firstSound: -1, samples: 0, kept: null, keptCount: 0 };
  function noteSound(samples, channels) {
    if (sound.kept === null) sound.kept = new Int16Array(10 * 44100 * channels);
    for (let i = 0; i < samples.length && sound.keptCount < sound.kept.length; ++i) {
      if (sound.firstSound < 0 && samples[i] !== 0) sound.firstSound = sound.samples + i;
      if (sound.firstSound >= 0) sound.kept[sound.keptCount++] = samples[i];
    }
    sound.samples += samples.length;
  }
  const probe = {
    // On from the start when the test has set window.quboxProbe.
    on: window.quboxProbe === true, heard: -1, count: 0, maxMs: 0, sumMs: 0, sumAbsMs: 0, reports: [],
    // The music position (position x 64 + row) from each marker's stream
    // frame on, and the rows the show was given against the rows heard.
    markerFrames: [], markerRows: [], rows: 0, rowsOther: 0, rowMaxMs: 0,
    // The main thread's time rendering the music, and the frames rendered.
    renderMs: 0, renderedFrames: 0,
  };

  // The index of the newest marker at or before the stream frame, -1 if none.
  function markerAt(frame) {
    let low = 0;
    let high = probe.markerFrames.length - 1;
    let found = -1;
    while (low <= high) {
      const middle = (low + high) >> 1;
      if (probe.markerFrames[middle] <= frame) {
        found = middle;
        low = middle + 1;
      } else {
        high = middle - 1;
      }
    }
    return found;
  }

  // How many frames the stream frame is from the nearest frame where the
  // row plays (Infinity when it is not within the markers kept).
  function framesFromRow(frame, row) {
    const at = markerAt(frame);
    let nearest = Infinity;
    for (let i = at - 1; i >= 0; --i) {
      if (probe.markerRows[i] === row) {
        nearest = frame - (probe.markerFrames[i + 1] - 1);
        break;
      }
    }
    for (let i = at + 1; i < probe.markerFrames.length; ++i) {
      if (probe.markerRows[i] === row) {
        nearest = Math.min(nearest, probe.markerFrames[i] - frame);
        break;
      }
    }
    return nearest;
  }

  function supported() {
    return typeof window.AudioContext === 'function' && typeof window.AudioWorkletNode === 'function';
  }

  function receive(report) {
    if (report.id !== streamId) return;
    reports.push(report);
    stats.reports += 1;
    stats.underruns = report.underruns;
    if (report.playing) {
      stats.queuedMin = Math.min(stats.queuedMin, report.queued);
      stats.queuedMax = Math.max(stats.queuedMax, report.queued);
    }
    if (probe.on) {
      probe.reports.push(report);
      if (probe.reports.length > 256) probe.reports.shift();
    }
  }

  function create(rate) {
    if (!supported()) {
      state = 'failed';
      failure = 'this browser has no AudioWorklet';
      return;
    }
    // The event being handled, if any (the browser test checks that it is
    // the confirming gesture).
    stats.madeDuring = (window.event && window.event.type) || null;
    try {
      context = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
    } catch (error) {
      context = null;
      state = 'failed';
      failure = `the browser refused ${rate} Hz`;
      return;
    }
    state = 'loading';
    const made = context;
    made.resume().catch(function () {});
    made.audioWorklet.addModule('audio-worklet.js').then(function () {
      if (made !== context) return;
      node = new AudioWorkletNode(made, 'qubox-stream',
        { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
      node.port.onmessage = function (event) { receive(event.data); };
      node.connect(made.destination);
      state = 'ready';
    }).catch(function () {
      if (made !== context) return;
      state = 'failed';
      failure = 'the audio worklet did not load';
    });
  }

  function release() {
    if (context !== null) context.close().catch(function () {});
    context = null;
    node = null;
    state = 'none';
  }

  // The confirming gesture, while the dialog shows the sound output; later,
  // any gesture resumes a context the browser has suspended (on some
  // systems a call or another app interrupts the sound).
  function gesture(event) {
    if (offeredRate === 0) {
      if (state === 'ready' && context.state !== 'running') context.resume().catch(function () {});
      return;
    }
    if (event.type === 'keydown' && event.key !== 'Enter') return;
    if (context !== null && context.sampleRate !== offeredRate) release();
    if (context === null) create(offeredRate);
    else context.resume().catch(function () {});
  }
  for (const type of ['keydown', 'click', 'pointerup', 'touchend']) {
    document.addEventListener(type, gesture, { capture: true, passive: true });
  }

  window.quboxAudio = {
    supported: supported,
    // The dialog shows the sound output at the rate (> 0), or it shows
    // "No sound" or is gone (0).
    offer: function (rate) { offeredRate = rate; },
    // The dialog has returned without choosing the sound output.
    release: release,
    // Opens the output at the rate (made by the gesture already, unless the
    // browser let the page keep no context); the machine then waits for
    // status().
    open: function (rate) {
      if (context !== null && context.sampleRate !== rate) release();
      if (context === null) create(rate);
      else context.resume().catch(function () {});
    },
    // 1 when the worklet plays, 0 while it is on its way, -1 on failure.
    status: function () {
      if (state === 'failed') return -1;
      return state === 'ready' && context.state === 'running' ? 1 : 0;
    },
    failure: function () { return failure; },
    contextState: function () { return context === null ? 'none' : context.state; },
    latencies: function () {
      return context === null ? null : { base: context.baseLatency, output: context.outputLatency, rate: context.sampleRate };
    },
    close: release,
    // A new stream (id > 0), or silence (0).
    start: function (id) {
      streamId = id;
      reports.length = 0;
      probe.reports.length = 0;
      probe.markerFrames.length = 0;
      probe.markerRows.length = 0;
      Object.assign(sound, { firstSound: -1, samples: 0, kept: null, keptCount: 0 });
      if (node !== null) node.port.postMessage(id > 0 ? { type: 'stream', id } : { type: 'stop' });
    },
    send: function (id, channels, samples) {
      const nowMs = performance.now();
      if (lastSendMs !== null && nowMs - lastSendMs > stats.longestGapMs) stats.longestGapMs = nowMs - lastSendMs;
      lastSendMs = nowMs;
      if (probe.on && id === streamId) noteSound(samples, channels);
      if (node !== null) node.port.postMessage({ type: 'block', id, channels, samples }, [samples.buffer]);
    },
    // The oldest of the reports not yet taken, at most count of them.
    take: function (count) { return reports.splice(0, Math.min(count, reports.length)); },
    // The page's clock, the context's clock, the output's latency and its
    // burst, in seconds: the latency is the context's own (baseLatency, from
    // the context to the system's audio, one burst) plus the system's
    // (outputLatency, to the speaker), where the browser tells them.
    clock: function () {
      if (context === null) return [performance.now() / 1000, 0, 0, 0];
      const base = context.baseLatency || 0;
      return [performance.now() / 1000, context.currentTime, base + (context.outputLatency || 0), base];
    },
    stats: stats,
    probe: probe,
    sound: sound,
    // The browser test's check of the machine's heard frame: the frame the
    // browser's output timestamp names, through the worklet's reports.
    // The markers of a block (stream frame, position, row, ...) and the
    // milliseconds its rendering took, while the test probes.
    noteMarkers: function (values, renderMs) {
      probe.renderMs += renderMs;
      probe.renderedFrames += values.length > 0 ? values[values.length - 3] - values[0] + 128 : 0;
      for (let i = 0; i + 2 < values.length; i += 3) {
        probe.markerFrames.push(values[i]);
        probe.markerRows.push(values[i + 1] * 64 + values[i + 2]);
      }
      const excess = probe.markerFrames.length - 8192;
      if (excess > 0) {
        probe.markerFrames.splice(0, excess);
        probe.markerRows.splice(0, excess);
      }
    },
    compare: function (heardFrame, position, row) {
      probe.heard = heardFrame;
      if (!probe.on || context === null || typeof context.getOutputTimestamp !== 'function') return;
      const stamp = context.getOutputTimestamp();
      const heardTime = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
      const contextFrame = Math.floor(heardTime * context.sampleRate);
      let frame = -1;
      const newest = probe.reports[probe.reports.length - 1];
      for (let i = probe.reports.length - 1; i >= 0; --i) {
        const report = probe.reports[i];
        if (report.contextFrame > contextFrame) continue;
        frame = report.playing ? report.streamFrame + (contextFrame - report.contextFrame) : report.streamFrame - 1;
        frame = Math.min(frame, newest.received - 1);
        break;
      }
      if (frame < 0 || heardFrame < 0) return;
      const ms = (heardFrame - frame) * 1000 / context.sampleRate;
      probe.count += 1;
      probe.sumMs += ms;
      probe.sumAbsMs += Math.abs(ms);
      probe.maxMs = Math.max(probe.maxMs, Math.abs(ms));
      // The row the show was given against the row at the frame heard.
      // (Only where the markers kept reach 100 ms before the frame.)
      const heardAt = markerAt(frame);
      if (heardAt < 0 || frame - probe.markerFrames[0] < context.sampleRate / 10) return;
      probe.rows += 1;
      const shownRow = position * 64 + row;
      if (probe.markerRows[heardAt] !== shownRow) {
        probe.rowsOther += 1;
        const off = framesFromRow(frame, shownRow) * 1000 / context.sampleRate;
        probe.rowMaxMs = Math.max(probe.rowMaxMs, off);
      }
    },
  };
})();
