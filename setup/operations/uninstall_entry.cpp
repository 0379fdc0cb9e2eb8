/*
 * Writes and removes the program's entry in the machine-wide list of installed programs, kept in
 * LocalMachine under kUninstallEntryKey. WriteUninstallEntry names the setup copy in the
 * installation directory as the uninstall command (quoted) and as the icon, takes the version from
 * the string resources, and sets the values. RemoveUninstallEntry deletes the whole key.
 */
#include "operations/uninstall_entry.h"

#include "base/text_format.h"
#include "operations/installed_paths.h"
#include "resources/resource_ids.h"

namespace {

// Rounds up to whole KiB and caps the result at UINT32_MAX to fit the DWORD value: 0 bytes give 0,
// and 1025 bytes give 2.
constexpr uint32_t KiB(uint64_t bytes) {
    const uint64_t kib = (bytes + 1023) / 1024;
    return kib > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(kib);
}

}  // namespace

bool WriteUninstallEntry(Platform& platform, const char* directory, uint64_t installedBytes) {
    char setupCopy[kMaxPath];
    char quoted[kMaxPath + 2];
    char icon[kMaxPath + 2];
    char version[16] = {};
    if (!BuildTargetPath(setupCopy, directory, kSetupCopyName)) return false;
    FormatText(quoted, sizeof quoted, "\"%s\"", setupCopy);
    FormatText(icon, sizeof icon, "%s,0", setupCopy);
    platform.strings.Load(IDS_VERSION, version, sizeof version);

    Registry& registry = platform.registry;
    RegKey key = 0;
    if (!registry.Create(RegRoot::LocalMachine, kUninstallEntryKey, RegAccess::SetValue, key)) return false;
    // The && chain stops at the first write that fails. The key is closed in every case, and the
    // result reports whether all seven values were set.
    const bool ok =
        registry.SetString(key, "DisplayName", "KOVA") && registry.SetString(key, "DisplayVersion", version) &&
        registry.SetString(key, "DisplayIcon", icon) && registry.SetString(key, "InstallLocation", directory) &&
        registry.SetString(key, "UninstallString", quoted) &&
        registry.SetDword(key, "EstimatedSize", KiB(installedBytes)) && registry.SetDword(key, "NoRepair", 1);
    registry.Close(key);
    return ok;
}

void RemoveUninstallEntry(Registry& registry) { registry.DeleteKey(RegRoot::LocalMachine, kUninstallEntryKey); }
