// isatty for the WebAssembly tools run under Node.js: Node answers for the
// real descriptor. Emscripten's own answers yes for the standard streams
// even when they go to a file or a pipe, so the capture tool drew its
// progress line into redirected output.
#include <emscripten.h>

// clang-format off
EM_JS(int, nodeIsATerminal, (int fd), {
    try {
        return require('tty').isatty(fd) ? 1 : 0;
    } catch (error) {
        return 0;
    }
});
// clang-format on

extern "C" int isatty(int fd) {
    return nodeIsATerminal(fd);
}
