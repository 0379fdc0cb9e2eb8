#pragma once
// Every registry key the setup writes, reads or removes.
//
// Windows compares key names without regard to letter case, so "Software\KOVA" and "software\kova"
// are one key. Each step keeps the spelling it has always used, which is what a registry trace of
// the setup shows and what its texts quote: the dialog's load and save, install and uninstall
// spell the key "Software\KOVA"; the upgrade that runs before the dialog spells it "software\kova"
// (its assertion text quotes that call), opens version 1.0's key as "software\KOVA\1.0" and deletes
// and restores it as "software\kova\1.0".

// Under HKEY_LOCAL_MACHINE: "Config", the stored record.
inline constexpr char kKovaKey[] = "Software\\KOVA";
inline constexpr char kKovaKeyInUpgrade[] = "software\\kova";
// Under HKEY_LOCAL_MACHINE: "Settings", where version 1.0 kept them.
inline constexpr char kRelease10Key[] = "software\\KOVA\\1.0";
inline constexpr char kRelease10KeyInRemoval[] = "software\\kova\\1.0";
// The uninstall removes it too, when an upgrade could not move its settings, as a subkey of KOVA's.
inline constexpr char kRelease10KeyInUninstall[] = "Software\\KOVA\\1.0";
// Under HKEY_LOCAL_MACHINE, in the program's own view: KOVA's entry in the list of installed programs.
inline constexpr char kUninstallEntryKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KOVA";

// Under the machine's classes, HKEY_LOCAL_MACHINE\Software\Classes (RegRoot::ClassesRoot), which
// HKEY_CLASSES_ROOT shows: the "Print" and "Print with Filter..." verbs of folders and drives, and
// KOVA's icon. Install writes the default value of each of these keys.
enum class ShellValue { Command, FilteredCommand, Icon };

struct ShellEntry {
    const char* key;
    ShellValue value;
};

inline constexpr ShellEntry kShellEntries[] = {
    {"Directory\\shell\\Print\\Command", ShellValue::Command},
    {"Drive\\shell\\Print\\Command", ShellValue::Command},
    {"Directory\\shell\\Print with Filter...\\Command", ShellValue::FilteredCommand},
    {"Drive\\shell\\Print with Filter...\\Command", ShellValue::FilteredCommand},
    {"KOVA\\DefaultIcon", ShellValue::Icon},
};

// KOVA's icon key and its parent, which the uninstall deletes when the icon names its KOVA.exe.
inline constexpr char kIconKey[] = "KOVA\\DefaultIcon";
inline constexpr char kIconParentKey[] = "KOVA";

// Uninstall deletes each verb whose command starts KOVA.exe of the installation directory (quoted as
// today, or unquoted as older setups wrote it), the command key before the verb key (a key with a
// subkey cannot be deleted), and a verb key left empty; another program's verb of the same name stays.
struct ShellVerb {
    const char* commandKey;
    const char* verbKey;
    ShellValue command;
};

inline constexpr ShellVerb kShellVerbsToRemove[] = {
    {"Directory\\shell\\print\\command", "Directory\\shell\\print", ShellValue::Command},
    {"Directory\\shell\\Print with Filter...\\command", "Directory\\shell\\Print with Filter...",
     ShellValue::FilteredCommand},
    {"Drive\\shell\\print\\command", "Drive\\shell\\print", ShellValue::Command},
    {"Drive\\shell\\Print with Filter...\\command", "Drive\\shell\\Print with Filter...", ShellValue::FilteredCommand},
};
