#include "operations/install_command.h"

#include "configuration/configuration.h"
#include "configuration/registry_keys.h"
#include "operations/install.h"

bool StoreSettingsAndInstall(Platform& platform, const SetupDialog& record, Installation installation) {
    if (installation == Installation::Unreadable) return false;
    const bool keyExists = KeyExists(installation);
    if (!SaveConfiguration(platform, record, keyExists)) {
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
