#pragma once
// What screen readers are told of the setup dialog. Windows asks each control for its accessible
// object (WM_GETOBJECT) and otherwise makes the system's own, which names a list or an edit after
// whatever static precedes it in the template and knows nothing of what the dialog paints. The
// controls that need more answer with the system's own object wrapped: the names a person sees
// beside them, the selected page's text and the tabs' states in words; everything else is the
// system object's answer.
#include <windows.h>

#include "configuration/setup_dialog_record.h"
#include "platform/ports.h"

// What the answers are made from, owned by the dialog for its lifetime.
struct AccessibleDialog {
    const SetupDialog* record = nullptr;
    Strings* strings = nullptr;
    bool installed = false;  // the pages speak of an existing installation
};

// Hooks the controls of `dialog` that answer for themselves. The libraries this needs are loaded
// only when a screen reader first asks.
void StartAccessibility(HWND dialog, const AccessibleDialog& sources);

// From now on the controls leave every question to the system's objects.
void StopAccessibility();

// Tells screen readers that the tab strip's name (the page) and description (its text) changed.
void AnnouncePageChange(HWND dialog);
