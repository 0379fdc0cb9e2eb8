/*
 * Moves another program's shell command aside into KOVA's key and puts it back on uninstall.
 * ReadValue reads a string value into a zeroed 2048-byte Command and tells a missing value apart
 * from one that is there but is not a string that fits. KeepOtherCommand and RestoreOtherCommand
 * decide from those two flags. Once KOVA's own command is in place, KeepOtherCommand finds nothing
 * to keep.
 */
#include "operations/kept_verbs.h"

#include <cstring>

#include "configuration/registry_keys.h"
#include "operations/installed_paths.h"

namespace {

// Commands of other programs may be longer than any path; a longer one is not replaced.
constexpr size_t kKeptCommandCapacity = 2048;

struct Command {
    char text[kKeptCommandCapacity] = {};
    bool present = false;  // a value is there, of whatever type
    bool read = false;     // it is a string that fits `text`
};

Command ReadValue(Registry& registry, RegRoot root, const char* key, const char* valueName) {
    Command command;
    RegKey handle = 0;
    if (!registry.Open(root, key, RegAccess::QueryValue, handle)) return command;
    uint32_t size = 0;
    auto* bytes = reinterpret_cast<uint8_t*>(command.text);
    // At most capacity minus one bytes are read, so the zeroed last byte always ends the text.
    command.read = registry.Query(handle, valueName, RegType::String, {bytes, kKeptCommandCapacity - 1}, size);
    command.present = command.read || registry.HasValue(handle, valueName);
    if (!command.read) command.text[0] = '\0';
    registry.Close(handle);
    return command;
}

// KOVA's command in today's form, or in the form of older setups, without quotes around the program.
bool IsKovaCommandText(const char* text, const char* directory, bool filtered) {
    char quoted[kMaxPath];
    if (!BuildCommandString(quoted, directory, filtered)) return false;
    if (std::strcmp(text, quoted) == 0) return true;
    // The old form is the quoted one without its two quotes: the path between them, then the rest
    // after the closing quote, e.g. C:\KOVA\KOVA.exe dir="%1".
    const char* program = quoted + 1;
    const char* programEnd = std::strstr(program, "\" ");
    if (programEnd == nullptr) return false;
    const auto programLength = static_cast<size_t>(programEnd - program);
    return std::strncmp(text, program, programLength) == 0 && std::strcmp(text + programLength, programEnd + 1) == 0;
}

}  // namespace

KeptCommand KeepOtherCommand(Registry& registry, const char* commandKey, const char* directory, bool filtered) {
    const Command command = ReadValue(registry, RegRoot::ClassesRoot, commandKey, nullptr);
    // A command already kept by an install that did not finish is not replaced, since the verb may
    // hold KOVA's command by now.
    if (ReadValue(registry, RegRoot::LocalMachine, kKovaKey, commandKey).present) return KeptCommand::Kept;
    if (!command.present || (command.read && (command.text[0] == '\0' ||
                                              IsKovaCommandText(command.text, directory, filtered)))) {
        return KeptCommand::None;
    }
    RegKey key = 0;
    // A value that is there but could not be read is not copied, so it is reported as Failed
    // rather than dropped.
    if (!command.read || !registry.Create(RegRoot::LocalMachine, kKovaKey, RegAccess::SetValue, key)) {
        return KeptCommand::Failed;
    }
    const bool kept = registry.SetString(key, commandKey, command.text);
    registry.Close(key);
    return kept ? KeptCommand::Kept : KeptCommand::Failed;
}

RestoredCommand RestoreOtherCommand(Registry& registry, const char* commandKey) {
    const Command kept = ReadValue(registry, RegRoot::LocalMachine, kKovaKey, commandKey);
    if (!kept.read || kept.text[0] == '\0') return RestoredCommand::NoneKept;
    RegKey key = 0;
    if (!registry.Create(RegRoot::ClassesRoot, commandKey, RegAccess::SetValue, key)) return RestoredCommand::Failed;
    const bool restored = registry.SetString(key, nullptr, kept.text);
    registry.Close(key);
    return restored ? RestoredCommand::Restored : RestoredCommand::Failed;
}
