#pragma once
// What the dialog tells assistive technology beside what it paints: the state of each tab page in
// words, the page text without its formatting directives, and the visible label that names each
// list, edit and graphic a screen reader would otherwise name from the wrong static.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "configuration/setup_dialog_record.h"

enum class PageState { None, NeedsReview, CannotProceed, Ready };

// The state the tab labels show in colour: Requirements cannot proceed until they are met,
// Defaults and Installation need review until visited; Welcome has none.
PageState StateOfPage(const SetupDialog& record, int page);

// How a tab label shows its page's state: in the label's colour, or, under high contrast, in the
// system's text colour with a mark beside it. A label without state keeps the strip's colour.
enum class LabelInk { Strip, Red, Yellow, Green, System };

struct TabLabelLook {
    LabelInk ink = LabelInk::Strip;
    char mark = '\0';  // written after the label and a blank; '\0' for none
};

TabLabelLook LookOfTabLabel(PageState state, bool highContrast);

// The string of a state's words ("needs review" ...); 0 for a page without state.
int PageStateString(PageState state);

// Writes `miniRtf` as plain text into `plain` (always terminated, cut to fit): its directives left
// out, each move to a new line as a line break, at most one empty line in a row, no break at either
// end. Returns the length written.
size_t PlainPageText(std::string_view miniRtf, std::span<char> plain);

// Where a control's accessible name comes from. The template's order puts an unrelated or hidden
// static before some controls, which is where Windows looks for a name; these say which one the
// person sees beside it.
struct ControlName {
    uint16_t control = 0;
    uint16_t label = 0;         // a control whose text is the name, or 0
    uint16_t string = 0;        // a string of the table that is the name, or 0
    bool ownTextFirst = false;  // the control's own text, then the label's (a button inside a sentence)
};

// The entry of `control`; nullptr for a control whose own text, or the static before it, already
// names it rightly.
const ControlName* FindControlName(int control);

inline constexpr size_t kControlNameCount = 13;

// Every entry, for the dialog to hook the controls they name.
std::span<const ControlName> ControlNames();
