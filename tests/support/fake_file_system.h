#pragma once
// In-memory FileSystem with Windows path rules (case-insensitive names, directories must exist
// before files are created in them) and fault injection for any single operation.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "interruption.h"
#include "platform/ports.h"

enum class FileOp {
    ReadOwn,
    OpenRead,
    Read,
    Create,
    Write,
    Flush,
    Close,
    Delete,
    Rename,
    MakeDirectory,
    CanOpen,
    RemoveFolder,
    SystemDir,
    WindowsDir
};

class FakeFileSystem final : public FileSystem {
public:
    FakeFileSystem();

    bool OpenOwnExecutable(FileHandle& file, uint64_t& size) override;
    bool OpenRead(const char* path, FileHandle& file, uint64_t& size) override;
    long long Read(FileHandle file, std::span<uint8_t> buffer) override;
    long long ReadAt(FileHandle file, uint64_t offset, std::span<uint8_t> buffer) override;
    bool CreateTruncated(const char* path, FileHandle& file) override;
    bool CreateNew(const char* path, FileHandle& file) override;
    bool Write(FileHandle file, std::span<const uint8_t> bytes) override;
    bool Flush(FileHandle file) override;
    bool Close(FileHandle file) override;
    bool Delete(const char* path) override;
    bool Rename(const char* from, const char* to) override;
    RenameNewResult RenameNew(const char* from, const char* to) override;
    bool MakeDirectory(const char* path) override;
    FolderHold HoldFolder(const char* folder, const OwnFileNames& own, char (&entry)[kMaxPath]) override;
    bool IsReparsePoint(const char* path) override;
    bool RemoveFolder(const char* path) override;
    bool Exists(const char* path) override;
    bool SystemDirectory(char (&path)[kMaxPath]) override;
    bool WindowsDirectory(char (&path)[kMaxPath]) override;
    bool IsOwnExecutable(const char* path) override;

    // Test set-up and inspection. Paths are compared without regard to letter case.
    void AddFile(const std::string& path, std::vector<uint8_t> bytes);
    void AddFile(const std::string& path, const std::string& text);
    void AddDirectory(const std::string& path);
    // A folder or file that is a junction or symbolic link: it cannot be written through.
    void AddReparsePoint(const std::string& path, bool folder);
    // A second name of the file `target`: what is written through it changes `target`.
    void AddHardLink(const std::string& path, const std::string& target);
    bool HasFile(const std::string& path) const;
    bool HasDirectory(const std::string& path) const;
    std::vector<uint8_t> Contents(const std::string& path) const;
    std::vector<std::string> FilePaths() const;  // as first created, lower case
    size_t OpenHandles() const { return handles_.size(); }
    const std::map<std::string, std::vector<uint8_t>>& Files() const { return files_; }
    // The process ended: the system closes what it had open.
    void EndProcess() { handles_.clear(); }

    std::vector<uint8_t> ownExecutable;
    // Reads of the own file; ReadOwn in failOp fails its opening, and `failOwnReadAt` the read
    // that would reach that offset.
    size_t ownReads = 0;
    std::optional<uint64_t> failOwnReadAt;
    std::string systemDirectory = "C:\\WINDOWS\\system32";
    std::string windowsDirectory = "C:\\WINDOWS";
    // Every spelling under which the running program's own file is reached. As on Windows, the
    // running program's file cannot be opened for writing.
    std::set<std::string> ownExecutablePaths;
    // Files another program holds open without sharing (lower case): they can be neither deleted
    // nor opened.
    std::set<std::string> heldOpen;

    // Fault injection: fail operation number `failAtCall` (counting every call from 1), and/or
    // every call of `failOp` on `failPath` (any path when failPath is empty).
    std::optional<size_t> failAtCall;
    std::optional<FileOp> failOp;
    std::string failPath;
    size_t calls = 0;
    std::vector<std::string> log;  // "op path" for every mutating call, in order
    // Folders and files that users other than the administrators can change (lower case): a folder
    // that some user made, a file some user put there.
    std::set<std::string> changeableByOthers;
    // Folders of those whose access HoldFolder cannot change.
    std::set<std::string> unprotectableFolders;
    // Held folders swapped for a link to another place after they were held: a file created in one
    // lands elsewhere.
    std::set<std::string> swappedFolders;
    // Folders whose access is the installation folder's: made by MakeDirectory or given it by HoldFolder.
    std::set<std::string> protectedFolders;
    std::set<std::string> heldFolders;
    // Ends the process at an operation counted on a clock shared with the registry (nullptr: never).
    Interruption* interruption = nullptr;

private:
    struct OpenFile {
        std::string key;
        bool writing = false;
        size_t position = 0;
        bool own = false;  // the running program's file, read from ownExecutable
    };
    bool Fails(FileOp op, const std::string& key);
    static std::string Key(const std::string& path);
    static std::string Parent(const std::string& key);
    // Gives the file `source` the name `target`, over a file of that name.
    bool Move(const std::string& source, const std::string& target);

    std::map<std::string, std::vector<uint8_t>> files_;
    std::set<std::string> reparsePoints_;
    std::map<std::string, std::string> hardLinks_;  // a second name, and the file it names
    std::set<std::string> directories_;
    std::map<FileHandle, OpenFile> handles_;
    FileHandle nextHandle_ = 100;
};
