// string-table: prints one text of the program's string table, as the program shows it, for the
// scripts and tests/image/check.
//   string-table STRINGS_RC RESOURCE_IDS_H NAME [ARGUMENT]
// ARGUMENT takes the place of every %s in the text. Exit status 1 when NAME has no text.
#include <cstdio>
#include <exception>
#include <string>

#include "string_table.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fputs("usage: string-table STRINGS_RC RESOURCE_IDS_H NAME [ARGUMENT]\n", stderr);
        return 2;
    }
    try {
        for (const StringTableEntry& entry : ReadStringTable(argv[1], argv[2])) {
            if (entry.name != argv[3]) continue;
            std::string text = entry.text;
            if (argc == 5) {
                const std::string argument = argv[4];
                for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + argument.size())) {
                    text.replace(at, 2, argument);
                }
            }
            std::printf("%s\n", text.c_str());
            return 0;
        }
        std::fprintf(stderr, "string-table: %s has no text named %s\n", argv[1], argv[3]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "string-table: %s\n", error.what());
    }
    return 1;
}
