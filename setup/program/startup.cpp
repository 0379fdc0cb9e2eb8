/*
 * CommandTail skips the program's name, quoted or bare, and the blanks after it. IsBuildCommand
 * then compares what is left with "build", ignoring letter case.
 */
#include "program/startup.h"

#include "base/letter_case.h"

bool IsBuildCommand(const char* tail) {
    if (tail == nullptr) return false;
    const char* word = "build";
    for (; *word != '\0'; ++word, ++tail) {
        if (LowerLetter(*tail) != *word) return false;
    }
    // Fails for "builds" or "build x", where characters remain after the word.
    return *tail == '\0';
}

const char* CommandTail(const char* commandLine) {
    if (commandLine == nullptr) return "";
    const char* at = commandLine;
    if (*at == '"') {
        ++at;
        while (*at != '\0' && *at != '"') ++at;
        // An unclosed quote leaves `at` on the terminator, so the tail is empty.
        if (*at == '"') ++at;
    } else {
        while (*at != '\0' && *at != ' ' && *at != '\t') ++at;
    }
    while (*at == ' ' || *at == '\t') ++at;
    return at;
}
