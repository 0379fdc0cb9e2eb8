// setup-pack: builds a setup executable from an image and payload files (the same bytes as the
// setup program's build mode) and lists, verifies and extracts the archive of an existing setup.
// This file reads the command line and calls the command's own file.
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"

namespace {

int ReadCommand(const std::string& command, const std::vector<std::string>& args) {
    const Arguments parsed = Parse(args, {"--to"}, {"--force", "--unchecked"});
    if (!parsed.error.empty()) return UsageError(parsed.error);
    if (parsed.rest.size() != 1) return UsageError(command + " takes one setup file");
    const std::string* to = parsed.Option("--to");
    if (command == "extract") {
        if (to == nullptr) return UsageError("extract takes SETUP --to DIR");
        return Extract(parsed.rest[0], *to, parsed.Flag("--force"), parsed.Flag("--unchecked"));
    }
    if (to != nullptr || !parsed.flags.empty()) return UsageError(command + " takes no --to, --force or --unchecked");
    return command == "list" ? List(parsed.rest[0]) : Verify(parsed.rest[0]);
}

bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return UsageError("no command given");
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help" || AsksForHelp(args)) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (command == "--version") {
        std::printf("setup-pack %s\n", KOVA_VERSION);
        return kExitOk;
    }
    if (command == "build") {
        const Arguments parsed = Parse(args, {"--image", "--out"}, {"--no-digest"}, "--system");
        if (!parsed.error.empty()) return UsageError(parsed.error);
        return Build(parsed);
    }
    if (command == "list" || command == "verify" || command == "extract") return ReadCommand(command, args);
    return UsageError("unknown command " + command);
}
