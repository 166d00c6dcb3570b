// The show in a web browser: the show handed to the web machine, its
// switches taken from the page address (?-jamaikanbong&-s ...), the keys of
// the page turned into DOS codes.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/web/web_keys.h"
#include "platform/web/web_machine.h"
#include "runner/part_table.h"
#include "runner/show.h"

namespace {

WebMachine* machine = nullptr;

// clang-format off
EM_JS(char*, webQueryString, (), {
    return allocateUTF8(decodeURIComponent(window.location.search.substring(1)));
});
EM_JS(void, webToggleFullscreen, (), {
    window.qubox.toggleFullscreen();
});
EM_JS(void, webShowEnded, (int status), {
    window.qubox.ended(status);
});
// clang-format on

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    WebModifiers modifiers{event->shiftKey != 0, event->ctrlKey != 0, event->altKey != 0, event->metaKey != 0};
    if (webMachineKeyOf(event->key, modifiers) == WebMachineKey::toggleFullscreen) {
        webToggleFullscreen();
        return EM_TRUE;
    }
    std::vector<int> codes = dosCodesOfWebKey(event->key, modifiers);
    if (codes.empty()) return EM_FALSE;  // the browser's own
    machine->pushKeys(codes);
    return EM_TRUE;
}

// The switches: the query string split at '&'.
std::vector<std::string> switchesOfPage() {
    char* query = webQueryString();
    std::string text = query;
    std::free(query);
    std::vector<std::string> switches;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) switches.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return switches;
}

}  // namespace

// The part running now (-1 between parts and outside the show), for the
// page's read-only status.
extern "C" EMSCRIPTEN_KEEPALIVE int webRunningPart() {
    return runningPart;
}

int main() {
    static WebMachine web;
    machine = &web;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onKeyDown);
    installMachine(&web);

    std::vector<std::string> switches = switchesOfPage();
    std::vector<const char*> argv{"demo"};
    for (const std::string& s : switches) argv.push_back(s.c_str());
    int status = 1;
    try {
        status = runShow(static_cast<int>(argv.size()), argv.data());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "demo: an exception of unknown type\n");
    }
    webShowEnded(status);
    return status;
}
