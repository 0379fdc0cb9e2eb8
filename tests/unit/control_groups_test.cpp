#include "dialog/control_groups.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "resources/resource_ids.h"

namespace {

// The controls of the setup dialog's template in setup.rc that it creates hidden, by id: the page
// controls, which only the page groups show.
std::set<int> ControlsCreatedHidden() {
    std::map<std::string, int> ids;
    std::ifstream header(KOVA_RESOURCE_IDS_H);
    for (std::string line; std::getline(header, line);) {
        std::istringstream words(line);
        std::string define, name;
        int value = 0;
        if (words >> define >> name >> value && define == "#define") ids[name] = value;
    }
    std::ifstream script(std::string(KOVA_SOURCE_DIR) + "/setup/resources/setup.rc");
    std::string text((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
    const size_t begin = text.find("BEGIN", text.find("IDD_SETUP DIALOGEX"));
    const size_t end = text.find("\nEND", begin);
    std::set<int> hidden;
    // A control is CONTROL "text", NAME, "class", styles, x, y, width, height: its styles end at the
    // next CONTROL or at END.
    for (size_t at = text.find("CONTROL", begin); at < end;) {
        const size_t next = std::min(text.find("CONTROL", at + 1), end);
        const std::string control = text.substr(at, next - at);
        const size_t nameStart = control.find(", ") + 2;
        const std::string name = control.substr(nameStart, control.find(',', nameStart) - nameStart);
        EXPECT_TRUE(ids.count(name)) << name;
        if (control.find("NOT WS_VISIBLE") != std::string::npos) hidden.insert(ids[name]);
        at = next;
    }
    return hidden;
}

const std::set<int> kCategoryButtons = {IDC_CATEGORY_PRINTER_FONT, IDC_CATEGORY_SORTING, IDC_CATEGORY_FILE_DISPLAY,
                                        IDC_CATEGORY_BACKDROP, IDC_CATEGORY_FOLDER_DISPLAY};

// What the table shows as a person meets the pages: every hidden control of the dialog on a page of
// its own, so none is never seen and none shows on two pages; the category buttons on every
// Defaults category; nothing on Welcome and Requirements.
TEST(ControlGroupTable, EveryHiddenControlOfTheDialogShowsOnOnePage) {
    std::map<int, int> groupsHolding;
    for (int row = 0; row < kTabPageCount; ++row) {
        for (int column = 0; column < kDefaultsCategoryCount; ++column) {
            const ControlGroup& group = kControlGroupTable[row][column];
            std::set<int> ids;
            for (size_t i = 0; i < group.size(); ++i) ids.insert(group[i]);
            EXPECT_EQ(ids.size(), group.size()) << "a control twice in group " << row << "," << column;
            for (int id : ids) ++groupsHolding[id];
            if (row == kTabDefaults) {
                for (int button : kCategoryButtons) EXPECT_TRUE(ids.count(button)) << button << " in " << column;
            } else if (row != kTabInstallation || column > 0) {
                EXPECT_TRUE(ids.empty()) << "page " << row << " category " << column;
            }
        }
    }
    std::set<int> hidden = ControlsCreatedHidden();
    // Uninstall shows for an installed KOVA and the spinner for a long page text, on any page.
    hidden.erase(IDC_UNINSTALL);
    hidden.erase(IDC_PAGE_SPINNER);
    std::set<int> grouped;
    for (const auto& [id, count] : groupsHolding) {
        grouped.insert(id);
        EXPECT_EQ(count, kCategoryButtons.count(id) ? kDefaultsCategoryCount : 1) << "control " << id;
    }
    EXPECT_EQ(grouped, hidden);
}

}  // namespace
