// setup-pack list: the entries of a setup's archive, one a line.
#include <cstdio>
#include <string>

#include "commands.h"
#include "digest_report.h"
#include "file_checks.h"
#include "loaded_setup.h"
#include "windows_1252.h"

// The whole listing, digest record line last, is built before anything is printed. If the file
// changed while entries were read, only that failure is reported, and no partial table reaches
// stdout. Names go through PrintableName, so control bytes show escaped and a long name can push
// the later columns right.
int List(const std::string& path) {
    LoadedSetup setup;
    if (const int status = LoadSetup(path, setup); status != kExitOk) return status;
    std::string listing;
    for (ArchiveEntry entry; NextArchiveEntry(setup.archive, entry);) {
        char line[512];
        std::snprintf(line, sizeof line, "%-32s %12u %11s %12llu\n", PrintableName(entry.name).c_str(), entry.size,
                      entry.destination ? "system" : "install", static_cast<unsigned long long>(entry.bodyOffset));
        listing += line;
    }
    listing += DigestRecordLine(setup.file, setup.archive);
    if (setup.file.Changed()) return Failure(ChangedMessage(path));
    std::printf("%-32s %12s %11s %12s\n%s\n", "name", "size", "destination", "body offset", listing.c_str());
    return kExitOk;
}
