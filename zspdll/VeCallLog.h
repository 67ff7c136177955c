#pragma once

// A record of the VE_ calls made while a test keeps a log installed: each call's name and
// arguments, in the order the calls were made, from any thread. Tests only: recording
// takes a lock and allocates. While no log is installed a VE_ call pays one relaxed load.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace zsp {

class VeCallLog {
public:
    // Integers, addresses and flags as integers; texts (const char*) as texts.
    using Argument = std::variant<std::int64_t, double, std::string>;

    struct Call {
        std::string name;
        std::vector<Argument> arguments;

        // The argument at index as an integer (0 when it is none).
        std::int64_t integer(std::size_t index) const;
        double real(std::size_t index) const;
        std::string text(std::size_t index) const;
    };

    // Installs itself; one log at a time.
    VeCallLog();
    // Uninstalls itself once no thread is still recording into it.
    ~VeCallLog();
    VeCallLog(const VeCallLog&) = delete;
    VeCallLog& operator=(const VeCallLog&) = delete;

    // Called first thing by every VE_ function.
    template <class... Args>
    static void note(const char* name, const Args&... args) {
        if (installed.load(std::memory_order_relaxed) != nullptr) [[unlikely]]
            record(name, { argument(args)... });
    }

    std::vector<Call> calls() const;
    std::vector<Call> callsTo(std::string_view name) const;
    void clear();

private:
    static void record(const char* name, std::vector<Argument> arguments);

    static Argument argument(const char* text) { return std::string(text != nullptr ? text : ""); }
    static Argument argument(double value) { return value; }
    static Argument argument(float value) { return static_cast<double>(value); }
    template <class T>
    static Argument argument(const T& value) {
        if constexpr (std::is_pointer_v<T>)
            return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(value));
        else
            return static_cast<std::int64_t>(value);
    }

    static std::atomic<VeCallLog*> installed;
    // Threads between finding the log and leaving it.
    static std::atomic<int> recorders;

    mutable std::mutex lock;
    std::vector<Call> entries;
};

}  // namespace zsp

// The first line of every VE_ function: notes the call under the function's own name.
#define VE_NOTE_CALL(...) ::zsp::VeCallLog::note(__func__ __VA_OPT__(, ) __VA_ARGS__)
