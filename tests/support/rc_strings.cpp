/*
 * Serves the dialog's string resources to tests from the resource script and id header the build
 * names. Load copies into a caller's buffer the way the Windows string loader does, and Text gives
 * direct read access for comparisons.
 */
#include "rc_strings.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "string_table.h"

RcStrings::RcStrings() {
    // Each entry is moved out of the temporary table. A repeated id overwrites the earlier text.
    for (StringTableEntry& entry : ReadStringTable(KOVA_STRINGS_RC, KOVA_RESOURCE_IDS_H)) {
        table_[entry.id] = std::move(entry.text);
    }
}

int RcStrings::Load(int id, char* buffer, int capacity) {
    const auto it = table_.find(id);
    // A capacity of zero or less returns 0 before the buffer is touched.
    if (capacity <= 0) return 0;
    // An unknown id yields an empty string and 0, the same result as an id whose text is empty.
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
    // Unknown ids share one static empty string, so the returned reference never dangles.
    static const std::string none;
    const auto it = table_.find(id);
    return it == table_.end() ? none : it->second;
}
