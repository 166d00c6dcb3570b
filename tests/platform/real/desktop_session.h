// Test helpers for running the demo executable as a person would: an Xvfb
// display of its own, the program on a pseudo-terminal, keys typed into the
// window with xdotool, and screenshots of the display.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace desktop {

using Clock = std::chrono::steady_clock;

// Runs a shell command; its standard output and whether it exited with 0.
inline std::pair<std::string, bool> shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {out, false};
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    int status = pclose(pipe);
    return {out, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// An Xvfb server on a display number it picks itself.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int numberPipe[2];
        if (pipe(numberPipe) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(numberPipe[0]);
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            std::string fd = std::to_string(numberPipe[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-br", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(numberPipe[1]);
        // Xvfb writes the display number once it accepts clients.
        pollfd wanted{numberPipe[0], POLLIN, 0};
        std::string number;
        auto deadline = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < deadline) {
            if (poll(&wanted, 1, 200) <= 0) continue;
            char c;
            ssize_t got = read(numberPipe[0], &c, 1);
            if (got <= 0) break;
            if (c == '\n') break;
            number += c;
        }
        close(numberPipe[0]);
        if (!number.empty()) name = ":" + number;
    }
    ~VirtualDisplay() {
        if (windowManager > 0) {
            kill(windowManager, SIGTERM);
            waitpid(windowManager, nullptr, 0);
        }
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    bool ok() const { return !name.empty(); }

    // Starts openbox on the display when it is installed (fullscreen is the
    // window manager's business on X); false when there is none.
    bool startWindowManager() {
        if (!shell("command -v openbox >/dev/null").second) return false;
        windowManager = fork();
        if (windowManager == 0) {
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            setenv("DISPLAY", name.c_str(), 1);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100; ++i) {
            if (run("xprop -root _NET_SUPPORTING_WM_CHECK").first.find("window id") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    const std::string& display() const { return name; }

    // A command run with this display; given up after 20 s.
    std::pair<std::string, bool> run(const std::string& command) const {
        return shell("DISPLAY=" + name + " timeout 20 " + command + " 2>/dev/null");
    }
    // The X window id of the demo's window, if it is there.
    std::optional<std::string> demoWindow() const {
        auto [out, ok] = run("xdotool search --onlyvisible --name '^demo$'");
        if (!ok || out.empty()) return std::nullopt;
        return out.substr(0, out.find('\n'));
    }
    // Types keys (xdotool key names) into the demo's window.
    bool typeKeys(const std::string& window, const std::string& keys) const {
        return run("xdotool windowfocus --sync " + window + " key --delay 60 " + keys).second;
    }
    // A window (or "root", the whole screen) as RGB pixels.
    std::vector<uint8_t> screenshot(const std::string& window, int& width, int& height) const {
        auto [out, ok] = run("import -window " + window + " ppm:-");
        width = height = 0;
        if (!ok) return {};
        int maxValue = 0;
        int consumed = 0;
        if (std::sscanf(out.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &consumed) != 3) return {};
        std::size_t start = static_cast<std::size_t>(consumed) + 1;
        std::size_t size = static_cast<std::size_t>(width) * height * 3;
        if (out.size() < start + size) return {};
        return std::vector<uint8_t>(out.begin() + static_cast<long>(start), out.begin() + static_cast<long>(start + size));
    }
    // Width and height of a window.
    std::pair<int, int> windowSize(const std::string& window) const {
        auto [out, ok] = run("xdotool getwindowgeometry --shell " + window);
        int w = 0;
        int h = 0;
        const char* width = std::strstr(out.c_str(), "WIDTH=");
        const char* height = std::strstr(out.c_str(), "HEIGHT=");
        if (width != nullptr) w = std::atoi(width + 6);
        if (height != nullptr) h = std::atoi(height + 7);
        return {w, h};
    }

private:
    pid_t pid = -1;
    pid_t windowManager = -1;
    std::string name;
};

// The fraction of pixels that are not black.
inline double litFraction(const std::vector<uint8_t>& rgb) {
    if (rgb.empty()) return 0.0;
    std::size_t lit = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        if (rgb[i] > 8 || rgb[i + 1] > 8 || rgb[i + 2] > 8) ++lit;
    }
    return static_cast<double>(lit) / static_cast<double>(rgb.size() / 3);
}

// The demo on a pseudo-terminal: what it prints is collected (unless the
// test reads the terminal itself), what is written goes to its standard
// input, and the terminal's settings can be read while it runs and after it
// ended.
class TerminalProgram {
public:
    TerminalProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                    const std::vector<std::pair<std::string, std::optional<std::string>>>& environment,
                    bool collectOutput = true) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return;
        tcgetattr(slave, &before);
        // The child's environment and arguments, made before the fork: the
        // child only calls what is safe after forking a threaded process.
        std::vector<std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            std::string variable = *entry;
            std::string name = variable.substr(0, variable.find('='));
            bool replaced = name == "ASAN_OPTIONS";
            for (const auto& change : environment) replaced = replaced || change.first == name;
            if (!replaced) variables.push_back(variable);
        }
        for (const auto& [name, value] : environment) {
            if (value) variables.push_back(name + "=" + *value);
        }
        // In a sanitizer build the libraries under SDL (D-Bus, the GL driver
        // it unloads) leave allocations behind at exit that are none of the
        // program's; its own leaks are checked in process.
        const char* asan = std::getenv("ASAN_OPTIONS");
        variables.push_back(std::string("ASAN_OPTIONS=") +
                            (asan != nullptr && *asan != 0 ? std::string(asan) + ":" : "") + "detect_leaks=0");
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::vector<std::string> words = {program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
            close(master);
            if (chdir(folder.c_str()) != 0) _exit(126);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        if (!collectOutput) return;
        reader = std::thread([this] {
            char buffer[4096];
            while (!stopping.load()) {
                pollfd wanted{master, POLLIN, 0};
                if (poll(&wanted, 1, 100) <= 0) continue;
                ssize_t got = read(master, buffer, sizeof buffer);
                if (got <= 0) break;
                std::lock_guard<std::mutex> guard(outputMutex);
                output.append(buffer, static_cast<std::size_t>(got));
            }
        });
    }
    ~TerminalProgram() {
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (slave >= 0) close(slave);
        if (master >= 0) shutdown();
    }
    bool started() const { return pid > 0; }
    pid_t processId() const { return pid; }
    // The terminal's side of the pseudo-terminal, for a test that reads what
    // the program writes itself.
    int terminalSide() const { return master; }

    void type(const std::string& bytes) {
        if (write(master, bytes.data(), bytes.size()) < 0) return;
    }
    std::string printed() {
        std::lock_guard<std::mutex> guard(outputMutex);
        return output;
    }
    // Waits until the output holds the text.
    bool waitFor(const std::string& text, double seconds) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            if (printed().find(text) != std::string::npos) return true;
            if (hasExited()) return printed().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool hasExited() {
        if (exited) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return exited;
    }
    // The exit status, or nothing when it did not end in time.
    std::optional<int> waitForExit(double seconds) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            if (hasExited()) return exitStatus;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }
    // The terminal's settings now, and as they were before the program ran.
    termios settingsNow() const {
        termios now{};
        tcgetattr(slave, &now);
        return now;
    }
    const termios& settingsBefore() const { return before; }
    // CPU seconds the running program has used (user + system).
    double cpuSeconds() const {
        std::string path = "/proc/" + std::to_string(pid) + "/stat";
        FILE* file = std::fopen(path.c_str(), "r");
        if (file == nullptr) return -1;
        char text[2048] = {};
        std::size_t n = std::fread(text, 1, sizeof text - 1, file);
        std::fclose(file);
        text[n] = 0;
        const char* after = std::strrchr(text, ')');
        if (after == nullptr) return -1;
        unsigned long user = 0;
        unsigned long system = 0;
        // Fields after the name: state(3) ... utime(14) stime(15).
        if (std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2) return -1;
        return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

private:
    void shutdown() {
        stopping.store(true);
        if (reader.joinable()) reader.join();
        close(master);
        master = -1;
    }

    int master = -1;
    int slave = -1;
    pid_t pid = -1;
    bool exited = false;
    int exitStatus = -1;
    termios before{};
    std::thread reader;
    std::atomic<bool> stopping{false};
    std::mutex outputMutex;
    std::string output;
};

inline bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace desktop
