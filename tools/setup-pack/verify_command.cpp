// setup-pack verify: the archive well-formed and every body matching its digest.
#include <cstdio>
#include <string>

#include "commands.h"
#include "digest_report.h"
#include "file_checks.h"
#include "loaded_setup.h"
#include "windows_1252.h"

// The layout check runs before anything is printed, so a setup that extract would refuse also
// fails verify. A digest mismatch goes through ReadFailure, so a file change outranks it. The
// signature line is built before the final Changed check, and both lines print only if the whole
// read saw the file unchanged.
int Verify(const std::string& path) {
    LoadedSetup setup;
    if (const int status = LoadSetup(path, setup); status != kExitOk) return status;
    if (const auto problem = ExtractLayoutProblem(path, setup.archive)) return Failure(*problem);
    std::printf("%s: %u entries, archive at offset %llu\n", PrintablePath(path).c_str(), setup.archive.count,
                static_cast<unsigned long long>(setup.archive.start));
    std::string line;
    if (!VerifyDigestRecord(setup.file, setup.archive, line)) return ReadFailure(path, setup, path + ": " + line);
    const std::string signature = SignatureLine(setup.file, setup.archive);
    if (setup.file.Changed()) return Failure(ChangedMessage(path));
    std::printf("%s\n%s\n", line.c_str(), signature.c_str());
    return kExitOk;
}
