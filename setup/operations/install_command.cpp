/*
 * Runs the dialog's Install or Update. It refuses when UpdateAllowed says no, then stores the
 * dialog's record, and only once that store succeeds does it copy the files, when the installation
 * chooses a directory. A store that fails is undone before it is reported.
 */
#include "operations/install_command.h"

#include "configuration/configuration.h"
#include "configuration/registry_keys.h"
#include "configuration/unfinished_work.h"
#include "operations/install.h"

bool StoreSettingsAndInstall(Platform& platform, const SetupDialog& record, Installation installation) {
    if (!UpdateAllowed(installation)) return false;
    // This is read before SaveConfiguration, which can create the key, and it decides whether a
    // failure clears the recorded work or deletes the whole key.
    const bool keyExists = KeyExists(installation);
    // An install into an existing key (settings that name no directory) is recorded as any install
    // is, before the settings that name its directory.
    if (keyExists && ChoosesDirectory(installation)) RecordWork(platform.registry, UnfinishedWork::Install);
    if (!SaveConfiguration(platform, record, keyExists)) {
        if (keyExists) RecordWork(platform.registry, UnfinishedWork::None);
        if (!keyExists) platform.registry.DeleteKey(RegRoot::LocalMachine, kKovaKey);
        ShowInstallError(
            platform.messages,
            "Error: the settings could not be saved in the registry (HKEY_LOCAL_MACHINE\\Software\\KOVA, value "
            "\"Config\"). Setup needs the right to change this key. KOVA NOT %s!",
            ChoosesDirectory(installation) ? "installed" : "updated");
        return false;
    }
    if (ChoosesDirectory(installation)) InstallFiles(platform, record.installationDirectory, InstallMode::Install);
    return true;
}
