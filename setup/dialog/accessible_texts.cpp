#include "dialog/accessible_texts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "dialog/control_groups.h"
#include "dialog/requirements.h"
#include "render/mini_rtf.h"
#include "resources/resource_ids.h"

namespace {

constexpr std::array<ControlName, kControlNameCount> kControlNames = {{
    {IDC_PRINTER_LIST, IDC_USE_THIS_PRINTER},
    {IDC_FONT_LIST, IDC_USE_THIS_FONT},
    {IDC_FONT_SIZE, IDC_FONT_SIZE_LABEL},
    {IDC_FILE_SORT_KEY, IDC_SORT_FILES},
    {IDC_FOLDER_SORT_KEY, IDC_SORT_FOLDERS},
    {IDC_FILE_DISPLAY_COLUMN, IDC_FILE_DISPLAY_ENHANCED},
    {IDC_FOLDER_DISPLAY_COLUMN, IDC_FOLDER_DISPLAY_ENHANCED},
    {IDC_FILE_SIZE_UNIT, IDC_FILE_SIZE_UNIT_LABEL},
    {IDC_FOLDER_SIZE_UNIT, IDC_FOLDER_SIZE_UNIT_LABEL},
    {IDC_PRINT_BACKDROP, IDC_PRINT_BACKDROP_LABEL, 0, true},
    {IDC_INSTALLATION_DIRECTORY, 0, IDS_INSTALLATION_DIRECTORY_NAME},
    {IDC_PAGE_SPINNER, 0, IDS_TEXT_PAGE_NAME},
    {IDC_PROGRAM_ICON, 0, IDS_PROGRAM_NAME},
}};

// Takes the words the page layout draws, in their order, and breaks the line where the layout
// moves down. Every character is one unit wide and every line one unit high, in a box too wide to
// wrap and too high to turn the page: the lines are those the text asks for, whatever the screen.
class PlainTextDevice final : public TextDevice {
public:
    explicit PlainTextDevice(std::span<char> plain) : plain_(plain) {}

    void SelectFont(TextFont) override {}
    void SetTextColor(TextColor) override {}
    TextColor PlainColor() override { return 0; }
    TextExtent Measure(std::string_view text) override { return {static_cast<int32_t>(text.size()), 1}; }
    void Output(int32_t x, int32_t y, std::string_view text) override { Write(x, y, text); }
    TextRect CentredLineExtent(std::string_view text, TextRect rect) override {
        return {rect.left, rect.top, rect.left + static_cast<int32_t>(text.size()), rect.top + 1};
    }
    void DrawCentredLine(std::string_view text, TextRect rect) override { Write(rect.left, rect.top, text); }

    size_t Finish() {
        plain_[length_] = '\0';
        return length_;
    }

private:
    // A move down of more than one line is one empty line; a return to the line's start without a
    // move down (which paints over the line) is a break too.
    void Write(int32_t x, int32_t y, std::string_view text) {
        if (length_ > 0) {
            const int32_t down = std::clamp(y - y_, 0, 2);
            Put(std::string_view("\n\n", down == 0 && x < x_ ? 1 : down));
        }
        Put(text);
        x_ = x + static_cast<int32_t>(text.size());
        y_ = y;
    }
    void Put(std::string_view text) {
        const size_t count = std::min(text.size(), plain_.size() - 1 - length_);
        std::memcpy(plain_.data() + length_, text.data(), count);
        length_ += count;
    }

    std::span<char> plain_;
    size_t length_ = 0;
    int32_t x_ = 0;
    int32_t y_ = 0;
};

// The painter has reported a malformed text already; its plain text ends where the layout stopped.
class SilentMessages final : public Messages {
public:
    int Show(const char*, const char*, uint32_t) override { return kAnswerOk; }
};

}  // namespace

PageState StateOfPage(const SetupDialog& record, int page) {
    switch (page) {
        case kTabRequirements:
            return RequirementsMet(record) ? PageState::Ready : PageState::CannotProceed;
        case kTabDefaults:
            return record.defaultsReviewed ? PageState::Ready : PageState::NeedsReview;
        case kTabInstallation:
            return record.installationReviewed ? PageState::Ready : PageState::NeedsReview;
        default:
            return PageState::None;
    }
}

int PageStateString(PageState state) {
    switch (state) {
        case PageState::NeedsReview:
            return IDS_NEEDS_REVIEW;
        case PageState::CannotProceed:
            return IDS_CANNOT_PROCEED;
        case PageState::Ready:
            return IDS_READY;
        default:
            return 0;
    }
}

// Under high contrast the colours are the person's, so a mark tells the state: '!' cannot proceed,
// '?' needs review, none for ready.
TabLabelLook LookOfTabLabel(PageState state, bool highContrast) {
    switch (state) {
        case PageState::CannotProceed:
            return highContrast ? TabLabelLook{LabelInk::System, '!'} : TabLabelLook{LabelInk::Red};
        case PageState::NeedsReview:
            return highContrast ? TabLabelLook{LabelInk::System, '?'} : TabLabelLook{LabelInk::Yellow};
        case PageState::Ready:
            return {highContrast ? LabelInk::System : LabelInk::Green};
        default:
            return {highContrast ? LabelInk::System : LabelInk::Strip};
    }
}

size_t PlainPageText(std::string_view miniRtf, std::span<char> plain) {
    if (plain.empty()) return 0;
    PlainTextDevice device(plain);
    SilentMessages silent;
    constexpr int32_t kEndless = std::numeric_limits<int32_t>::max() / 2;
    RenderMiniRtf(device, {0, 0, kEndless, kEndless}, miniRtf, 1, false, silent);
    return device.Finish();
}

const ControlName* FindControlName(int control) {
    const auto found = std::find_if(kControlNames.begin(), kControlNames.end(),
                                    [control](const ControlName& name) { return name.control == control; });
    return found == kControlNames.end() ? nullptr : &*found;
}

std::span<const ControlName> ControlNames() { return kControlNames; }
