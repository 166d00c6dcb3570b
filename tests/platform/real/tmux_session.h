// Test helper: a program in a tmux pane of fixed size on a tmux server of
// the test's own, with keys sent to it and its screen captured (with or
// without colour escapes) as a person at that terminal would see it.
#pragma once

#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/real/desktop_session.h"

namespace tmux {

inline bool available() {
    return desktop::shell("command -v tmux >/dev/null").second;
}

// Quotes a word for the shell.
inline std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

class Session {
public:
    // Starts the shell command in a detached pane of the given size.
    Session(int columns, int rows, const std::string& command) {
        static std::atomic<int> count{0};
        socket = "demo-test-" + std::to_string(getpid()) + "-" + std::to_string(count++);
        started = tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
                       " " + quoted(command))
                      .second;
    }
    ~Session() { tmux("kill-server"); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ok() const { return started; }

    // The pane's screen as text, or with the colour escapes of every cell.
    std::string capture(bool escapes = false) const {
        return tmux(std::string("capture-pane -p") + (escapes ? " -e" : "")).first;
    }
    // A format of the pane, such as "#{alternate_on}".
    std::string query(const std::string& format) const {
        std::string out = tmux("display-message -p " + quoted(format)).first;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }
    // Sends keys: tmux key names (Escape, Left, Enter) or, literally, text.
    void keys(const std::string& names) const { tmux("send-keys " + names); }
    void text(const std::string& literal) const { tmux("send-keys -l " + quoted(literal)); }
    void resize(int columns, int rows) const {
        tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    }

    // Waits until the plain screen holds the text.
    bool waitFor(const std::string& text, double seconds) const {
        return waitUntil([&] { return capture().find(text) != std::string::npos; }, seconds);
    }
    template <typename Condition>
    static bool waitUntil(Condition condition, double seconds) {
        auto deadline = desktop::Clock::now() + std::chrono::duration<double>(seconds);
        while (desktop::Clock::now() < deadline) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return condition();
    }

private:
    std::pair<std::string, bool> tmux(const std::string& arguments) const {
        return desktop::shell("timeout 20 tmux -L " + socket + " " + arguments + " 2>/dev/null");
    }

    std::string socket;
    bool started = false;
};

}  // namespace tmux
