// The show's sound on the browser's audio thread: an AudioWorklet processor
// that plays the blocks of 16-bit samples the page renders ahead (posted to
// its port, mono or stereo interleaved), and reports to the page which
// stream frame it played at which frame of the context's clock.
//
// Messages from the page:
//   {type: 'stream', id}                  a new stream: drop what is queued
//   {type: 'block', id, channels, samples} the next samples of stream id
//   {type: 'stop'}                        silence, nothing queued
// Reports to the page, at each change between playing and waiting and
// every 16 render quanta (46 ms at 44.1 kHz) in between:
//   {id, contextFrame, streamFrame, playing, received, underruns, queued}
// "playing": from contextFrame on, stream frames streamFrame, streamFrame + 1,
// ... are output; otherwise the stream is held at streamFrame (silence).
// "received": the stream's frames received so far (it cannot play beyond).
// "underruns": render quanta that ran out of samples since the stream
// began; "queued": the frames waiting, after this quantum's.

const reportEvery = 16;

class StreamProcessor extends AudioWorkletProcessor {
  constructor() {
    super();
    this.id = 0;
    this.queue = [];      // blocks: {samples, channels, offset (in frames)}
    this.queued = 0;      // frames in the queue
    this.streamFrame = 0; // the next stream frame to play
    this.received = 0;    // stream frames received
    this.fed = false;     // the stream has had samples (waiting before them is no underrun)
    this.underruns = 0;
    this.wasPlaying = null;
    this.quanta = 0;
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(message) {
    if (message.type === 'stream' || message.type === 'stop') {
      this.id = message.type === 'stream' ? message.id : 0;
      this.queue = [];
      this.queued = 0;
      this.streamFrame = 0;
      this.received = 0;
      this.fed = false;
      this.underruns = 0;
      this.wasPlaying = null;
    } else if (message.type === 'block' && message.id === this.id && this.id !== 0) {
      const frames = message.samples.length / message.channels;
      this.queue.push({ samples: message.samples, channels: message.channels, offset: 0 });
      this.queued += frames;
      this.received += frames;
      this.fed = true;
    }
  }

  process(inputs, outputs) {
    const output = outputs[0];
    const left = output[0];
    const right = output.length > 1 ? output[1] : null;
    const length = left.length;
    const playing = this.id !== 0 && this.queued > 0;
    const startFrame = this.streamFrame;
    let done = 0;
    while (done < length && this.queue.length > 0) {
      const block = this.queue[0];
      const frames = block.samples.length / block.channels;
      const take = Math.min(length - done, frames - block.offset);
      const samples = block.samples;
      if (block.channels === 2) {
        for (let i = 0; i < take; ++i) {
          const at = 2 * (block.offset + i);
          left[done + i] = samples[at] / 32768;
          if (right) right[done + i] = samples[at + 1] / 32768;
        }
      } else {
        for (let i = 0; i < take; ++i) {
          const value = samples[block.offset + i] / 32768;
          left[done + i] = value;
          if (right) right[done + i] = value;
        }
      }
      block.offset += take;
      done += take;
      if (block.offset === frames) this.queue.shift();
    }
    // Output buffers come zeroed; what was not filled stays silent.
    this.queued -= done;
    this.streamFrame += done;
    if (this.id !== 0 && this.fed && done < length) this.underruns += 1;
    this.quanta += 1;
    if (this.id !== 0 && (playing !== this.wasPlaying || this.quanta % reportEvery === 0)) {
      this.wasPlaying = playing;
      this.port.postMessage({
        id: this.id, contextFrame: currentFrame, streamFrame: startFrame, playing, received: this.received,
        underruns: this.underruns, queued: this.queued,
      });
    }
    return true;
  }
}

registerProcessor('qubox-stream', StreamProcessor);
