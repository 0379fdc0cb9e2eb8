#pragma once
// Letter case as Windows ignores it in file and folder names, for the ASCII letters.
#include <cstddef>

constexpr char LowerLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when the first `length` characters of `a` and `b` differ at most in letter case.
constexpr bool SameTextIgnoringCase(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (LowerLetter(a[i]) != LowerLetter(b[i])) return false;
    }
    return true;
}
