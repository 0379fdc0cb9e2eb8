/*
 * Simulates the registry in memory for tests. Keys live in an ordered map under an id made of the
 * root name and the lower-cased path, and each key holds typed values as raw bytes. Opened keys
 * are numbered handles that carry the id, the path as the caller spelled it and the granted
 * access. Most calls log first, then pass through Fails for interruption and injected faults, then
 * enforce access: write-denied keys and subtrees, keys marked as not creatable or deletable, and
 * handles lacking the needed right. Set-up helpers add keys together with their ancestors and read
 * values back by type.
 */
#include "fake_registry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Rights that change a key: set value, create subkey, delete, write DAC, write owner.
constexpr uint32_t kWriteRights = 0x0002 | 0x0004 | 0x10000 | 0x40000 | 0x80000;
constexpr uint32_t kKeyRead = 0x20019;

// Any root other than LocalMachine is named HKCR.
const char* RootName(RegRoot root) { return root == RegRoot::LocalMachine ? "HKLM" : "HKCR"; }

// Lower-case hex with a 0x prefix; 255 gives 0xff.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// Strips the root, so HKLM\software\x gives software\x and a bare root gives the empty string.
// failPath is therefore matched without its root.
std::string PathPart(const std::string& id) {
    const size_t slash = id.find('\\');
    return slash == std::string::npos ? std::string() : id.substr(slash + 1);
}

}  // namespace

std::string FakeRegistry::Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

FakeRegistry::KeyId FakeRegistry::Id(RegRoot root, const std::string& path) {
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.back() == '\\') trimmed.pop_back();
    return trimmed.empty() ? std::string(RootName(root)) : std::string(RootName(root)) + "\\" + Lower(trimmed);
}

// Keeps the caller's spelling for the log, so tests see the path as it was written.
std::string FakeRegistry::Spelled(RegRoot root, const char* path) { return std::string(RootName(root)) + "\\" + path; }

// A bare root has no backslash and gets the empty id. AddKey and Create stop climbing at the root,
// which is never stored as a key, so opening the bare root fails.
FakeRegistry::KeyId FakeRegistry::Parent(const KeyId& id) {
    const size_t slash = id.find_last_of('\\');
    return slash == std::string::npos ? std::string() : id.substr(0, slash);
}

// Works as in the fake file system: the interruption is checked first, then the call is counted
// and fails if it is call failAtCall or matches failOp on failPath (any key when failPath is
// empty). Queries are counted too, so they shift failAtCall numbering.
bool FakeRegistry::Fails(RegOp op, const KeyId& id) {
    if (interruption && interruption->Ends()) throw ProcessEnded{};
    ++calls;
    if (failAtCall && *failAtCall == calls) return true;
    return failOp && *failOp == op && (failPath.empty() || Lower(failPath) == PathPart(id));
}

// A key is denied if it was denied alone, or if it equals or lies under a denied subtree. The
// backslash check keeps HKLM\software\apple from counting as under HKLM\software\app.
bool FakeRegistry::WriteDenied(const KeyId& id) const {
    if (denyWrite_.count(id)) return true;
    return std::any_of(denyWriteSubtree_.begin(), denyWriteSubtree_.end(), [&](const KeyId& top) {
        return id == top || (id.size() > top.size() && id.compare(0, top.size(), top) == 0 && id[top.size()] == '\\');
    });
}

// Every descendant id starts with the key plus a backslash and sorts together from lower_bound.
// One lookup therefore shows whether any subkey exists.
bool FakeRegistry::HasSubkeys(const KeyId& id) const {
    const std::string prefix = id + "\\";
    const auto next = keys_.lower_bound(prefix);
    return next != keys_.end() && next->first.compare(0, prefix.size(), prefix) == 0;
}

// Handle numbers only grow, so a closed handle's number is not handed out again.
RegKey FakeRegistry::NewHandle(const KeyId& id, const std::string& spelled, uint32_t access) {
    const RegKey key = nextHandle_++;
    handles_[key] = {id, spelled, access};
    return key;
}

FakeRegistry::Handle* FakeRegistry::Find(RegKey key) {
    const auto it = handles_.find(key);
    return it == handles_.end() ? nullptr : &it->second;
}

// Opening never creates a key. Asking for write rights on a denied key fails. A plain open gets
// full access, or only kKeyRead where writes are denied, so later set calls through it fail on the
// handle's rights.
bool FakeRegistry::Open(RegRoot root, const char* path, uint32_t access, RegKey& key) {
    log.push_back("open " + Spelled(root, path) + " " + Hex(access));
    const KeyId id = Id(root, path);
    if (Fails(RegOp::Open, id) || !keys_.count(id)) return false;
    const bool denied = WriteDenied(id);
    if ((access & kWriteRights) && denied) return false;
    // A plain open (RegOpenKeyA) gets the most the caller may have.
    const uint32_t granted = access == RegAccess::PlainOpen ? (denied ? kKeyRead : RegAccess::AllAccess) : access;
    key = NewHandle(id, Spelled(root, path), granted);
    return true;
}

// An existing key opens with the requested access unless write rights meet a denied key. A missing
// key is created together with its missing ancestors. All of them are checked against write
// denial, on themselves and on their parents, before any is added, so a refusal leaves no partial
// path.
bool FakeRegistry::Create(RegRoot root, const char* path, uint32_t access, RegKey& key) {
    log.push_back("create " + Spelled(root, path) + " " + Hex(access));
    const KeyId id = Id(root, path);
    if (Fails(RegOp::Create, id) || denyCreate_.count(id)) return false;
    if (keys_.count(id)) {
        if ((access & kWriteRights) && WriteDenied(id)) return false;
    } else {
        std::vector<KeyId> missing;
        // Climbs toward the root, collecting ids until one exists. Creating HKLM\a\b\c when only
        // HKLM\a exists collects the ids of c and b.
        for (KeyId at = id; at.find('\\') != std::string::npos && !keys_.count(at); at = Parent(at)) missing.push_back(at);
        for (const KeyId& created : missing) {
            if (WriteDenied(created) || WriteDenied(Parent(created))) return false;
        }
        for (const KeyId& created : missing) keys_[created];
    }
    key = NewHandle(id, Spelled(root, path), access);
    return true;
}

// Needs a handle with query rights on a key that still exists. A value of another type fails with
// sizeRead 0. A value that does not fit fails with sizeRead set to its full size, so the caller
// learns how large a buffer it needs.
bool FakeRegistry::Query(RegKey key, const char* valueName, RegType type, std::span<uint8_t> buffer,
                         uint32_t& sizeRead) {
    Handle* handle = Find(key);
    log.push_back("query " + (handle ? handle->spelled : std::string("<invalid>")) + " " +
                  (valueName ? valueName : "(default)"));
    if (!handle || Fails(RegOp::Query, handle->key) || !(handle->access & RegAccess::QueryValue)) return false;
    // The key may have been deleted while the handle stayed open, so this lookup can miss.
    const auto found = keys_.find(handle->key);
    if (found == keys_.end()) return false;
    // A null name means the default value, stored under the empty name.
    const auto value = found->second.values.find(Lower(valueName ? valueName : ""));
    if (value == found->second.values.end()) return false;
    if (value->second.type != type) {
        sizeRead = 0;
        return false;
    }
    const std::vector<uint8_t>& bytes = value->second.bytes;
    sizeRead = static_cast<uint32_t>(bytes.size());
    if (bytes.size() > buffer.size()) {
        // Win32 leaves the buffer's contents undefined when the value does not fit.
        std::fill(buffer.begin(), buffer.end(), uint8_t{0xCD});
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return true;
}

// Makes the same checks as Query but adds no log entry and ignores the value's type.
bool FakeRegistry::HasValue(RegKey key, const char* valueName) {
    Handle* handle = Find(key);
    if (!handle || Fails(RegOp::Query, handle->key) || !(handle->access & RegAccess::QueryValue)) return false;
    const auto found = keys_.find(handle->key);
    return found != keys_.end() && found->second.values.count(Lower(valueName ? valueName : "")) != 0;
}

// True only for an existing key with no values and no subkeys. Any failed check reads as not
// empty.
bool FakeRegistry::IsEmpty(RegKey key) {
    Handle* handle = Find(key);
    log.push_back("isempty " + (handle ? handle->spelled : std::string("<invalid>")));
    if (!handle || Fails(RegOp::IsEmpty, handle->key) || !(handle->access & RegAccess::QueryValue)) return false;
    const auto found = keys_.find(handle->key);
    return found != keys_.end() && found->second.values.empty() && !HasSubkeys(handle->key);
}

bool FakeRegistry::SetValue(RegKey key, const char* valueName, RegType type, std::vector<uint8_t> bytes,
                            const char* logOp) {
    Handle* handle = Find(key);
    log.push_back(std::string(logOp) + " " + (handle ? handle->spelled : std::string("<invalid>")) + " " +
                  (valueName ? valueName : "(default)"));
    // Each type has its own fault op, so a test can fail only the string writes, for example.
    const RegOp op = type == RegType::Binary ? RegOp::SetBinary : type == RegType::String ? RegOp::SetString : RegOp::SetDword;
    if (!handle || Fails(op, handle->key)) return false;
    // The handle's rights and the key's denial are both checked, so a handle opened before
    // DenyWrite also fails. The stored value replaces any value of the same name, whatever its
    // type.
    if (!(handle->access & RegAccess::SetValue) || WriteDenied(handle->key)) return false;
    const auto found = keys_.find(handle->key);
    if (found == keys_.end()) return false;
    found->second.values[Lower(valueName ? valueName : "")] = {type, std::move(bytes)};
    return true;
}

bool FakeRegistry::SetBinary(RegKey key, const char* valueName, std::span<const uint8_t> bytes) {
    return SetValue(key, valueName, RegType::Binary, {bytes.begin(), bytes.end()}, "setbinary");
}

bool FakeRegistry::SetString(RegKey key, const char* valueName, const char* text) {
    // abc is stored as four bytes, the last one 0.
    std::vector<uint8_t> bytes(text, text + std::strlen(text) + 1);  // REG_SZ keeps its terminator
    return SetValue(key, valueName, RegType::String, std::move(bytes), "setstring");
}

bool FakeRegistry::SetDword(RegKey key, const char* valueName, uint32_t value) {
    std::vector<uint8_t> bytes;
    // Least significant byte first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return SetValue(key, valueName, RegType::Dword, std::move(bytes), "setdword");
}

// True only when a value of that name was there and was removed.
bool FakeRegistry::DeleteValue(RegKey key, const char* valueName) {
    Handle* handle = Find(key);
    log.push_back("deletevalue " + (handle ? handle->spelled : std::string("<invalid>")) + " " +
                  (valueName ? valueName : "(default)"));
    if (!handle || Fails(RegOp::DeleteValue, handle->key)) return false;
    if (!(handle->access & RegAccess::SetValue) || WriteDenied(handle->key)) return false;
    const auto found = keys_.find(handle->key);
    return found != keys_.end() && found->second.values.erase(Lower(valueName ? valueName : "")) == 1;
}

// NotFound is reported only after the fault check. A key with subkeys, marked undeletable or
// write-denied is refused, so a tree must be deleted from its leaves up.
RegDeleteResult FakeRegistry::DeleteKey(RegRoot root, const char* path) {
    log.push_back("delete " + Spelled(root, path));
    const KeyId id = Id(root, path);
    if (Fails(RegOp::DeleteKey, id)) return RegDeleteResult::Failed;
    if (!keys_.count(id)) return RegDeleteResult::NotFound;
    if (HasSubkeys(id) || denyDelete_.count(id) || WriteDenied(id)) return RegDeleteResult::Failed;
    keys_.erase(id);
    return RegDeleteResult::Deleted;
}

// Logs even an unknown handle and does not go through Fails, so closing is never counted or
// failed.
void FakeRegistry::Close(RegKey key) {
    const auto it = handles_.find(key);
    log.push_back("close " + (it == handles_.end() ? std::string("<invalid>") : it->second.spelled));
    if (it != handles_.end()) handles_.erase(it);
}

// Adds the key and every ancestor below the root. Keys that already exist keep their values.
void FakeRegistry::AddKey(RegRoot root, const std::string& path) {
    for (KeyId at = Id(root, path); at.find('\\') != std::string::npos; at = Parent(at)) keys_[at];
}

void FakeRegistry::AddBinary(RegRoot root, const std::string& path, const std::string& name,
                             std::vector<uint8_t> bytes) {
    AddValue(root, path, name, RegType::Binary, std::move(bytes));
}

void FakeRegistry::AddValue(RegRoot root, const std::string& path, const std::string& name, RegType type,
                            std::vector<uint8_t> bytes) {
    AddKey(root, path);
    keys_[Id(root, path)].values[Lower(name)] = {type, std::move(bytes)};
}

// Adds the same terminator SetString stores, so both give the same bytes.
void FakeRegistry::AddString(RegRoot root, const std::string& path, const std::string& name, const std::string& text) {
    AddKey(root, path);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    keys_[Id(root, path)].values[Lower(name)] = {RegType::String, std::move(bytes)};
}

void FakeRegistry::AddDword(RegRoot root, const std::string& path, const std::string& name, uint32_t value) {
    AddKey(root, path);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    keys_[Id(root, path)].values[Lower(name)] = {RegType::Dword, std::move(bytes)};
}

// A subtree denial also covers keys created beneath it later, since WriteDenied checks the prefix
// at each call.
void FakeRegistry::DenyWrite(RegRoot root, const std::string& path, bool subtree) {
    (subtree ? denyWriteSubtree_ : denyWrite_).insert(Id(root, path));
}

void FakeRegistry::DenyDelete(RegRoot root, const std::string& path) { denyDelete_.insert(Id(root, path)); }

void FakeRegistry::DenyCreate(RegRoot root, const std::string& path) { denyCreate_.insert(Id(root, path)); }

bool FakeRegistry::HasKey(RegRoot root, const std::string& path) const { return keys_.count(Id(root, path)) != 0; }

// Returns nothing for a missing key, a missing value or a value of another type.
std::optional<std::vector<uint8_t>> FakeRegistry::Binary(RegRoot root, const std::string& path,
                                                         const std::string& name) const {
    const auto key = keys_.find(Id(root, path));
    if (key == keys_.end()) return std::nullopt;
    const auto value = key->second.values.find(Lower(name));
    if (value == key->second.values.end() || value->second.type != RegType::Binary) return std::nullopt;
    return value->second.bytes;
}

std::optional<std::string> FakeRegistry::String(RegRoot root, const std::string& path, const std::string& name) const {
    const auto key = keys_.find(Id(root, path));
    if (key == keys_.end()) return std::nullopt;
    const auto value = key->second.values.find(Lower(name));
    if (value == key->second.values.end() || value->second.type != RegType::String) return std::nullopt;
    const std::vector<uint8_t>& bytes = value->second.bytes;
    // Stops at the first zero byte, so the stored terminator is not part of the result.
    return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), uint8_t{0}));
}

std::optional<uint32_t> FakeRegistry::Dword(RegRoot root, const std::string& path, const std::string& name) const {
    const auto key = keys_.find(Id(root, path));
    if (key == keys_.end()) return std::nullopt;
    const auto value = key->second.values.find(Lower(name));
    if (value == key->second.values.end() || value->second.type != RegType::Dword) return std::nullopt;
    const std::vector<uint8_t>& bytes = value->second.bytes;
    // Puts the four bytes back together least significant first, the reverse of AddDword.
    return static_cast<uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

// Lists keys in sorted id order, each on its own line even without values. Under each key, every
// value follows, indented, with its lower-case name, its type number and its bytes in hex.
std::string FakeRegistry::Dump() const {
    std::string dump;
    for (const auto& [id, key] : keys_) {
        dump += id + "\n";
        for (const auto& [name, value] : key.values) {
            dump += "  " + name + " " + std::to_string(static_cast<int>(value.type)) + " ";
            for (uint8_t byte : value.bytes) dump += Hex(byte) + " ";
            dump += "\n";
        }
    }
    return dump;
}
