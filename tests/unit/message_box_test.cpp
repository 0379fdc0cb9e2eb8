#include "text/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_platform.h"
#include "resources/resource_ids.h"

namespace {

// A string of the string table is the format: the box shows it filled in, with the caller's
// caption and style, and the setup gets the person's answer back.
TEST(MessageBox, StringTableTextIsFilledInAndTheAnswerReturned) {
    FakePlatform fake;
    fake.messages.answers = {kAnswerNo};
    EXPECT_EQ(ShowStringMessage(fake.platform, IDS_UNFINISHED, "KOVA Installer", kWarningBox, "installation"),
              kAnswerNo);
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text,
              "The last installation of KOVA on this computer did not finish. SETUP will now complete it.");
    EXPECT_EQ(fake.messages.shown[0].caption, "KOVA Installer");
    EXPECT_EQ(fake.messages.shown[0].style, kWarningBox);
}

// A text longer than the box's buffer (a long list of files) is cut to the buffer, never written
// past it.
TEST(MessageBox, TextLongerThanTheBufferIsCut) {
    FakePlatform fake;
    const std::string files(kMessageCapacity * 2, 'f');
    ShowMessage(fake.messages, "Uninstall", kErrorBox, "Not deleted: %s", files.c_str());
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, "Not deleted: " + files.substr(0, kMessageCapacity - 1 - 13));
}

}  // namespace
