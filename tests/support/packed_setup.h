#pragma once
// A setup file as build mode lays it out: the smallest program image, then an archive holding the
// payload (header, entry records, bodies; no digests).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "setup_image.h"

struct PayloadFile {
    std::string name;
    std::vector<uint8_t> body;
    uint8_t destination = 0;  // 1: the system directory
};

inline std::vector<uint8_t> SetupFile(const std::string& marker, const std::vector<PayloadFile>& payload) {
    std::vector<uint8_t> file = MinimalSetupImage();
    std::array<uint8_t, kArchiveHeaderSize> header{};
    WriteArchiveHeader(header, marker, static_cast<uint32_t>(payload.size()));
    file.insert(file.end(), header.begin(), header.end());
    for (const PayloadFile& entry : payload) {
        std::array<uint8_t, kEntrySize> record{};
        WriteArchiveEntry(record, entry.destination, static_cast<uint32_t>(entry.body.size()), entry.name);
        file.insert(file.end(), record.begin(), record.end());
    }
    for (const PayloadFile& entry : payload) file.insert(file.end(), entry.body.begin(), entry.body.end());
    return file;
}
