#pragma once
// The program's string table as its resource script holds it: strings.rc, whose entries name their
// ids as resource_ids.h defines them. The one reader of it outside the resource compiler: the unit
// tests' Strings, the string-table tool and, through that tool, the scripts.
#include <string>
#include <vector>

struct StringTableEntry {
    std::string name;  // IDS_...
    int id;
    std::string text;  // as the program loads it: "" made one quote, \n a line break
};

// The entries of `stringsRc` in their order. Throws std::runtime_error for a file it cannot read or
// an entry whose name `resourceIds` does not define.
std::vector<StringTableEntry> ReadStringTable(const std::string& stringsRc, const std::string& resourceIds);
