/*
 * Builds and checks a record that follows the archive bodies: a tag, a version, an entry count and
 * one SHA-256 digest per body, in entry order. WriteDigestRecord fills a span of exactly the
 * record's size from the hash of each body. LocateDigestRecord reads the record back from where
 * the bodies end, and CheckBodies hashes each body again and compares it with its slot.
 * CheckArchiveDigests reports which stage stopped and, through the entry it keeps, which body
 * failed. ArchiveDigestsMatch reduces the same checks to a yes or no.
 */
#include "archive/archive_digest.h"

#include <cstring>

#include "base/little_endian.h"

size_t DigestRecordSize(uint32_t count) { return kDigestHeaderSize + size_t{kSha256Size} * count; }

// No size is checked here, so the span must already hold the header; WriteDigestRecord checks the
// whole size first.
void WriteDigestRecordHeader(std::span<uint8_t> record, uint32_t count) {
    std::memcpy(record.data(), kDigestTag, kDigestTagSize);
    WriteU32(record.data() + kDigestTagSize, kDigestVersion);
    WriteU32(record.data() + kDigestTagSize + 4, count);
}

uint8_t* DigestRecordSlot(std::span<uint8_t> record, uint32_t index) {
    return record.data() + kDigestHeaderSize + size_t{kSha256Size} * index;
}

DigestRecordStatus LocateDigestRecord(SetupBytes& file, const SetupArchive& archive, DigestRecord& record) {
    record.start = ArchiveBodiesEnd(archive);
    // Room for the largest record a DigestRecord can hold; when less of the file remains, the read
    // shrinks to that.
    uint8_t bytes[kDigestHeaderSize + sizeof record.digests];
    const uint64_t left = file.Size() - record.start;
    const std::span<uint8_t> after(bytes, left < sizeof bytes ? static_cast<size_t>(left) : sizeof bytes);
    // A record that cannot be read cannot vouch for the bodies.
    if (!ReadExactly(file, record.start, after)) return DigestRecordStatus::Damaged;
    const size_t tagBytes = after.size() < kDigestTagSize ? after.size() : kDigestTagSize;
    // When fewer bytes than a tag remain, only those are compared, so a tag cut short by the end
    // of the file passes here and is reported Damaged below, not Absent; no bytes at all after the
    // bodies means Absent.
    if (tagBytes == 0 || std::memcmp(after.data(), kDigestTag, tagBytes) != 0) return DigestRecordStatus::Absent;
    if (after.size() < kDigestHeaderSize) return DigestRecordStatus::Damaged;
    record.version = ReadU32(after.data() + kDigestTagSize);
    if (record.version != kDigestVersion) return DigestRecordStatus::UnknownVersion;
    // The count is compared before it is used, so the size below cannot overflow.
    if (ReadU32(after.data() + kDigestTagSize + 4) != archive.count) return DigestRecordStatus::Damaged;
    // `after` never exceeds the header plus sizeof record.digests, so passing this check also
    // proves that the digests fit record.digests for the copy below.
    if (after.size() < DigestRecordSize(archive.count)) return DigestRecordStatus::Damaged;
    std::memcpy(record.digests, after.data() + kDigestHeaderSize, size_t{kSha256Size} * archive.count);
    record.end = record.start + DigestRecordSize(archive.count);
    return DigestRecordStatus::Present;
}

namespace {

// The SHA-256 of one body, read a window at a time.
bool HashBody(Hashing& hashing, SetupBytes& file, const ArchiveEntry& entry, Sha256Digest& digest) {
    if (!hashing.Begin()) return false;
    for (uint64_t done = 0; done < entry.size;) {
        // Read may return fewer bytes than asked, such as one window, so the loop advances by what
        // it got; an empty piece ends the hash as a failure.
        const std::span<const uint8_t> piece = file.Read(entry.bodyOffset + done, entry.size - done);
        if (piece.empty() || !hashing.Add(piece)) return false;
        done += piece.size();
    }
    return hashing.Finish(digest);
}

}  // namespace

bool WriteDigestRecord(Hashing& hashing, SetupBytes& file, const SetupArchive& archive, std::span<uint8_t> record) {
    // With an exact size, every slot written below lies inside the span.
    if (record.size() != DigestRecordSize(archive.count)) return false;
    WriteDigestRecordHeader(record, archive.count);
    for (ArchiveEntry entry; NextArchiveEntry(archive, entry);) {
        Sha256Digest digest;
        if (!HashBody(hashing, file, entry, digest)) return false;
        // entry.next - 1 is the zero-based index of the entry just returned, which selects its
        // slot.
        std::memcpy(DigestRecordSlot(record, entry.next - 1), digest.data(), digest.size());
    }
    return true;
}

BodyCheck CheckBodies(Hashing& hashing, SetupBytes& file, const SetupArchive& archive, const DigestRecord& record,
                      ArchiveEntry& entry) {
    // The caller's entry is advanced in place, so after Mismatch or HashFailed it names the body
    // that failed; with no entries the result is Match.
    while (NextArchiveEntry(archive, entry)) {
        Sha256Digest digest;
        if (!HashBody(hashing, file, entry, digest)) return BodyCheck::HashFailed;
        if (std::memcmp(digest.data(), record.digests + size_t{kSha256Size} * (entry.next - 1), digest.size()) != 0) {
            return BodyCheck::Mismatch;
        }
    }
    return BodyCheck::Match;
}

DigestCheckResult CheckArchiveDigests(Hashing& hashing, SetupBytes& file, const SetupArchive& archive) {
    DigestCheckResult result;
    switch (LocateDigestRecord(file, archive, result.record)) {
        case DigestRecordStatus::Absent: return result;
        case DigestRecordStatus::UnknownVersion: result.status = DigestCheck::UnknownVersion; return result;
        case DigestRecordStatus::Damaged: result.status = DigestCheck::DamagedRecord; return result;
        case DigestRecordStatus::Present: break;
    }
    switch (CheckBodies(hashing, file, archive, result.record, result.entry)) {
        case BodyCheck::Match: result.status = DigestCheck::Verified; break;
        case BodyCheck::Mismatch: result.status = DigestCheck::Mismatch; break;
        case BodyCheck::HashFailed: result.status = DigestCheck::HashFailed; break;
    }
    return result;
}

bool ArchiveDigestsMatch(Platform& platform, SetupBytes& own, const SetupArchive& archive) {
    DigestRecord record;
    const DigestRecordStatus status = LocateDigestRecord(own, archive, record);
    // A missing record, or one of an unknown version, is accepted; only a damaged record fails
    // here.
    if (status != DigestRecordStatus::Present) return status != DigestRecordStatus::Damaged;
    ArchiveEntry entry;
    // Without a hashing port, a record that is present cannot be checked, so the answer is false.
    return platform.hashing != nullptr &&
           CheckBodies(*platform.hashing, own, archive, record, entry) == BodyCheck::Match;
}
