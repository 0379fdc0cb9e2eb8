#include "configuration/installation.h"

Installation FindInstallation(StoredSettings stored, const SetupDialog& record) {
    switch (stored) {
        case StoredSettings::None:
            return Installation::New;
        case StoredSettings::NotLoaded:
            return Installation::Unreadable;
        case StoredSettings::NoValue:
        case StoredSettings::Loaded:
            break;
    }
    return record.installationDirectory[0] == '\0' ? Installation::WithoutDirectory : Installation::Installed;
}
