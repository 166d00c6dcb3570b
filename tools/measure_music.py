#!/usr/bin/env python3
"""Listening figures for zumtrack.xm, measured the way a listener's tools see it.

Renders the module with libopenmpt (openmpt123 --render, 44.1 kHz float) and
with libxmp (through ctypes, 16-bit), then prints:
  - integrated loudness and true peak (ffmpeg ebur128=peak=true),
  - clipped samples in both renders,
  - the loudness of every section, and the finale (orders 19-22) against the
    first groove (orders 2-4),
  - side against mid: RMS of L-R over RMS of L+R over the whole module (and
    over RMS of (L+R)/2, the figure sox's remix 1,2 gives),
  - how long the snare and clap samples take to decay to -40 dB, and where
    their body (the strongest partial below 400 Hz) lies,
  - the share of the first groove's energy above 8 kHz, and the level there
    of the hat channel alone against the whole mix.

Usage: tools/measure_music.py [path/to/zumtrack.xm] [--keep DIR]
Needs python3, openmpt123, ffmpeg and libxmp (libxmp.so.4).
"""
import array
import ctypes
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

RATE = 44100
ROW_SECONDS = 0.12
ORDER_SECONDS = 64 * ROW_SECONDS

# Sections of the timeline as (name, first order, last order).
SECTIONS = [
    ("intro", 0, 0),
    ("build-up", 1, 1),
    ("first groove", 2, 4),
    ("breakdown", 5, 5),
    ("second groove", 6, 7),
    ("dreamy", 8, 9),
    ("driving", 10, 11),
    ("drop and break", 12, 14),
    ("melodic", 15, 16),
    ("bridge", 17, 18),
    ("finale", 19, 22),
    ("ending", 23, 24),
]


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs)


def render_openmpt(module, folder):
    copy = os.path.join(folder, "openmpt.xm")
    shutil.copyfile(module, copy)
    run(["openmpt123", "--quiet", "--render", "--samplerate", str(RATE), "--float", "--force",
         "--output-type", "wav", copy])
    return copy + ".wav"


def render_xmp(module, folder):
    """Plays the module once through libxmp into a 16-bit stereo WAV."""
    lib = ctypes.CDLL("libxmp.so.4")
    lib.xmp_create_context.restype = ctypes.c_void_p
    lib.xmp_load_module.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    lib.xmp_start_player.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    lib.xmp_play_buffer.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    for name in ("xmp_end_player", "xmp_release_module", "xmp_free_context"):
        getattr(lib, name).argtypes = [ctypes.c_void_p]
    context = lib.xmp_create_context()
    if lib.xmp_load_module(context, module.encode()) != 0:
        raise RuntimeError("libxmp cannot load " + module)
    lib.xmp_start_player(context, RATE, 0)
    block = 4096
    buffer = ctypes.create_string_buffer(block)
    pcm = bytearray()
    while lib.xmp_play_buffer(context, buffer, block, 1) == 0:
        pcm += buffer.raw
        if len(pcm) > RATE * 4 * 400:
            raise RuntimeError("libxmp does not end the module")
    lib.xmp_end_player(context)
    lib.xmp_release_module(context)
    lib.xmp_free_context(context)
    path = os.path.join(folder, "xmp.wav")
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVEfmt ")
        out.write(struct.pack("<IHHIIHH", 16, 1, 2, RATE, RATE * 4, 4, 16))
        out.write(b"data" + struct.pack("<I", len(pcm)) + bytes(pcm))
    return path


def xmp_stretch(module, folder, first, last, channels, name):
    """Orders first..last rendered by libxmp with only the given channels sounding."""
    lib = ctypes.CDLL("libxmp.so.4")
    lib.xmp_create_context.restype = ctypes.c_void_p
    lib.xmp_load_module.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    lib.xmp_start_player.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    lib.xmp_play_buffer.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    lib.xmp_channel_mute.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    lib.xmp_set_position.argtypes = [ctypes.c_void_p, ctypes.c_int]
    for fn in ("xmp_end_player", "xmp_release_module", "xmp_free_context"):
        getattr(lib, fn).argtypes = [ctypes.c_void_p]
    context = lib.xmp_create_context()
    if lib.xmp_load_module(context, module.encode()) != 0:
        raise RuntimeError("libxmp cannot load " + module)
    lib.xmp_start_player(context, RATE, 0)
    for channel in range(64):
        lib.xmp_channel_mute(context, channel, 0 if channels is None or channel in channels else 1)
    lib.xmp_set_position(context, first)
    buffer = ctypes.create_string_buffer(RATE * 4 * int(round((last - first + 1) * ORDER_SECONDS)))
    lib.xmp_play_buffer(context, buffer, len(buffer), 0)
    lib.xmp_end_player(context)
    lib.xmp_release_module(context)
    lib.xmp_free_context(context)
    path = os.path.join(folder, name)
    pcm = buffer.raw
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVEfmt ")
        out.write(struct.pack("<IHHIIHH", 16, 1, 2, RATE, RATE * 4, 4, 16))
        out.write(b"data" + struct.pack("<I", len(pcm)) + pcm)
    return path


def band_level(wav, cutoff):
    """RMS in dBFS of the file's content above the cutoff (sox sinc high-pass, channels summed)."""
    log = run(["sox", wav, "-n", "sinc", "%dk" % (cutoff // 1000), "remix", "1,2", "stats"]).stderr
    return float(re.search(r"RMS lev dB\s+(-?[\d.]+|-inf)", log).group(1))


def float_frames(wav):
    """The WAV's samples as interleaved 32-bit floats (full scale 1.0)."""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", wav, "-f", "f32le", "-acodec", "pcm_f32le", "-"],
                         check=True, capture_output=True).stdout
    samples = array.array("f")
    samples.frombytes(raw)
    return samples


def ebur128(wav, start=None, end=None):
    """(integrated LUFS, true peak dBFS) of the whole file or a stretch of it."""
    command = ["ffmpeg", "-nostats", "-hide_banner"]
    if start is not None:
        command += ["-ss", "%.3f" % start, "-t", "%.3f" % (end - start)]
    command += ["-i", wav, "-af", "ebur128=peak=true", "-f", "null", "-"]
    log = run(command).stderr
    summary = log[log.rfind("Summary:"):]
    integrated = float(re.search(r"I:\s+(-?[\d.]+|-inf) LUFS", summary).group(1))
    peak = re.search(r"True peak:\s+Peak:\s+(-?[\d.]+|-inf) dBFS", summary)
    return integrated, float(peak.group(1)) if peak else float("nan")


def clipped(samples, threshold):
    return sum(1 for v in samples if v >= threshold or v <= -threshold)


def side_over_mid(samples):
    side = mid = 0.0
    for i in range(0, len(samples) - 1, 2):
        left, right = samples[i], samples[i + 1]
        side += (left - right) ** 2
        mid += (left + right) ** 2
    return 10.0 * math.log10(side / mid) if side > 0 and mid > 0 else float("-inf")


def band_share(wav, start, end, cutoff):
    """Share in dB of the stretch's energy above the cutoff (sox sinc high-pass)."""
    def rms_db(effects):
        log = run(["sox", wav, "-n", "trim", str(start), "=" + str(end)] + effects + ["remix", "1,2", "stats"]).stderr
        return float(re.search(r"RMS lev dB\s+(-?[\d.]+|-inf)", log).group(1))
    return rms_db(["sinc", "%dk" % (cutoff // 1000)]) - rms_db([])


def xm_samples(path):
    """{instrument name: (16-bit sample values, playback rate at C-4)} from an XM file."""
    data = open(path, "rb").read()
    u16 = lambda at: struct.unpack_from("<H", data, at)[0]
    u32 = lambda at: struct.unpack_from("<I", data, at)[0]
    header_size = u32(60)
    patterns, instruments = u16(70), u16(72)
    at = 60 + header_size
    for _ in range(patterns):
        at += u32(at) + u16(at + 7)
    found = {}
    for _ in range(instruments):
        size = u32(at)
        name = data[at + 4:at + 26].split(b"\0")[0].decode("latin-1").strip()
        count = u16(at + 27)
        sample_header = u32(at + 29) if count else 0
        at += size
        headers = []
        for s in range(count):
            h = at + s * sample_header
            headers.append((u32(h), data[h + 14], struct.unpack_from("<b", data, h + 13)[0],
                            struct.unpack_from("<b", data, h + 16)[0]))
        at += count * sample_header
        for index, (length, kind, finetune, relative) in enumerate(headers):
            raw = data[at:at + length]
            at += length
            if index != 0:
                continue
            values = []
            if kind & 0x10:
                current = 0
                for (delta,) in struct.iter_unpack("<h", raw):
                    current = (current + delta + 32768) % 65536 - 32768
                    values.append(current)
            else:
                current = 0
                for delta in struct.unpack("<%db" % len(raw), raw):
                    current = (current + delta + 128) % 256 - 128
                    values.append(current * 256)
            rate = 8363.0 * 2.0 ** ((relative + finetune / 128.0) / 12.0)
            found[name] = (values, rate)
    return found


def decay_seconds(values, rate, floor_db=-40.0):
    """Time from the sample's start until its 2 ms RMS stays below floor_db of its loudest 2 ms."""
    window = max(1, int(rate * 0.002))
    levels = []
    for start in range(0, len(values), window):
        chunk = values[start:start + window]
        levels.append(math.sqrt(sum(v * v for v in chunk) / len(chunk)))
    loudest = max(levels)
    if loudest == 0:
        return 0.0
    limit = loudest * 10.0 ** (floor_db / 20.0)
    last = max(i for i, level in enumerate(levels) if level >= limit)
    return (last + 1) * window / rate


def body_hz(values, rate):
    """Frequency of the strongest partial between 80 and 400 Hz over the first 100 ms."""
    part = values[:int(rate * 0.1)]
    best, best_power = 0, -1.0
    for f in range(80, 401, 5):
        w = 2.0 * math.pi * f / rate
        re_sum = sum(v * math.cos(w * n) for n, v in enumerate(part))
        im_sum = sum(v * math.sin(w * n) for n, v in enumerate(part))
        power = re_sum * re_sum + im_sum * im_sum
        if power > best_power:
            best, best_power = f, power
    return best


def main():
    args = sys.argv[1:]
    keep = None
    if "--keep" in args:
        keep = args[args.index("--keep") + 1]
        del args[args.index("--keep"):args.index("--keep") + 2]
    module = os.path.abspath(args[0] if args else "build/show/zumtrack.xm")
    folder = tempfile.mkdtemp(prefix="measure-music-")
    try:
        openmpt_wav = render_openmpt(module, folder)
        xmp_wav = render_xmp(module, folder)
        openmpt = float_frames(openmpt_wav)
        xmp = array.array("h")
        with open(xmp_wav, "rb") as f:
            xmp.frombytes(f.read()[44:])

        integrated, true_peak = ebur128(openmpt_wav)
        xmp_integrated, xmp_peak = ebur128(xmp_wav)
        print("module: %s" % module)
        print("libopenmpt: %.2f s, integrated %.1f LUFS, true peak %.2f dBFS, sample peak %.2f dBFS, "
              "clipped samples %d" % (len(openmpt) / 2 / RATE, integrated, true_peak,
                                      20 * math.log10(max(abs(v) for v in openmpt)), clipped(openmpt, 0.999)))
        print("libxmp:     %.2f s, integrated %.1f LUFS, true peak %.2f dBFS, clipped samples %d" %
              (len(xmp) / 2 / RATE, xmp_integrated, xmp_peak, clipped(xmp, 32767)))

        print("loudness per section (libopenmpt):")
        levels = {}
        for name, first, last in SECTIONS:
            start, end = first * ORDER_SECONDS, (last + 1) * ORDER_SECONDS
            levels[name] = ebur128(openmpt_wav, start, end)
            print("  %-15s orders %2d-%2d  %6.1f LUFS  true peak %6.2f dBFS" % ((name, first, last) + levels[name]))
        print("finale (19-22) against first groove (2-4): %+.1f LU" %
              (levels["finale"][0] - levels["first groove"][0]))
        # sox's "remix 1,2" halves the sum, so figures taken with it read
        # 6.02 dB higher than the plain ratio; both are printed.
        width, xmp_width = side_over_mid(openmpt), side_over_mid(xmp)
        print("side against mid, RMS L-R over RMS L+R: libopenmpt %.1f dB, libxmp %.1f dB" % (width, xmp_width))
        print("side against mid, RMS L-R over RMS (L+R)/2 (sox remix 1,2i and 1,2): libopenmpt %.1f dB, "
              "libxmp %.1f dB" % (width + 6.02, xmp_width + 6.02))
        print("first groove energy above 8 kHz: %.1f dB of the whole" %
              band_share(openmpt_wav, 2 * ORDER_SECONDS, 5 * ORDER_SECONDS, 8000))

        # The hat channel (the third in the generator's layout) alone against
        # the whole first groove, above 8 kHz, in libxmp.
        hats = band_level(xmp_stretch(module, folder, 2, 4, {2}, "hats.wav"), 8000)
        whole = band_level(xmp_stretch(module, folder, 2, 4, None, "groove.wav"), 8000)
        print("first groove above 8 kHz (libxmp): hat channel %.1f dBFS, whole mix %.1f dBFS" % (hats, whole))

        samples = xm_samples(module)
        for name in ("snare", "clap"):
            if name in samples:
                values, rate = samples[name]
                print("%-10s decay to -40 dB %.3f s, body %d Hz, %d frames at %.0f Hz" %
                      (name, decay_seconds(values, rate), body_hz(values, rate), len(values), rate))
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.copyfile(openmpt_wav, os.path.join(keep, "openmpt.wav"))
            shutil.copyfile(xmp_wav, os.path.join(keep, "xmp.wav"))
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
