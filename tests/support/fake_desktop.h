#pragma once
// In-memory printers, fonts, program starts, quit requests and Programs folder.
#include <algorithm>
#include <string>
#include <vector>

#include "fake_controls.h"
#include "platform/desktop.h"

class FakePrinters final : public Printers {
public:
    // On failure the sink gets nothing and the count is zero. Otherwise each name goes to the sink
    // in vector order and the count comes back, so two names return 2.
    int EnumerateLocal(NameSink& sink) override {
        if (fails) return 0;
        for (const std::string& name : names) sink.Add(name.c_str());
        return static_cast<int>(names.size());
    }
    std::vector<std::string> names;
    bool fails = false;
};

// Adds its faces to the list as the font enumeration does with the TrueType faces it finds.
class FakeFontFaces final : public FontFaces {
public:
    explicit FakeFontFaces(Controls& controls) : controls_(controls) {}
    // Each face is added to the list listId through the Controls given at construction, so that
    // object must outlive this one.
    void AddTrueTypeFaces(int listId) override {
        for (const std::string& face : faces) controls_.AddString(listId, face.c_str());
    }
    std::vector<std::string> faces;

private:
    Controls& controls_;
};

class FakeLauncher final : public ProgramLauncher {
public:
    // Always succeeds. The command line is copied into started so a test can check what would have
    // run.
    bool Start(const char* commandLine) override {
        started.push_back(commandLine);
        return true;
    }
    std::vector<std::string> started;
};

class FakeQuit final : public QuitRequest {
public:
    void Post(int exitCode) override { posted.push_back(exitCode); }
    std::vector<int> posted;
};

class FakeProgramsFolder final : public ProgramsFolder {
public:
    // When the folder is available, at most kMaxPath - 1 characters of it are copied and the
    // string is terminated right after them, so a longer folder is cut short instead of
    // overrunning path.
    bool Path(char (&path)[kMaxPath]) override {
        if (!available) {
            std::fill(path, path + kMaxPath, 'X');  // the platform leaves no promise about the buffer
            return false;
        }
        path[folder.copy(path, kMaxPath - 1)] = '\0';
        return true;
    }
    std::string folder = "C:\\Documents and Settings\\user\\Start Menu\\Programs";
    bool available = true;
};

class FakeShellFolders final : public ShellFolders {
public:
    void Enumerate(NameSink& sink) override {
        for (const std::string& folder : folders) sink.Add(folder.c_str());
    }
    std::vector<std::string> folders = {"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs",
                                        "C:\\users\\Public\\Desktop", "C:\\users\\kim", "C:\\WINDOWS",
                                        "C:\\WINDOWS\\system32"};
};
