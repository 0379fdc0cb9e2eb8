/*
 * Prints setup-pack's messages and usage text and sorts a command's words. UsageError and Failure
 * write one line to stderr and return the exit status the command then returns. Parse turns the
 * words into options, flags and the rest, stopping at the first error it records.
 */
#include "command_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "windows_1252.h"

const char* const kUsage =
    "usage: setup-pack build --image IMAGE --out OUTPUT [--no-digest] [--system FILE | FILE]...\n"
    "       setup-pack list SETUP\n"
    "       setup-pack verify SETUP\n"
    "       setup-pack extract SETUP --to DIR [--force] [--unchecked]\n"
    "       setup-pack --version\n"
    "\n"
    "build    append a setup archive carrying FILE... (in order) to IMAGE and write OUTPUT;\n"
    "         the entry name is the file's base name, stored in Windows-1252; --system FILE\n"
    "         marks the next file for the Windows system directory instead of the installation\n"
    "         directory. A setup carries 1 to 16 files, each name at most 255 characters and an\n"
    "         ordinary Windows file name, and is under 4 GiB in all. A digest record with the\n"
    "         SHA-256 of every body follows the bodies, unless --no-digest asks for exactly the\n"
    "         bytes of the setup's build mode\n"
    "list     print each entry: name, size, destination, body offset; and whether the digest record is there\n"
    "verify   exit 0 when the archive is well-formed and every body matches its digest, 1 with a\n"
    "         message otherwise; say whether a signature follows the archive\n"
    "extract  check the whole archive as verify does, then write every entry's body into DIR\n"
    "         (created if missing), system-directory entries into DIR/system; nothing is written\n"
    "         from a damaged archive, and one without a digest record (or with a record of a\n"
    "         version this tool does not know) only with --unchecked; an existing file is\n"
    "         replaced only with --force\n"
    "\n"
    "Options may come in any order; COMMAND --help prints this text.\n";

// Every message goes out through PrintablePath: the paths in it are the user's, and an escape
// character or a C1 control in one must not reach the terminal as a command. Names from an archive
// are shown by PrintableName already, which leaves nothing for this to change.
int UsageError(const std::string& message) {
    // Only the message goes through PrintablePath; kUsage follows as it stands.
    std::fprintf(stderr, "setup-pack: %s\n%s", PrintablePath(message).c_str(), kUsage);
    return kExitUsage;
}

int Failure(const std::string& message) {
    std::fprintf(stderr, "setup-pack: %s\n", PrintablePath(message).c_str());
    return kExitFailure;
}

std::string Cause(int error) { return std::strerror(error); }

// Appended in steps: GCC 12 warns of an overlap in the "\"" + std::string temporary, which cannot happen.
std::string Quoted(std::string_view name) {
    std::string quoted = "\"";
    quoted += PrintableName(name);
    quoted += '"';
    return quoted;
}

// With valued {--image, --out}, flags {--no-digest} and repeatable --system, "--image a --system x
// y --no-digest" gives options (--image, a), flag --no-digest and rest "--system", "x", "y".
Arguments Parse(const std::vector<std::string>& args, std::initializer_list<std::string_view> valued,
                std::initializer_list<std::string_view> flags, std::string_view repeatable) {
    Arguments parsed;
    // The loop ends at the first error, so error holds only the first problem and later words are
    // left unread.
    for (size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
        const std::string& arg = args[i];
        const bool isValued = std::find(valued.begin(), valued.end(), arg) != valued.end();
        // Whatever word follows is taken as the value, even one starting with "--".
        if (isValued || arg == repeatable) {
            // A valued or repeatable option as the last word has no value to take.
            if (i + 1 == args.size()) {
                parsed.error = arg + " needs a value";
            } else if (arg == repeatable) {
                parsed.rest.push_back(arg);
                parsed.rest.push_back(args[++i]);
            } else if (parsed.Option(arg) != nullptr) {
                parsed.error = arg + " is given twice";
            } else {
                parsed.options.emplace_back(arg, args[++i]);
            }
        } else if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            parsed.flags.push_back(arg);
        } else if (arg.starts_with("--")) {
            parsed.error = "unknown option " + arg;
        } else {
            parsed.rest.push_back(arg);
        }
    }
    return parsed;
}
