#pragma once
// Small ports to the rest of the machine: the local printers, the installed fonts, starting a
// program, ending the program, and the shell's Programs folder. Like the ports of ports.h, none is
// destroyed through its interface.
#include "platform/ports.h"

// Receives names one at a time.
class NameSink {
public:
    virtual void Add(const char* name) = 0;

protected:
    ~NameSink() = default;
};

class Printers {
public:
    // Hands the name of every local printer to `names` and returns how many printers there are. A
    // failed enumeration counts as no printers: 0, and no names.
    virtual int EnumerateLocal(NameSink& names) = 0;

protected:
    ~Printers() = default;
};

class FontFaces {
public:
    // Adds the face name of every installed TrueType font to the dialog's list `listId`.
    virtual void AddTrueTypeFaces(int listId) = 0;

protected:
    ~FontFaces() = default;
};

class ProgramLauncher {
public:
    // Starts a program from a command line, its window shown; false when it could not be started.
    virtual bool Start(const char* commandLine) = 0;

protected:
    ~ProgramLauncher() = default;
};

class QuitRequest {
public:
    // Asks the message loop to end the program with `exitCode`; returns at once.
    virtual void Post(int exitCode) = 0;

protected:
    ~QuitRequest() = default;
};

class ProgramsFolder {
public:
    // The Start-menu Programs folder common to all users: every user can read it and only
    // administrators can change it, as fits a program whose shell verbs serve every user of the
    // machine. False, with `path` empty, when the shell has none.
    virtual bool Path(char (&path)[kMaxPath]) = 0;

protected:
    ~ProgramsFolder() = default;
};

class ShellFolders {
public:
    // Adds the path of each folder of the shell's own that holds other programs' or the user's files:
    // the Programs folders, Start menus and desktops (the user's and all users'), the profile and
    // its documents and application data, the program-files folders, and the Windows and system
    // folders. A folder the shell cannot name is left out.
    virtual void Enumerate(NameSink& folders) = 0;

protected:
    ~ShellFolders() = default;
};
