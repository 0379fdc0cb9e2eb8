#pragma once
// setup-pack's command line: its exit statuses and usage text, how a command reports what stopped
// it, and the words a command is given.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

extern const char* const kUsage;

// Prints the message and the usage text; returns kExitUsage.
int UsageError(const std::string& message);
// Prints the message; returns kExitFailure.
int Failure(const std::string& message);
// The system's text for an errno value.
std::string Cause(int error);
// An entry name in Windows-1252, printable and in quotes.
std::string Quoted(std::string_view name);

// The command's words: options with a value, flags, and the rest in order. A repeated option is an error.
struct Arguments {
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> flags;
    std::vector<std::string> rest;
    std::string error;

    const std::string* Option(std::string_view name) const {
        for (const auto& [key, value] : options) {
            if (key == name) return &value;
        }
        return nullptr;
    }
    bool Flag(std::string_view name) const {
        for (const std::string& flag : flags) {
            if (flag == name) return true;
        }
        return false;
    }
};

// `valued` options take the next word once; the `repeatable` one (build's --system) may come again
// and stays in `rest` with its value, so that the files keep their order.
Arguments Parse(const std::vector<std::string>& args, std::initializer_list<std::string_view> valued,
                std::initializer_list<std::string_view> flags, std::string_view repeatable = {});
