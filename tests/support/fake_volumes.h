#pragma once
// Drives and shares by their roots, with every root asked about recorded, and a few files on them.
#include <set>
#include <string>
#include <vector>

#include "platform/volumes.h"

class FakeVolumes final : public Volumes {
public:
    bool RootExists(const char* root) override {
        asked.push_back(root);
        return roots.count(root) != 0;
    }
    bool IsFile(const char* path) override { return files.count(path) != 0; }
    std::set<std::string> roots = {"C:\\", "d:\\", "\\\\fileserver\\tools\\"};
    std::set<std::string> files = {"C:\\report.txt", "d:\\Tools\\notes"};
    std::vector<std::string> asked;
};
