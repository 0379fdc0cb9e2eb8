/*
 * Checks OpenSslHashing's SHA-256 against the standard digests for empty input and "abc". The
 * input is fed whole and in pieces, including an empty piece. One object serves every case, so
 * each Begin must discard the previous digest.
 */
#include "platform/hashing_posix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Hex(const Sha256Digest& digest) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Each byte becomes two lowercase hex digits, high nibble first: 0xba gives "ba".
    for (uint8_t byte : digest) hex += {kDigits[byte >> 4], kDigits[byte & 15]};
    return hex;
}

// The build machine's SHA-256 gives the standard digests, also when the bytes come in pieces, and
// starts afresh at each Begin.
TEST(HashingPosix, DigestsMatchTheStandardOnesWhateverThePieces) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {{"abc"}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {{"a", "", "bc"}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    OpenSslHashing hashing;
    for (const auto& [pieces, expected] : cases) {
        ASSERT_TRUE(hashing.Begin());
        for (const std::string& piece : pieces)
            ASSERT_TRUE(hashing.Add({reinterpret_cast<const uint8_t*>(piece.data()), piece.size()}));
        Sha256Digest digest{};
        ASSERT_TRUE(hashing.Finish(digest));
        EXPECT_EQ(Hex(digest), expected);
    }
}

}  // namespace
