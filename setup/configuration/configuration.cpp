/*
 * Moves the setup dialog's saved settings between the registry value "Config" and a SetupDialog
 * record. A stored value is recognised by its exact byte size. The current layout is copied whole;
 * the two older layouts are rebuilt field by field from kCarriedFields, with their offsets shifted
 * back and the fields they lack given defaults. Every conversion ends by forcing the last byte of
 * each text field to zero. Version texts become comparable numbers, a value larger than the
 * current layout can still supply its installation directory after a path check, and a first save
 * marks an unfinished install before the record is written.
 */
#include "configuration/configuration.h"

#include <cstring>

#include "configuration/registry_keys.h"
#include "configuration/unfinished_work.h"

namespace {

// The fields that the 1.0a and 1.0 layouts share with the current one; each sits 60 (1.0a) or
// 64 (1.0) bytes earlier there. Texts are copied up to their terminator, within their field.
struct CarriedField {
    size_t offset;
    size_t width;
    bool text;
};

constexpr CarriedField kCarriedFields[] = {
    {offsetof(SetupDialog, defaultsReviewed), 1, false},
    {offsetof(SetupDialog, installationReviewed), 1, false},
    {offsetof(SetupDialog, reserved3), 767, false},
    {offsetof(SetupDialog, pickFontEveryTime), 1, false},
    {offsetof(SetupDialog, fontName), sizeof SetupDialog::fontName, true},
    {offsetof(SetupDialog, fontSize), sizeof SetupDialog::fontSize, false},
    {offsetof(SetupDialog, useDefaultPrinter), 1, false},
    {offsetof(SetupDialog, printerName), sizeof SetupDialog::printerName, true},
    {offsetof(SetupDialog, installationDirectory), sizeof SetupDialog::installationDirectory, true},
};

constexpr size_t kRelease10aShift = 60;
constexpr size_t kRelease10Shift = 64;
constexpr char kRelease10aVersion[kVersionLength] = {'1', '.', '0', 'a'};
constexpr char kRelease10Version[kVersionLength] = {'1', '.', '0', '\0'};

// A field's old position is its offset minus the shift, and it must neither start before the old
// record nor run past its size; for a field at offset 100 with shift 60, the copy starts at stored
// byte 40.
constexpr bool CarriedFieldsFit(size_t shift, size_t size) {
    for (const CarriedField& field : kCarriedFields) {
        if (field.offset < shift || field.offset - shift + field.width > size) return false;
    }
    return true;
}
// Checked at compile time, so the copies in ConvertOlderLayout stay inside a stored value of that
// size.
static_assert(CarriedFieldsFit(kRelease10aShift, kRelease10aSize));
static_assert(CarriedFieldsFit(kRelease10Shift, kRelease10Size));

// Expects a zeroed record, as ConvertStoredConfiguration provides: only the listed fields and
// these defaults are set, and every other byte stays zero.
void ConvertOlderLayout(std::span<const uint8_t> stored, size_t shift, const char (&version)[kVersionLength],
                        bool backdropAtPrintTime, SetupDialog& record) {
    std::memcpy(record.version, version, kVersionLength);
    record.currentTextPage = 1;
    record.sortAtPrintTime = 1;
    record.fileDisplayAtPrintTime = 1;
    record.backdropAtPrintTime = backdropAtPrintTime ? 1 : 0;
    uint8_t* bytes = RecordBytes(record);
    for (const CarriedField& field : kCarriedFields) {
        const uint8_t* source = stored.data() + field.offset - shift;
        // A text copies at most width - 1 bytes, so the field's last byte keeps its zero and a
        // stored text without a terminator is cut there.
        const size_t length =
            field.text ? strnlen(reinterpret_cast<const char*>(source), field.width - 1) : field.width;
        std::memcpy(bytes + field.offset, source, length);
    }
}

}  // namespace

uint8_t* RecordBytes(SetupDialog& record) { return reinterpret_cast<uint8_t*>(&record); }
const uint8_t* RecordBytes(const SetupDialog& record) { return reinterpret_cast<const uint8_t*>(&record); }

void TerminateTexts(SetupDialog& record) {
    record.fontName[sizeof record.fontName - 1] = '\0';
    record.printerName[sizeof record.printerName - 1] = '\0';
    record.installationDirectory[sizeof record.installationDirectory - 1] = '\0';
}

int VersionNumber(const char* version) {
    int major = 0;
    const char* at = version;
    for (; *at >= '0' && *at <= '9'; ++at) {
        // Digits past the cap are still skipped but no longer added, which keeps major * 256
        // within an int.
        if (major < 100000) major = major * 10 + (*at - '0');
    }
    const char* dot = std::strchr(version, '.');
    const int minor = dot && dot[1] ? dot[1] - '0' : 0;
    const int letter = dot && dot[1] ? static_cast<unsigned char>(dot[2]) : 0;
    // Only the character after the dot and the one after it count: "1.0a" gives 256 + 0 + 0 = 256,
    // "2.1b" gives 512 + 128 + 1 = 641, and "1.0", whose letter is the terminator, gives 256 - 'a'
    // = 159, so it ranks below "1.0a".
    return major * 256 + minor * 128 + (letter - 'a');
}

int StoredVersionNumber(std::span<const uint8_t, 4> version) {
    // Uses the same formula on bytes at fixed places, so the stored {'1','.','0','\0'} also gives
    // 159 and compares directly with VersionNumber's results.
    return (version[0] - '0') * 256 + (version[2] - '0') * 128 + (version[3] - 'a');
}

bool StoredVersionText(std::span<const uint8_t> stored, char (&text)[kVersionLength + 1]) {
    if (stored.empty()) return false;
    const auto* bytes = reinterpret_cast<const char*>(stored.data());
    const size_t length = strnlen(bytes, stored.size());
    // A stored text without a dot is not taken as a version.
    if (!std::memchr(bytes, '.', length)) return false;
    // At most kVersionLength characters are kept, which leaves room for the terminator in `text`.
    const size_t kept = length < kVersionLength ? length : kVersionLength;
    std::memcpy(text, bytes, kept);
    text[kept] = '\0';
    return true;
}

StoredLayout ConvertStoredConfiguration(std::span<const uint8_t> stored, SetupDialog& record) {
    // Cleared first, so an unknown size yields an all-zero record and the older layouts start from
    // zeros.
    std::memset(&record, 0, sizeof record);
    StoredLayout layout = StoredLayout::Unknown;
    switch (stored.size()) {
        case kSetupDialogSize:
            std::memcpy(&record, stored.data(), sizeof record);
            layout = StoredLayout::Current;
            break;
        case kRelease10aSize:
            ConvertOlderLayout(stored, kRelease10aShift, kRelease10aVersion, true, record);
            layout = StoredLayout::Release10a;
            break;
        case kRelease10Size:
            ConvertOlderLayout(stored, kRelease10Shift, kRelease10Version, false, record);
            layout = StoredLayout::Release10;
            break;
        default:
            break;
    }
    // A current-layout copy may carry texts without terminators; this makes each text field end
    // within its array.
    TerminateTexts(record);
    return layout;
}

StoredSettings LoadConfiguration(Platform& platform, SetupDialog& record) {
    RegKey key = 0;
    if (!platform.registry.Open(RegRoot::LocalMachine, kKovaKey, RegAccess::QueryValue, key)) {
        return StoredSettings::None;
    }
    uint8_t buffer[kSetupDialogSize];
    uint32_t size = 0;
    const bool read = platform.registry.Query(key, "Config", RegType::Binary, buffer, size);
    platform.registry.Close(key);
    // A value larger than the buffer is not read, and its size is set.
    if (!read && size == 0) return StoredSettings::NoValue;
    SetupDialog stored;
    // The caller's record is replaced only when the value was read and its size matches a known
    // layout; a value larger than the buffer ends up here as NotLoaded.
    if (!read || ConvertStoredConfiguration(std::span(buffer, size), stored) == StoredLayout::Unknown) {
        return StoredSettings::NotLoaded;
    }
    record = stored;
    return StoredSettings::Loaded;
}

namespace {

bool WellFormedPath(const char* path, size_t length) {
    const bool drive = length >= 3 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' &&
                       path[2] == '\\';
    const bool share = length >= 3 && path[0] == '\\' && path[1] == '\\';
    if (!drive && !share) return false;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        // Control characters are tested first, so a zero byte never reaches strchr, which would
        // otherwise match the set's own terminator.
        if (c < 32 || std::strchr("<>\"|?*", c) != nullptr || (c == ':' && i != 1)) return false;
        const bool folderStart = i == 0 || path[i - 1] == '\\';
        // A folder named exactly .. is rejected, as in C:\a\..\b, while names such as a..b or ..x
        // pass.
        if (folderStart && c == '.' && path[i + 1] == '.' && (i + 2 == length || path[i + 2] == '\\')) return false;
    }
    return true;
}

}  // namespace

bool ReadDirectoryOfLargerRecord(Platform& platform, char (&directory)[kMaxPath]) {
    directory[0] = '\0';
    RegKey key = 0;
    if (!platform.registry.Open(RegRoot::LocalMachine, kKovaKey, RegAccess::QueryValue, key)) return false;
    // Four times the current size; a value larger than this fails the query, and the result is
    // false.
    uint8_t buffer[4 * kSetupDialogSize];
    uint32_t size = 0;
    const bool read = platform.registry.Query(key, "Config", RegType::Binary, buffer, size);
    platform.registry.Close(key);
    // Only a record longer than the current layout is used here, and its directory is read at the
    // current layout's offset.
    if (!read || size <= kSetupDialogSize) return false;
    const auto* field = reinterpret_cast<const char*>(buffer + offsetof(SetupDialog, installationDirectory));
    const size_t length = strnlen(field, sizeof SetupDialog::installationDirectory);
    // The length must leave room for the terminator in `directory`.
    if (length >= kMaxPath || !WellFormedPath(field, length)) return false;
    std::memcpy(directory, field, length);
    directory[length] = '\0';
    return true;
}

bool SaveConfiguration(Platform& platform, const SetupDialog& record, bool installed) {
    Registry& registry = platform.registry;
    RegKey key = 0;
    // An installed program opens the existing key; otherwise the key is created.
    const bool opened = installed ? registry.Open(RegRoot::LocalMachine, kKovaKey, RegAccess::AllAccess, key)
                                  : registry.Create(RegRoot::LocalMachine, kKovaKey, RegAccess::AllAccess, key);
    if (!opened) return false;
    // The first save starts an install: its record goes first, so that an install interrupted after
    // it is completed by the next start.
    const bool written =
        (installed || registry.SetDword(key, kUnfinishedValue, static_cast<uint32_t>(UnfinishedWork::Install))) &&
        registry.SetBinary(key, "Config", std::span(RecordBytes(record), sizeof record));
    registry.Close(key);
    // False when either write failed; when the marker cannot be written, the record is never
    // attempted.
    return written;
}
