# The two commands: `make run` plays the show, `make test` runs every test.
# Both install what is missing first.

JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan
CMAKE_FLAGS ?=

.PHONY: all deps build build-sanitized run test test-release test-asan test-traces test-fuzz test-web test-browser web-capture web web-serve web-bench web-screenshots \
  bench fuzz clean

all: build

deps:
	@scripts/deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/show && ../demo $(ARGS)

test: test-release test-fuzz test-asan test-traces test-web test-browser

# The sound-against-clock measurement (label realtime) runs on its own after
# the rest, so the timing it measures is the machine's own.
CTEST_REALTIME := --output-on-failure -L realtime

test-release: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE realtime
	ctest --test-dir $(BUILD) $(CTEST_REALTIME)

build-sanitized: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON -DBUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-asan: build-sanitized
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE realtime
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) $(CTEST_REALTIME)

# Every build gives the same pictures: the whole show's trace from the Release
# build and from the sanitizer build, hash for hash. A further build (the web
# one) joins by adding its folder or its trace file to the list.
test-traces: build build-sanitized
	scripts/same-traces.sh $(BUILD) $(ASAN_BUILD)

# The WebAssembly build (Debian's emscripten). libopenmpt is compiled for it
# once, into $(WEB_BUILD), by the configure step. The capture tool for
# Node.js must trace and sound exactly as the native one over the whole show
# (scripts/test-web-capture.sh says how exactly).
WEB_BUILD := build-web

web-capture: deps
	JOBS=$(JOBS) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WEB_BUILD) -j $(JOBS) --target demo-capture

test-web: build web-capture
	scripts/test-web-capture.sh $(BUILD) $(WEB_BUILD)

# The show for the browser: build-web/site/ (index.html, the JavaScript, the
# WebAssembly and the show's files), served by `make web-serve`.
WEB_PORT ?= 8000

web: build
	JOBS=$(JOBS) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DWEB_SHOW_DIR=$(abspath $(BUILD))/show
	cmake --build $(WEB_BUILD) -j $(JOBS) --target demo
	rm -rf $(WEB_BUILD)/site.partial && mkdir -p $(WEB_BUILD)/site.partial
	cp src/platform/web/index.html src/platform/web/console.js src/platform/web/audio.js src/platform/web/audio-worklet.js \
	  $(WEB_BUILD)/site.partial/
	cp $(WEB_BUILD)/demo.js $(WEB_BUILD)/demo.wasm $(WEB_BUILD)/demo.data $(WEB_BUILD)/site.partial/
	rm -rf $(WEB_BUILD)/site && mv $(WEB_BUILD)/site.partial $(WEB_BUILD)/site
	@echo "The site: $(WEB_BUILD)/site/"

# The page's console under Node.js (tests/web/console_test.mjs), then the
# page in headless Chromium: the setup dialog drawn in the console on the
# canvas, a click starts the show, the canvas is lit, 4:3 and moving,
# the sound plays (the desktop's samples) and the music clock follows it,
# also after the page's main thread was busy for 0.8 s (an underrun,
# and then a longer lead), fullscreen by the button, a touch tap goes to the
# next part, - back, + five times through all six parts, Escape ends it with
# the farewell in the console, Play again opens the dialog anew; the grey
# mode from the address, all grey, with fullscreen by F11 and a double click;
# "No sound" (no AudioContext kept) and 48 kHz mono through the output; a
# refused switch in
# the address, a missing picture, a damaged picture and a damaged module end
# it with the console text and status of the desktop (the native capture
# tool); a browser refusing the AudioContext ends it with the kit's error,
# one without AudioWorklet or WebAssembly, or with JavaScript off, gets a
# sentence saying so; the Fullscreen button gives the focus back; the page
# logs no error.
test-browser: web
	node tests/web/console_test.mjs
	mkdir -p $(WEB_BUILD)/screenshots
	node --experimental-websocket tests/web/drive_page.mjs --desktop=$(BUILD) $(WEB_BUILD)/site $(WEB_BUILD)/screenshots \
	  open: "console:MIDAS Sound System v0.7.b1 configuration" lit shot:dialog click part:0 lit changes audio sound stall:800 audio shot:part \
	  fullscreen:on shot:fullscreen fullscreen:off tap part:1 key:- part:0 \
	  key:+ part:1 key:+ part:2 key:+ part:3 key:+ part:4 key:+ part:5 \
	  key:Escape console:quboz ended:0 lit shot:end again "console:MIDAS Sound System" key:Escape console:b. ended:0 \
	  open:?-skateboardingisnotacrime "console:MIDAS Sound System" click part:0 lit changes grey \
	  fullscreen:on:F11 fullscreen:off:dblclick key:Escape ended:0 \
	  open: "console:MIDAS Sound System" key:ArrowRight key:Enter part:0 lit changes audio:off key:Escape ended:0 \
	  open: "console:MIDAS Sound System" key:ArrowDown key:ArrowRight key:ArrowDown key:ArrowRight wait:300 key:Enter \
	  part:0 audio:48000 key:Escape ended:0 \
	  "open:?-jamaikanbong&-nonsense" ended:desktop lit \
	  open:missing=gfx/palmap.tga "console:MIDAS Sound System" click ended:desktop \
	  open:zeroed=gfx/aa1.tga "console:MIDAS Sound System" click ended:desktop \
	  open:zeroed=zumtrack.xm "console:MIDAS Sound System" click ended:desktop \
	  refuse:AudioContext open: "console:MIDAS Sound System" click ended:255 \
	  "console:MIDAS error: Unable to open sound output: the browser refused 44100 Hz" \
	  without:AudioWorkletNode open: "console:This browser offers no AudioWorklet here" \
	  without:WebAssembly open: "console:This browser cannot run WebAssembly" \
	  noscript open: "page:The show needs JavaScript and WebAssembly."

# The README's pictures of the page (docs/web/): the dialog, a part and
# fullscreen on a wide screen, taken in headless Chromium and reduced to 256
# colours by ffmpeg to keep them small.
web-screenshots: web
	rm -rf $(WEB_BUILD)/readme-shots && mkdir -p $(WEB_BUILD)/readme-shots docs/web
	node --experimental-websocket tests/web/drive_page.mjs $(WEB_BUILD)/site $(WEB_BUILD)/readme-shots \
	  open: viewport:720,540 "console:MIDAS Sound System v0.7.b1 configuration" wait:500 shot:dialog \
	  click part:0 key:+ part:1 key:+ part:2 key:+ part:3 wait:3000 shot:part \
	  key:+ part:4 key:+ part:5 wait:2500 fullscreen:on viewport:960,540 shot:fullscreen key:Escape ended:0
	for shot in dialog part fullscreen; do \
	  ffmpeg -loglevel error -y -i $(WEB_BUILD)/readme-shots/$$shot.png \
	    -vf "split[a][b];[a]palettegen=max_colors=256[p];[b][p]paletteuse=dither=none" docs/web/$$shot.png || exit 1; \
	done

# The show's cost in headless Chromium (not a test): the site's size, the time
# to the setup dialog, and the work per refresh for each part. WEB_BENCH_ARGS
# may say --quick (each part for 8 seconds instead of the whole show).
web-bench: web
	node --experimental-websocket tests/web/bench_page.mjs $(WEB_BENCH_ARGS) $(WEB_BUILD)/site

web-serve: web
	@echo "Serving $(WEB_BUILD)/site/ at http://localhost:$(WEB_PORT)/"
	cd $(WEB_BUILD)/site && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The Targa reader under libFuzzer with AddressSanitizer and UBSan, built with
# clang directly; `make fuzz` runs it FUZZ_SECONDS, `make test` briefly.
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 300
FUZZ_CXX ?= clang++

$(FUZZ_BUILD)/targa_fuzz: fuzz/targa_fuzz.cpp src/image/targa.cpp src/image/targa.h | deps
	mkdir -p $(FUZZ_BUILD)
	$(FUZZ_CXX) -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
	  -Isrc fuzz/targa_fuzz.cpp src/image/targa.cpp -o $@

fuzz: $(FUZZ_BUILD)/targa_fuzz
	mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/targa_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=20 -print_final_stats=1 \
	  -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus fuzz/seeds

test-fuzz:
	$(MAKE) fuzz FUZZ_SECONDS=20

bench: build
	cd $(BUILD)/show && ../show_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
