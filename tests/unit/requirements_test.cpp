/*
 * Checks the setup dialog's two requirement probes against a fake registry, fake printers and fake
 * controls. CheckRegistryPrivilege writes registryPrivilege, which is 1 in these cases only when
 * the machine's Software key and the classes-root Folder key both exist and can be written.
 * CheckPrinters writes printerCount and fills the printer list. OfferCommands and RequirementsMet
 * then read both fields, so they must run after the probes.
 */
#include "dialog/requirements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "configuration/setup_dialog_record.h"
#include "dialog/installation_state.h"
#include "fake_controls.h"
#include "fake_desktop.h"
#include "fake_registry.h"
#include "resources/resource_ids.h"

namespace {

TEST(Requirements, RegistryPrivilegeNeedsSoftwareAndFolderWritable) {
    enum class Denied { None, Software, Folder, FolderMissing };
    struct Case {
        const char* name;
        Denied denied;
        uint8_t privilege;
    };
    const Case cases[] = {
        {"both writable", Denied::None, 1},
        {"Software read-only", Denied::Software, 0},
        {"Folder read-only", Denied::Folder, 0},
        {"Folder missing", Denied::FolderMissing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRegistry registry;
        registry.AddKey(RegRoot::LocalMachine, "Software");
        // The FolderMissing case never adds the key, so the probe has to treat an absent key the
        // same as one it cannot write.
        if (c.denied != Denied::FolderMissing) registry.AddKey(RegRoot::ClassesRoot, "Folder");
        if (c.denied == Denied::Software) registry.DenyWrite(RegRoot::LocalMachine, "Software");
        if (c.denied == Denied::Folder) registry.DenyWrite(RegRoot::ClassesRoot, "Folder");
        SetupDialog record{};
        // Starting from the opposite of the expected value shows the probe overwrites the field in
        // every case. Writable: 1 - 1 = 0, expected 1. Each denial: 1 - 0 = 1, expected 0.
        record.registryPrivilege = 1 - c.privilege;  // a loaded configuration's value is replaced
        // The dump taken before is compared with one taken after, and the open-handle count is
        // checked. Together they show the probe writes nothing and closes each key it opened, even
        // on a missing or write-protected key.
        const std::string before = registry.Dump();
        CheckRegistryPrivilege(registry, record);
        EXPECT_EQ(record.registryPrivilege, c.privilege);
        EXPECT_EQ(registry.Dump(), before);  // the check changes nothing
        EXPECT_EQ(registry.OpenHandles(), 0u);
    }
}

TEST(Requirements, PrintersFillTheListAndInstallNeedsBothRequirements) {
    struct Case {
        const char* name;
        std::vector<std::string> printers;
        bool enumerationFails;
        uint8_t privilege;
        int32_t count;
        std::vector<std::string> list;
        bool installEnabled;
    };
    // The list comes back sorted without regard to case: Zeta, alpha, Beta gives alpha, Beta,
    // Zeta. A failed enumeration gives a count of 0 and an empty list even though names were
    // supplied. Install is enabled only with at least one printer and the privilege.
    const Case cases[] = {
        {"printers and privilege", {"Zeta", "alpha", "Beta"}, false, 1, 3, {"alpha", "Beta", "Zeta"}, true},
        {"printers without privilege", {"Zeta"}, false, 0, 1, {"Zeta"}, false},
        {"no printer", {}, false, 1, 0, {}, false},
        {"failed enumeration", {"Zeta"}, true, 1, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeControls controls;
        FakePrinters printers;
        printers.names = c.printers;
        printers.fails = c.enumerationFails;
        SetupDialog record{};
        record.printerCount = 99;  // a loaded configuration's value is replaced
        record.registryPrivilege = c.privilege;
        // CheckPrinters runs first because OfferCommands decides what to enable from printerCount,
        // which is set here, together with registryPrivilege.
        CheckPrinters(printers, controls, record);
        OfferCommands(controls, Installation::New, record);
        EXPECT_EQ(record.printerCount, c.count);
        EXPECT_EQ(controls.Items(IDC_PRINTER_LIST), c.list);
        EXPECT_EQ(controls.Enabled(1), c.installEnabled);
        EXPECT_EQ(RequirementsMet(record), c.installEnabled);
    }
}

}  // namespace
