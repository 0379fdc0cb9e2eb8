/*
 * Answers the Volumes checks from file attributes, with the system's critical-error dialogs turned
 * off during each query. A root counts when its attributes carry the directory flag, and a file
 * when they do not. A failed query answers false to both. Win32Volumes hands out a single static
 * instance.
 */
#include "platform/volumes_win32.h"

#include <windows.h>

namespace {

class FileSystemVolumes final : public Volumes {
public:
    bool RootExists(const char* root) override {
        const DWORD attributes = Attributes(root);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    bool IsFile(const char* path) override {
        const DWORD attributes = Attributes(path);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

private:
    static DWORD Attributes(const char* path) {
        // An empty removable drive would otherwise ask the user to insert a disk.
        const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
        const DWORD attributes = GetFileAttributesA(path);
        // Restores the caller's mode, so the rest of the process keeps its own error handling.
        SetErrorMode(previousMode);
        return attributes;
    }
};

}  // namespace

Volumes& Win32Volumes() {
    static FileSystemVolumes volumes;
    return volumes;
}
