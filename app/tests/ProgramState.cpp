#include "app/tests/ProgramState.h"

#include "platform/win/Controls.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

namespace peer {

namespace {

constexpr const char* socketVariable = "TARVEX_PROBE_SOCKET";
// Longer than the program waits for its GUI thread to answer.
constexpr int answerTimeoutMs = 8000;
constexpr std::string_view endLine = "end\n";

std::string unescaped(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const char next = field[++i];
        text += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return text;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

ShownRect rectOf(const std::string& field) {
    ShownRect rect;
    if (std::sscanf(field.c_str(), "%d,%d,%d,%d", &rect.left, &rect.top, &rect.right, &rect.bottom) != 4) return {};
    return rect;
}

std::uint32_t numberOf(const std::string& field) {
    return static_cast<std::uint32_t>(std::strtoul(field.c_str(), nullptr, 10));
}

// The program's whole answer to one question; false when it gave none.
bool askProgram(const std::string& question, std::string& answer) {
    const char* path = std::getenv(socketVariable);
    sockaddr_un address {};
    if (!path || std::strlen(path) >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path);
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0) return false;
    bool answered = false;
    const std::string line = question + "\n";
    if (connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        send(connection, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
        answer.clear();
        for (;;) {
            pollfd entry { connection, POLLIN, 0 };
            const int ready = poll(&entry, 1, answerTimeoutMs);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            char buffer[4096];
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                // The program closes the connection once it has answered; an unanswered
                // question is closed without a word, and every answer ends with "end".
                answered = got == 0 && answer.size() >= endLine.size() &&
                           answer.compare(answer.size() - endLine.size(), endLine.size(), endLine) == 0;
                if (answered) answer.resize(answer.size() - endLine.size());
                break;
            }
            answer.append(buffer, static_cast<std::size_t>(got));
        }
    }
    close(connection);
    return answered;
}

}  // namespace

std::string ProgramState::socketIn(const std::string& folder) {
    return folder + "/probe.socket";
}

bool ProgramState::ask() {
    std::string answer;
    if (!askProgram("windows", answer)) return false;
    windows.clear();
    std::istringstream lines(answer);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = fieldsOf(line);
        if (fields[0] == "window" && fields.size() == 9) {
            ShownWindow window;
            window.id = numberOf(fields[1]);
            window.parent = numberOf(fields[2]);
            window.owner = numberOf(fields[3]);
            window.className = unescaped(fields[4]);
            window.flags = fields[5];
            window.rect = rectOf(fields[6]);
            window.caption = rectOf(fields[7]);
            window.title = unescaped(fields[8]);
            windows.push_back(window);
        } else if (fields[0] == "uwindow" && fields.size() == 5) {
            for (ShownWindow& window : windows)
                if (window.id == numberOf(fields[1])) window.frameworkClass = unescaped(fields[2]);
        }
    }
    return true;
}

const ShownWindow* ProgramState::find(std::uint32_t id) const {
    for (const ShownWindow& window : windows)
        if (window.id == id) return &window;
    return nullptr;
}

bool ProgramState::isDrawn(const ShownWindow& window) const {
    if (!window.has('s') || window.has('p')) return false;
    // Windows are listed before their children: a child owing paint follows its parent.
    for (const ShownWindow& other : windows) {
        if (!other.has('p') || !other.has('s')) continue;
        for (const ShownWindow* up = &other; up != nullptr; up = up->parent ? find(up->parent) : nullptr)
            if (up->id == window.id) return false;
    }
    return true;
}

const ShownWindow* ProgramState::activeCaptionBelow(int line) const {
    const ShownWindow* first = nullptr;
    for (const ShownWindow& window : windows) {
        if (!window.has('a') || window.caption.isEmpty() || window.caption.top <= line || !isDrawn(window)) continue;
        if (!first || window.caption.top < first->caption.top ||
            (window.caption.top == first->caption.top && window.caption.left < first->caption.left))
            first = &window;
    }
    return first;
}

bool ProgramState::showsMenu() const {
    for (const ShownWindow& window : windows)
        if (window.className == win::menuClassName && isDrawn(window)) return true;
    return false;
}

std::vector<std::uint32_t> ProgramState::alertsSaying(const std::string& words) {
    std::vector<std::uint32_t> alerts;
    for (const ShownWindow& window : windows) {
        if (window.frameworkClass != "UAlert" || !isDrawn(window)) continue;
        std::vector<ShownView> views;
        if (!askViews(window.id, views)) continue;
        for (const ShownView& view : views)
            if (view.visible && view.title.find(words) != std::string::npos) {
                alerts.push_back(window.id);
                break;
            }
    }
    return alerts;
}

bool ProgramState::askViews(std::uint32_t window, std::vector<ShownView>& views) {
    std::string answer;
    views.clear();
    if (!askProgram("views " + std::to_string(window), answer)) return false;
    std::istringstream lines(answer);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = fieldsOf(line);
        if (fields[0] != "view" || fields.size() < 6) continue;
        ShownView view;
        view.depth = static_cast<int>(numberOf(fields[1]));
        view.className = unescaped(fields[2]);
        view.visible = fields[3] == "v";
        view.rect = rectOf(fields[4]);
        view.title = unescaped(fields[5]);
        if (fields.size() > 6) view.value = unescaped(fields[6]);
        views.push_back(view);
    }
    return true;
}

std::string ShownMenuEntry::label() const {
    std::string shown;
    for (std::size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
        // An ampersand marks the next character as the mnemonic; "&&" shows one.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

namespace {

bool askMenu(const std::string& question, std::vector<ShownMenuEntry>& entries) {
    std::string answer;
    entries.clear();
    if (!askProgram(question, answer)) return false;
    std::istringstream lines(answer);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = fieldsOf(line);
        if (fields[0] != "entry" || fields.size() != 4) continue;
        entries.push_back({ static_cast<int>(numberOf(fields[1])), fields[2], unescaped(fields[3]) });
    }
    return true;
}

}  // namespace

bool ProgramState::askTrackedMenu(std::vector<ShownMenuEntry>& entries) {
    return askMenu("menu", entries);
}

bool ProgramState::askMenuBar(std::uint32_t window, std::vector<ShownMenuEntry>& entries) {
    return askMenu("menubar " + std::to_string(window), entries);
}

}  // namespace peer
