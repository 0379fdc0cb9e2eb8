#pragma once
// The drives and network shares of the machine, and the files on them, as far as the installation
// directory needs them. Like the ports of ports.h, never destroyed through this interface.

class Volumes {
public:
    // True when the root of a drive ("C:\") or of a network share ("\\server\share\") can be reached.
    virtual bool RootExists(const char* root) = 0;
    // True when `path` names an existing file that is not a folder.
    virtual bool IsFile(const char* path) = 0;

protected:
    ~Volumes() = default;
};
