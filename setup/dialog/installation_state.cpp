#include "dialog/installation_state.h"

#include "dialog/requirements.h"
#include "resources/resource_ids.h"

void OfferCommands(Controls& controls, Installation installation, const SetupDialog& record) {
    const bool chooses = ChoosesDirectory(installation);
    controls.SetText(IDC_INSTALL, chooses ? "Install" : "Update");
    controls.Enable(IDC_INSTALL, RequirementsMet(record) && installation != Installation::Unreadable);
    controls.Show(IDC_UNINSTALL, KeyExists(installation));
    controls.Enable(IDC_INSTALLATION_DIRECTORY, chooses);
    controls.Enable(IDC_CHANGE_DIRECTORY, chooses);
}
