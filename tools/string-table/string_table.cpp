/*
 * Reads a resource script's string table and the header that numbers its names, and pairs each
 * entry with its id. ReadStringTable first collects every #define from the header into a map, then
 * walks the script line by line. It keeps the lines ParseEntry accepts and unquotes their
 * literals. Lines that do not parse are skipped, but an entry whose name the header lacks throws.
 * Parsing works on string_views that TakeWhile cuts from the front.
 */
#include "string_table.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // These runtime_errors, like the one for an unknown id, are caught and printed by main.
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Takes the leading run of characters `keep` accepts off `text` and returns it.
template <typename Keep>
std::string_view TakeWhile(std::string_view& text, Keep keep) {
    size_t length = 0;
    while (length < text.size() && keep(text[length])) ++length;
    const std::string_view taken = text.substr(0, length);
    text.remove_prefix(length);
    return taken;
}

// "#define NAME NUMBER" anywhere in the line: the name and its number.
bool ParseDefine(std::string_view line, std::string& name, int& number) {
    const size_t at = line.find("#define");
    if (at == std::string_view::npos) return false;
    line.remove_prefix(at + std::strlen("#define"));
    // Whitespace must follow #define, so "#defineX" is not taken. The value must be decimal digits
    // straight after further whitespace, so hex or parenthesised values are skipped, and anything
    // after the digits is ignored. std::stoi throws out_of_range for a number too large for int.
    if (TakeWhile(line, IsSpace).empty()) return false;
    name = TakeWhile(line, IsWordCharacter);
    if (name.empty() || TakeWhile(line, IsSpace).empty()) return false;
    const std::string_view digits = TakeWhile(line, [](char c) { return c >= '0' && c <= '9'; });
    if (digits.empty()) return false;
    number = std::stoi(std::string(digits));
    return true;
}

// A string-table line, NAME "TEXT" with nothing after the literal: the name and the literal's
// characters as written. In the literal, "" stands for one double quote.
bool ParseEntry(std::string_view line, std::string& name, std::string& literal) {
    TakeWhile(line, IsSpace);
    name = TakeWhile(line, IsWordCharacter);
    if (name.empty() || TakeWhile(line, IsSpace).empty() || line.empty() || line[0] != '"') return false;
    line.remove_prefix(1);
    size_t end = 0;
    // A quote followed by another quote is an escaped pair and is skipped as two; the first lone
    // quote ends the literal. Example: `A "say ""hi"""` gives the literal `say ""hi""`.
    while (end < line.size() && !(line[end] == '"' && (end + 1 == line.size() || line[end + 1] != '"'))) {
        end += line[end] == '"' ? 2 : 1;
    }
    // A line with no closing quote is not an entry.
    if (end == line.size()) return false;
    literal = line.substr(0, end);
    line.remove_prefix(end + 1);
    TakeWhile(line, IsSpace);
    // Anything after the closing quote, such as a trailing comment, makes the line no entry.
    return line.empty();
}

// Resource-script string literal: "" is one double quote, \n a line break, \\ a backslash.
std::string Unquote(const std::string& literal) {
    std::string out;
    for (size_t i = 0; i < literal.size(); ++i) {
        const char c = literal[i];
        if (c == '"' && i + 1 < literal.size() && literal[i + 1] == '"') {
            out += '"';
            ++i;
        } else if (c == '\\' && i + 1 < literal.size()) {
            const char next = literal[++i];
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::vector<StringTableEntry> ReadStringTable(const std::string& stringsRc, const std::string& resourceIds) {
    std::map<std::string, int> ids;
    std::istringstream header(ReadFile(resourceIds));
    std::string line;
    std::string name;
    std::string literal;
    // A name defined twice keeps its later number.
    for (int number = 0; std::getline(header, line);) {
        if (ParseDefine(line, name, number)) ids[name] = number;
    }
    std::vector<StringTableEntry> entries;
    std::istringstream script(ReadFile(stringsRc));
    while (std::getline(script, line)) {
        if (!ParseEntry(line, name, literal)) continue;
        const auto id = ids.find(name);
        if (id == ids.end()) throw std::runtime_error(stringsRc + " names unknown id " + name);
        // Entries stay in script order and duplicate names are kept, so main prints the first
        // match.
        entries.push_back({name, id->second, Unquote(literal)});
    }
    return entries;
}
