#pragma once
// What every job on KOVA's files in the installation directory shares, the install, the refresh of
// an upgrade and the removal: the own file and its archive, where each file goes, and the checks of
// the directory and of every path that run before anything is written or deleted.
#include "archive/archive.h"
#include "archive/own_setup_file.h"
#include "platform/ports.h"

inline constexpr char kInstallErrorCaption[] = "Installation Fatal Error";

// The "Installation Fatal Error" box of every failure to install, refresh, remove or store the
// settings, its text formatted as ShowMessage does.
__attribute__((format(printf, 2, 3))) void ShowInstallError(Messages& messages, const char* format, ...);

enum class FileJobMode { Install, Upgrade, Remove };

struct FileJob {
    Platform& platform;
    const char* directory;
    FileJobMode mode;
    OwnSetupFile own;
    SetupArchive archive;
    char systemDirectory[kMaxPath] = {};
    bool haveSystemDirectory = false;
};

// What the job's failure messages say is not done: "installed", "upgraded" or "removed".
const char* Outcome(FileJobMode mode);

// Where the archive's `entry` goes: the installation directory, or the system directory for a
// shared file. False when the path does not fit, or when the system directory is not known.
bool TargetPath(const FileJob& job, const ArchiveEntry& entry, char (&path)[kMaxPath]);

// The directory is given and neither it nor a folder above it is a link; else false, said in a box.
bool CheckDirectory(FileJob& job);
// Says that `link`, the directory or a folder above it, is a junction or a symbolic link.
void ReportLink(FileJob& job, const char* link);

// Every path and string the job builds fits; else false, said in a box. Finds the system directory
// when a shared file needs it.
bool CheckPaths(FileJob& job);
