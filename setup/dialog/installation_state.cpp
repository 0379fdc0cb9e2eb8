/*
 * Turns the installation state found at start-up into the note the pages show and the commands the
 * dialog offers. OfferCommands reads the requirement results from the record, so it gives a true
 * answer only after both requirement checks have filled it.
 */
#include "dialog/installation_state.h"

#include "dialog/requirements.h"
#include "resources/resource_ids.h"

InstalledNote PageNote(Installation installation) {
    switch (installation) {
        case Installation::Unreadable:
            return InstalledNote::Unreadable;
        case Installation::Unfinished:
            return InstalledNote::UnfinishedWork;
        case Installation::NewerSetupsWork:
            return InstalledNote::NewerSetupsWork;
        // Any state not listed, including the plain installed one, reads as installed to a
        // directory.
        default:
            return InstalledNote::InstalledTo;
    }
}

void OfferCommands(Controls& controls, Installation installation, const SetupDialog& record) {
    const bool chooses = ChoosesDirectory(installation);
    controls.SetText(IDC_INSTALL, chooses ? "Install" : "Update");
    controls.Enable(IDC_INSTALL, RequirementsMet(record) && UpdateAllowed(installation));
    controls.Show(IDC_UNINSTALL, KeyExists(installation));
    controls.Enable(IDC_INSTALLATION_DIRECTORY, chooses);
    controls.Enable(IDC_CHANGE_DIRECTORY, chooses);
}
