/*
 * Opens a setup, finds its archive and turns each way that can fail into one message and exit
 * status, for list, verify and extract. LoadSetup checks the path with stat first, then opens it
 * through SetupFile and asks LocateSetupArchive for the archive. ReadFailure lets a file that
 * changed during the read outrank any other reason. DamageMessage and Placement build the text for
 * a damaged archive from the ArchiveDamage fields, and ExtractLayoutProblem scans a found archive
 * for a name extract could not write.
 */
#include "loaded_setup.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "archive_marker.h"
#include "command_line.h"
#include "file_checks.h"
#include "windows_1252.h"

namespace {

// Entries are numbered from 1, so index 0 gives "entry 1". The name field may fill all
// kEntryNameSize bytes with no terminator, so strnlen bounds the read.
std::string EntryLabel(const SetupArchive& archive, uint32_t index) {
    const char* name = ArchiveEntryNameField(archive, index);
    return "entry " + std::to_string(index + 1) + " " + Quoted({name, strnlen(name, kEntryNameSize)});
}

// Each fault uses only the ArchiveDamage fields that apply to it: count for too many entries,
// entry for most faults, and earlier as well for a duplicate name. NoImage reads "not a setup"
// rather than "damaged", and Unterminated labels the entry by number alone.
std::string DamageMessage(const std::string& path, const SetupArchive& archive, const ArchiveDamage& damage) {
    const std::string damaged = path + ": the setup archive is damaged: ";
    switch (damage.fault) {
        case ArchiveFault::TooManyEntries:
            return damaged + "it holds " + std::to_string(damage.count) + " entries; " +
                   ArchiveFaultText(damage.fault);
        case ArchiveFault::NoImage:
            return path + ": not a setup: " + ArchiveFaultText(damage.fault);

        case ArchiveFault::InsideImage:
        case ArchiveFault::NoEntries:
        case ArchiveFault::TablePastEnd:
        case ArchiveFault::BodiesPastEnd:
        case ArchiveFault::None: return damaged + ArchiveFaultText(damage.fault);
        case ArchiveFault::Unterminated:
            return damaged + "entry " + std::to_string(damage.entry + 1) + ": " + ArchiveFaultText(damage.fault);
        case ArchiveFault::SameName:
            return damaged + EntryLabel(archive, damage.entry) + ": " + ArchiveFaultText(damage.fault) + " (" +
                   EntryLabel(archive, damage.earlier) + ")";
        default:
            return damaged + EntryLabel(archive, damage.entry) + ": " + ArchiveFaultText(damage.fault);
    }
}

// For an archive inside the image: where its marker is and where the image ends.
std::string Placement(SetupFile& file, const ArchiveDamage& damage) {
    uint64_t marker = 0;
    // Placement is empty for any other fault, and also when no marker is found, so the message
    // simply ends there.
    if (damage.fault != ArchiveFault::InsideImage || !FindArchiveMarker(file, kArchiveMarkerText, marker)) return {};
    return " (the marker is at offset " + std::to_string(marker) + ", the last section ends at " +
           std::to_string(ProgramImageEnd(file)) + ")";
}

}  // namespace

// Changed() is checked first, so a file modified during the read is reported as changed even when
// the read error came from that change.
int ReadFailure(const std::string& path, const LoadedSetup& setup, const std::string& message) {
    return Failure(setup.file.Changed() ? ChangedMessage(path) : message);
}

// InputProblem runs before Open, so a folder, FIFO or device is refused with its kind named. Found
// returns success without checking Changed(); List and Verify check it themselves after their own
// reads.
int LoadSetup(const std::string& path, LoadedSetup& setup) {
    struct stat status{};
    if (const auto problem = InputProblem(path, status)) return Failure(*problem);
    if (!setup.file.Open(path.c_str())) return Failure("cannot read " + path + ": " + Cause(errno));
    ArchiveDamage damage;
    switch (LocateSetupArchive(setup.file, kArchiveMarkerText, setup.archive, &damage)) {
        case ArchiveStatus::Found:
            return kExitOk;
        case ArchiveStatus::NoArchive:
            return ReadFailure(path, setup, path + ": no setup archive found");
        case ArchiveStatus::Damaged:
            return ReadFailure(path, setup, DamageMessage(path, setup.archive, damage) + Placement(setup.file, damage));
        case ArchiveStatus::Unreadable:
            return ReadFailure(path, setup, "cannot read " + path + ": " + Cause(errno));
    }
    // Reached only for a status value outside the four cases above.
    return kExitFailure;
}

// A clash matters only when at least one system-directory entry exists; otherwise the system
// folder is never made, and an installation entry of that name is accepted. The loop runs to the
// end so that systemEntries sees every entry. When several entries clash, the last one is
// reported.
std::optional<std::string> ExtractLayoutProblem(const std::string& path, const SetupArchive& archive) {
    bool systemEntries = false;
    std::optional<ArchiveEntry> clash;
    for (ArchiveEntry entry; NextArchiveEntry(archive, entry);) {
        systemEntries = systemEntries || entry.destination != 0;
        if (entry.destination == 0 && IsSystemFolderName(entry.name)) clash = entry;
    }
    if (!systemEntries || !clash) return std::nullopt;
    return path + ": the installation-directory entry " + Quoted(clash->name) +
           " has the name of the folder extract writes the system-directory entries into";
}
