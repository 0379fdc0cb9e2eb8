#pragma once
// Who can change a file or folder, read from its owner and access list, and what a folder holds
// besides the setup's own files. "Others" are all but the system, the administrators, the
// installer service and the user the setup runs as.
#include <windows.h>

#include "platform/ports.h"

// True when others can change the open file or folder `object`: they own it, or its access lets
// them write into it, delete it or change its access or owner. Access that cannot be read counts
// as access that lets them.
bool OthersCanChange(HANDLE object);

enum class OtherEntries {
    None,        // nothing but the own files
    Safe,        // others that only the system, the administrators and the setup's user can change
    Changeable,  // one that others can change, or whose access cannot be read
    Unreadable,  // the folder could not be listed
};

// Looks through what the folder `folder` (a path the system resolved) holds besides the `own`
// files; names the first that others can change in `name`.
OtherEntries FindOtherEntries(const wchar_t* folder, const OwnFileNames& own, char (&name)[kMaxPath]);
