#include "rc_strings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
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
    while (end < line.size() && !(line[end] == '"' && (end + 1 == line.size() || line[end + 1] != '"'))) {
        end += line[end] == '"' ? 2 : 1;
    }
    if (end == line.size()) return false;
    literal = line.substr(0, end);
    line.remove_prefix(end + 1);
    TakeWhile(line, IsSpace);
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

RcStrings::RcStrings() {
    const std::string rcPath = KOVA_STRINGS_RC;
    const std::string idsPath = KOVA_RESOURCE_IDS_H;
    std::map<std::string, int> ids;
    std::istringstream header(ReadFile(idsPath));
    std::string line;
    std::string name;
    std::string literal;
    for (int number = 0; std::getline(header, line);) {
        if (ParseDefine(line, name, number)) ids[name] = number;
    }
    std::istringstream script(ReadFile(rcPath));
    while (std::getline(script, line)) {
        if (!ParseEntry(line, name, literal)) continue;
        const auto id = ids.find(name);
        if (id == ids.end()) throw std::runtime_error("strings.rc names unknown id " + name);
        table_[id->second] = Unquote(literal);
    }
}

int RcStrings::Load(int id, char* buffer, int capacity) {
    const auto it = table_.find(id);
    if (capacity <= 0) return 0;
    if (it == table_.end()) {
        buffer[0] = '\0';
        return 0;
    }
    // LoadStringA copies at most capacity - 1 characters and always terminates.
    const int length = static_cast<int>(std::min<size_t>(it->second.size(), static_cast<size_t>(capacity - 1)));
    std::memcpy(buffer, it->second.data(), static_cast<size_t>(length));
    buffer[length] = '\0';
    return length;
}

const std::string& RcStrings::Text(int id) const {
    static const std::string none;
    const auto it = table_.find(id);
    return it == table_.end() ? none : it->second;
}
