/*
 * Simulates a Windows file store in memory for tests. Files and directories live in containers
 * keyed by a lower-cased path without trailing backslashes, and open files are numbered handles
 * that point at those keys. Platform calls go through Fails, which counts them, applies injected
 * failures and can end the simulated process by throwing ProcessEnded. Mutating calls append to
 * log before any check, so refused attempts are recorded too. Hard links, reparse points, the
 * running program's own file and folders other users can change are kept in extra sets that
 * CreateTruncated, Move and HoldFolder consult.
 */
#include "fake_file_system.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

// Starts with the drive root and the Windows folders, because creating a file or folder requires
// its parent directory to exist.
FakeFileSystem::FakeFileSystem() {
    AddDirectory("C:");
    AddDirectory("C:\\WINDOWS");
    AddDirectory("C:\\WINDOWS\\system32");
}

std::string FakeFileSystem::Key(const std::string& path) {
    std::string key = path;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    while (key.size() > 1 && key.back() == '\\') key.pop_back();
    return key;
}

// Returns everything before the last backslash. A key without one, such as c:, gets the empty
// string as its parent.
std::string FakeFileSystem::Parent(const std::string& key) {
    const size_t slash = key.find_last_of('\\');
    return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

// Checks the interruption first, so the process can end before the call is counted. It then
// numbers this call and fails it if it is call failAtCall, or if op equals failOp and failPath is
// empty or names the same key. For example, failAtCall = 3 fails the third counted call, whatever
// its kind.
bool FakeFileSystem::Fails(FileOp op, const std::string& key) {
    // Closing changes nothing the next start finds (and runs in destructors, which cannot throw).
    if (op != FileOp::Close && interruption && interruption->Ends()) throw ProcessEnded{};
    ++calls;
    if (failAtCall && *failAtCall == calls) return true;
    return failOp && *failOp == op && (failPath.empty() || Key(failPath) == key);
}

// Replaces the contents of any file with the same key, whatever letter case the earlier path used.
void FakeFileSystem::AddFile(const std::string& path, std::vector<uint8_t> bytes) { files_[Key(path)] = std::move(bytes); }

// Stores the text's bytes with no terminator.
void FakeFileSystem::AddFile(const std::string& path, const std::string& text) {
    AddFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void FakeFileSystem::AddDirectory(const std::string& path) { directories_.insert(Key(path)); }

bool FakeFileSystem::HasFile(const std::string& path) const { return files_.count(Key(path)) != 0; }

bool FakeFileSystem::HasDirectory(const std::string& path) const { return directories_.count(Key(path)) != 0; }

// A missing file reads as empty, which looks the same as an empty file; HasFile tells them apart.
std::vector<uint8_t> FakeFileSystem::Contents(const std::string& path) const {
    const auto it = files_.find(Key(path));
    return it == files_.end() ? std::vector<uint8_t>{} : it->second;
}

// Keys come out in the map's sorted order, in lower case.
std::vector<std::string> FakeFileSystem::FilePaths() const {
    std::vector<std::string> paths;
    for (const auto& [key, bytes] : files_) paths.push_back(key);
    return paths;
}

// The handle is marked own and has an empty key; ReadAt serves it from ownExecutable.
bool FakeFileSystem::OpenOwnExecutable(FileHandle& file, uint64_t& size) {
    if (Fails(FileOp::ReadOwn, "")) return false;
    file = nextHandle_++;
    handles_[file] = {"", false, 0, true};
    size = ownExecutable.size();
    return true;
}

// Fails on an injected fault, on a file another program holds open, or on a missing path, so
// folders cannot be opened. The new handle reads from position 0.
bool FakeFileSystem::OpenRead(const char* path, FileHandle& file, uint64_t& size) {
    const std::string key = Key(path);
    if (Fails(FileOp::OpenRead, key) || heldOpen.count(key)) return false;
    const auto it = files_.find(key);
    if (it == files_.end()) return false;
    file = nextHandle_++;
    handles_[file] = {key, false, 0};
    size = it->second.size();
    return true;
}

// Reads from the handle's position onward. The inner min makes a position at or past the end copy
// nothing, so a 6-byte file at position 4 with an 8-byte buffer returns 2, and at position 10 it
// returns 0. Write handles and unknown handles return -1.
long long FakeFileSystem::Read(FileHandle file, std::span<uint8_t> buffer) {
    const auto handle = handles_.find(file);
    if (handle == handles_.end() || handle->second.writing) return -1;
    if (Fails(FileOp::Read, handle->second.key)) return -1;
    const std::vector<uint8_t>& bytes = files_[handle->second.key];
    const size_t count = std::min(buffer.size(), bytes.size() - std::min(bytes.size(), handle->second.position));
    if (count) std::memcpy(buffer.data(), bytes.data() + handle->second.position, count);
    handle->second.position += count;
    return static_cast<long long>(count);
}

// For ordinary files, sets the position to offset and reuses Read, so afterwards the position is
// offset plus the count. For the own file, it reads straight from ownExecutable, leaves position
// alone and counts the call in ownReads.
long long FakeFileSystem::ReadAt(FileHandle file, uint64_t offset, std::span<uint8_t> buffer) {
    const auto handle = handles_.find(file);
    if (handle == handles_.end() || handle->second.writing) return -1;
    if (!handle->second.own) {
        handle->second.position = offset;
        return Read(file, buffer);
    }
    ++ownReads;
    // Fails any read whose range from offset to offset + size covers failOwnReadAt. With
    // failOwnReadAt = 100, a 64-byte read at 64 fails but one at 0 does not.
    if (failOwnReadAt && offset <= *failOwnReadAt && *failOwnReadAt < offset + buffer.size()) return -1;
    if (offset >= ownExecutable.size()) return 0;
    const size_t count = std::min<uint64_t>(buffer.size(), ownExecutable.size() - offset);
    std::memcpy(buffer.data(), ownExecutable.data() + offset, count);
    return static_cast<long long>(count);
}

// Refuses on a fault, a held-open file, a missing parent folder or a path that is a folder. It
// also refuses the running program's file and reparse points. The name is logged before any of
// these checks.
bool FakeFileSystem::CreateTruncated(const char* path, FileHandle& file) {
    const std::string key = Key(path);
    log.push_back("create " + key);
    if (Fails(FileOp::Create, key) || heldOpen.count(key) || !directories_.count(Parent(key)) ||
        directories_.count(key)) {
        return false;
    }
    if (IsOwnExecutable(path) || reparsePoints_.count(key)) return false;
    // Opened as it is, as Windows opens an existing file to truncate it: through a second name, the file it names.
    const auto link = hardLinks_.find(key);
    const std::string opened = link == hardLinks_.end() ? key : link->second;
    // Through a hard link, this truncates and then writes the file it names; the link's own entry
    // is left as it was.
    files_[opened].clear();
    file = nextHandle_++;
    handles_[file] = {opened, true, 0};
    return true;
}

// Unlike CreateTruncated, this fails when a file already has the name, and it does not follow hard
// links. A parent in swappedFolders refuses new files.
bool FakeFileSystem::CreateNew(const char* path, FileHandle& file) {
    const std::string key = Key(path);
    log.push_back("createnew " + key);
    if (Fails(FileOp::Create, key) || !directories_.count(Parent(key)) || directories_.count(key)) return false;
    if (files_.count(key) || swappedFolders.count(Parent(key))) return false;
    files_[key].clear();
    file = nextHandle_++;
    handles_[file] = {key, true, 0};
    return true;
}

// When the interruption's at is the next operation count, the first half of the bytes (rounded
// down, so 5 of 11) is appended before Fails runs. A process ended at this write therefore leaves
// a partial file.
bool FakeFileSystem::Write(FileHandle file, std::span<const uint8_t> bytes) {
    const auto handle = handles_.find(file);
    if (handle == handles_.end() || !handle->second.writing) return false;
    std::vector<uint8_t>& content = files_[handle->second.key];
    if (interruption && interruption->at == interruption->operations + 1) {
        content.insert(content.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
    }
    if (Fails(FileOp::Write, handle->second.key)) return false;
    content.insert(content.end(), bytes.begin(), bytes.end());
    return true;
}

// Nothing is buffered, so flushing only checks the handle and the injected faults.
bool FakeFileSystem::Flush(FileHandle file) {
    const auto handle = handles_.find(file);
    return handle != handles_.end() && !Fails(FileOp::Flush, handle->second.key);
}

// The handle is erased before the fault check, so even a failed close frees it and OpenHandles
// goes down.
bool FakeFileSystem::Close(FileHandle file) {
    const auto handle = handles_.find(file);
    if (handle == handles_.end()) return false;
    const std::string key = handle->second.key;
    handles_.erase(handle);
    return !Fails(FileOp::Close, key);
}

// Injected faults and held-open files refuse the delete. Otherwise the name's hard-link entry goes
// with it, and the result says whether a file had that name. Folders are never removed here.
bool FakeFileSystem::Delete(const char* path) {
    const std::string key = Key(path);
    log.push_back("delete " + key);
    if (Fails(FileOp::Delete, key) || heldOpen.count(key)) return false;
    hardLinks_.erase(key);
    return files_.erase(key) != 0;
}

// Fault matching uses the target path. Move does the work and replaces a file already at the
// target.
bool FakeFileSystem::Rename(const char* from, const char* to) {
    const std::string source = Key(from);
    const std::string target = Key(to);
    log.push_back("rename " + source + " " + target);
    return !Fails(FileOp::Rename, target) && Move(source, target);
}

// A file that is there, even one that cannot be opened, is left alone.
RenameNewResult FakeFileSystem::RenameNew(const char* from, const char* to) {
    const std::string source = Key(from);
    const std::string target = Key(to);
    log.push_back("renamenew " + source + " " + target);
    if (Fails(FileOp::Rename, target)) return RenameNewResult::Failed;
    // Only a file blocks here. A folder of that name falls through to Move, which refuses it,
    // giving Failed.
    if (files_.count(target)) return RenameNewResult::AlreadyThere;
    return Move(source, target) ? RenameNewResult::Renamed : RenameNewResult::Failed;
}

// Refuses a missing source, a target without a parent folder, a target that is a folder and the
// running program's file. A moved hard link keeps naming the same file. Any link or reparse mark
// the target had is dropped, because the target is now the moved file.
bool FakeFileSystem::Move(const std::string& source, const std::string& target) {
    const auto it = files_.find(source);
    if (it == files_.end() || !directories_.count(Parent(target)) || directories_.count(target) ||
        IsOwnExecutable(target.c_str())) {
        return false;
    }
    std::vector<uint8_t> bytes = std::move(it->second);
    files_.erase(it);
    hardLinks_.erase(target);
    if (const auto link = hardLinks_.find(source); link != hardLinks_.end()) {
        hardLinks_[target] = link->second;
        hardLinks_.erase(source);
    }
    files_[target] = std::move(bytes);
    reparsePoints_.erase(target);
    return true;
}

bool FakeFileSystem::IsReparsePoint(const char* path) { return reparsePoints_.count(Key(path)) != 0; }

// A link folder is a real directory, and a link file holds the four bytes of link, so both show up
// to Exists and to HoldFolder.
void FakeFileSystem::AddReparsePoint(const std::string& path, bool folder) {
    if (folder) {
        AddDirectory(path);
    } else {
        AddFile(path, std::string("link"));
    }
    reparsePoints_.insert(Key(path));
}

// Refuses an empty key, an existing file or folder and a missing parent, so nested folders must be
// made from the top down. Each folder made here counts as protected.
bool FakeFileSystem::MakeDirectory(const char* path) {
    const std::string key = Key(path);
    log.push_back("mkdir " + key);
    if (Fails(FileOp::MakeDirectory, key)) return false;
    if (key.empty() || directories_.count(key) || files_.count(key) || !directories_.count(Parent(key))) return false;
    directories_.insert(key);
    protectedFolders.insert(key);
    return true;
}

// A link returns Link and a missing folder returns Failed before anything else is checked. Every
// direct child, folder or file, not named in own counts as someone else's. In a folder others
// cannot change and HoldFolder can protect, the first child others can change is copied into entry
// as ChangeableEntry; if there is none, the folder is held. Otherwise, others' entries make it
// SharedFolder. With no such entries, an unprotectable folder is Unprotected and any other is
// protected and held.
FolderHold FakeFileSystem::HoldFolder(const char* folder, const OwnFileNames& own, char (&entry)[kMaxPath]) {
    const std::string key = Key(folder);
    log.push_back("hold " + key);
    if (reparsePoints_.count(key)) return FolderHold::Link;
    if (!directories_.count(key)) return FolderHold::Failed;
    bool othersThere = false;
    std::string changeable;
    std::vector<std::string> held(directories_.begin(), directories_.end());
    for (const auto& [path, bytes] : files_) held.push_back(path);
    for (const std::string& path : held) {
        if (Parent(path) != key || path == key) continue;
        // A child's key has this key as its parent, so its name is what follows the key and a
        // backslash: c:\app\data.bin under c:\app gives data.bin.
        const std::string name = path.substr(key.size() + 1);
        if (own.Has(name.c_str())) continue;
        othersThere = true;
        // Only the first changeable child is reported, taking folders before files, each in sorted
        // order. Later ones still count as others' entries.
        if (changeable.empty() && changeableByOthers.count(path)) changeable = name;
    }
    if (!changeableByOthers.count(key) && !unprotectableFolders.count(key)) {
        if (!changeable.empty()) {
            // snprintf cuts a name longer than kMaxPath - 1 and always terminates entry.
            std::snprintf(entry, kMaxPath, "%s", changeable.c_str());
            return FolderHold::ChangeableEntry;
        }
        heldFolders.insert(key);
        return FolderHold::Held;
    }
    if (othersThere) return FolderHold::SharedFolder;
    if (unprotectableFolders.count(key)) return FolderHold::Unprotected;
    protectedFolders.insert(key);
    heldFolders.insert(key);
    return FolderHold::Held;
}

// Copies the target's current contents into a separate entry. Writes opened through the link then
// go to the target, as CreateTruncated resolves them.
void FakeFileSystem::AddHardLink(const std::string& path, const std::string& target) {
    AddFile(path, Contents(target));
    hardLinks_[Key(path)] = Key(target);
}

// Refuses a missing folder and any folder with files or folders inside it at any depth. Matching
// on the key plus a backslash keeps c:\app2 from counting as inside c:\app.
bool FakeFileSystem::RemoveFolder(const char* path) {
    const std::string key = Key(path);
    log.push_back("rmdir " + key);
    if (Fails(FileOp::RemoveFolder, key) || !directories_.count(key)) return false;
    const std::string inside = key + "\\";
    const auto holds = [&](const std::string& name) { return name.compare(0, inside.size(), inside) == 0; };
    if (std::any_of(files_.begin(), files_.end(), [&](const auto& file) { return holds(file.first); }) ||
        std::any_of(directories_.begin(), directories_.end(), holds)) {
        return false;
    }
    directories_.erase(key);
    return true;
}

// Not passed through Fails, so it is never counted and never shifts failAtCall numbering.
bool FakeFileSystem::Exists(const char* path) {
    const std::string key = Key(path);
    return files_.count(key) != 0 || directories_.count(key) != 0;
}

// Copies the settable systemDirectory, cut to fit kMaxPath. WindowsDirectory below works the same
// way with windowsDirectory.
bool FakeFileSystem::SystemDirectory(char (&path)[kMaxPath]) {
    if (Fails(FileOp::SystemDir, "")) return false;
    std::snprintf(path, kMaxPath, "%s", systemDirectory.c_str());
    return true;
}

bool FakeFileSystem::WindowsDirectory(char (&path)[kMaxPath]) {
    if (Fails(FileOp::WindowsDir, "")) return false;
    std::snprintf(path, kMaxPath, "%s", windowsDirectory.c_str());
    return true;
}

// Compares keys, so letter case and trailing backslashes do not matter.
bool FakeFileSystem::IsOwnExecutable(const char* path) {
    for (const std::string& own : ownExecutablePaths) {
        if (Key(own) == Key(path)) return true;
    }
    return false;
}
