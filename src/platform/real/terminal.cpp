// Raw standard input with escape sequences turned into DOS codes, the
// alternate screen of standard output for pictures, and the saved terminal
// settings and screen put back by exit handlers and signal handlers.
#include "platform/real/terminal.h"

#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/real/terminal_keys.h"

namespace {

constexpr int inputFd = 0;
constexpr int outputFd = 1;
// How long the rest of an escape sequence may take to arrive; a lone ESC
// byte after that is the Escape key.
constexpr int escapeWaitMilliseconds = 30;

termios savedSettings{};
std::atomic<bool> rawActive{false};
bool interactive = false;

// Keys decoded but not read yet, bytes read but not decoded yet.
std::deque<int> pendingKeys;
std::string inbox;
bool endOfInput = false;

constexpr int restoredSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

termios rawSettings{};

// The picture screen: the alternate screen, cleared, cursor hidden. Leaving
// starts with CAN, which cancels an escape sequence a signal may have cut
// short, so the rest is read as meant.
constexpr char enterScreen[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
constexpr char leaveScreen[] = "\x18\x1b[0m\x1b[?25h\x1b[?1049l";
std::atomic<bool> screenActive{false};
std::atomic<bool> screenChanged{false};

// Questions put to the terminal and answers counted.
constexpr char askPosition[] = "\x1b[6n";
std::atomic<uint64_t> answersAsked{0};
std::atomic<uint64_t> answersCounted{0};

// On a way out by a signal, answers still on their way would be read by the
// shell as typed text: what is waiting in the input is dropped instead.
void dropUnreadAnswers() {
    if (answersAsked.load() > answersCounted.load()) tcflush(inputFd, TCIFLUSH);
}

// Writes all bytes; async-signal-safe.
void writeAll(const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(outputFd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

void noteResize(int) {
    screenChanged.store(true);
}

void restoreAndReraise(int signalNumber) {
    dropUnreadAnswers();
    terminalRestore();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void resumeRaw(int);

// Ctrl+Z: the shell gets its terminal back while the program is stopped,
// and the program its raw keys again when it goes on.
void stopWithTerminalBack(int) {
    int savedErrno = errno;
    bool wasRaw = rawActive.load();
    bool wasScreen = screenActive.load();
    dropUnreadAnswers();
    terminalRestore();
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stopOnly;
    sigemptyset(&stopOnly);
    sigaddset(&stopOnly, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &stopOnly, nullptr);
    std::raise(SIGTSTP);
    // Execution comes back here after SIGCONT.
    std::signal(SIGTSTP, stopWithTerminalBack);
    if (wasRaw) resumeRaw(SIGCONT);
    if (wasScreen && !screenActive.exchange(true)) {
        writeAll(enterScreen, sizeof enterScreen - 1);
        screenChanged.store(true);
    }
    errno = savedErrno;
}

void resumeRaw(int) {
    if (!rawActive.exchange(true)) tcsetattr(inputFd, TCSANOW, &rawSettings);
}

// Reads what is there within the timeout (-1: wait for it) into the inbox;
// false when nothing came.
bool fillInbox(int timeoutMilliseconds) {
    if (endOfInput) return false;
    pollfd wanted{inputFd, POLLIN, 0};
    int ready = poll(&wanted, 1, timeoutMilliseconds);
    if (ready < 0 && errno == EINTR) return false;
    if (ready <= 0) return false;
    char bytes[256];
    ssize_t count = read(inputFd, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    if (count <= 0) {
        endOfInput = true;
        return false;
    }
    inbox.append(bytes, static_cast<std::size_t>(count));
    return true;
}

// Turns the bytes of the inbox into key codes. The rest of an escape
// sequence is given escapeWaitMilliseconds to arrive.
void decodeInbox() {
    while (!inbox.empty()) {
        if (!interactive) {
            pendingKeys.push_back(static_cast<unsigned char>(inbox[0]));
            inbox.erase(0, 1);
            continue;
        }
        TerminalInput input = decodeTerminalInput(inbox, false);
        if (input.consumed == 0) {
            if (fillInbox(escapeWaitMilliseconds)) continue;
            input = decodeTerminalInput(inbox, true);
        }
        if (input.answer) answersCounted.fetch_add(1);
        pendingKeys.insert(pendingKeys.end(), input.keys.begin(), input.keys.end());
        inbox.erase(0, input.consumed);
    }
}

}  // namespace

void terminalAttach() {
    interactive = isatty(inputFd) == 1 && tcgetattr(inputFd, &savedSettings) == 0;
    if (!interactive && isatty(outputFd) != 1) return;
    for (int signalNumber : restoredSignals) {
        struct sigaction action {};
        action.sa_handler = restoreAndReraise;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signalNumber, &action, nullptr);
    }
    std::atexit(terminalRestore);

    struct sigaction stop {};
    stop.sa_handler = stopWithTerminalBack;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, nullptr);

    struct sigaction resize {};
    resize.sa_handler = noteResize;
    sigemptyset(&resize.sa_mask);
    resize.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &resize, nullptr);

    if (!interactive) return;

    termios raw = savedSettings;
    // No line editing, no echo, Enter as 13; Ctrl+C still interrupts, and
    // output keeps its line ends.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    rawSettings = raw;
    rawActive.store(true);
    if (tcsetattr(inputFd, TCSANOW, &raw) != 0) rawActive.store(false);
}

void terminalRestore() {
    if (screenActive.exchange(false)) writeAll(leaveScreen, sizeof leaveScreen - 1);
    if (rawActive.exchange(false)) tcsetattr(inputFd, TCSANOW, &savedSettings);
}

bool terminalInteractive() {
    return interactive;
}

bool terminalKeyWaiting() {
    if (pendingKeys.empty() && fillInbox(0)) decodeInbox();
    return !pendingKeys.empty();
}

int terminalReadKey() {
    while (pendingKeys.empty()) {
        if (endOfInput) return 0;
        if (fillInbox(-1)) decodeInbox();
    }
    int key = pendingKeys.front();
    pendingKeys.pop_front();
    return key;
}

bool terminalCanShowPictures() {
    const char* term = std::getenv("TERM");
    return isatty(outputFd) == 1 && (term == nullptr || std::strcmp(term, "dumb") != 0);
}

void terminalScreenOpen() {
    if (screenActive.exchange(true)) return;
    writeAll(enterScreen, sizeof enterScreen - 1);
    screenChanged.store(false);
}

void terminalScreenClose() {
    if (screenActive.exchange(false)) writeAll(leaveScreen, sizeof leaveScreen - 1);
}

void terminalScreenWrite(std::string_view bytes) {
    writeAll(bytes.data(), bytes.size());
}

void terminalScreenSize(int& columns, int& rows) {
    winsize size{};
    columns = 80;
    rows = 24;
    if (ioctl(outputFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
    }
}

bool terminalScreenChanged() {
    return screenChanged.exchange(false);
}

void terminalAskForAnswer() {
    answersAsked.fetch_add(1);
    writeAll(askPosition, sizeof askPosition - 1);
}

uint64_t terminalAnswers() {
    return answersCounted.load();
}

void terminalAwaitAnswers(uint64_t expected, int timeoutMilliseconds) {
    if (!interactive) return;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (answersCounted.load() < expected) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        if (fillInbox(static_cast<int>(left.count()))) decodeInbox();
    }
}
