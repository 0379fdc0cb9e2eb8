#include "dialog/accessibility_win32.h"

#include <commctrl.h>
#include <oleacc.h>

#include <array>
#include <cstring>
#include <new>

#include "dialog/accessible_texts.h"
#include "dialog/control_groups.h"
#include "platform/system_libraries_win32.h"
#include "render/page_text.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kTextCapacity = kPageTextSize;
constexpr int kTabLabelStrings[kTabPageCount] = {IDS_TAB_WELCOME, IDS_TAB_REQUIREMENTS, IDS_TAB_DEFAULTS,
                                                 IDS_TAB_INSTALLATION};

enum class Field { Name, Description };

using CreateStdAccessibleObjectEntry = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using LresultFromObjectEntry = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using SysAllocStringLenEntry = BSTR(WINAPI*)(const OLECHAR*, UINT);
using CoInitializeEntry = HRESULT(WINAPI*)(void*);

// The system's accessibility libraries, loaded once a screen reader first asks: a person without
// one never waits for them.
struct AccessibilityLibraries {
    bool loaded = false;
    CreateStdAccessibleObjectEntry createStdAccessibleObject = nullptr;
    LresultFromObjectEntry lresultFromObject = nullptr;
    SysAllocStringLenEntry sysAllocStringLen = nullptr;

    bool Load() {
        if (!loaded) {
            loaded = true;
            const auto coInitialize = QuietSystemLibraryFunction<CoInitializeEntry>("ole32.dll", "CoInitialize");
            createStdAccessibleObject =
                QuietSystemLibraryFunction<CreateStdAccessibleObjectEntry>("oleacc.dll", "CreateStdAccessibleObject");
            lresultFromObject = QuietSystemLibraryFunction<LresultFromObjectEntry>("oleacc.dll", "LresultFromObject");
            sysAllocStringLen = QuietSystemLibraryFunction<SysAllocStringLenEntry>("oleaut32.dll", "SysAllocStringLen");
            // The objects are handed to other processes through COM, which this thread then serves.
            if (coInitialize == nullptr || FAILED(coInitialize(nullptr))) createStdAccessibleObject = nullptr;
        }
        return createStdAccessibleObject != nullptr && lresultFromObject != nullptr && sysAllocStringLen != nullptr;
    }
};

AccessibilityLibraries libraries;
const AccessibleDialog* answering = nullptr;

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// A tab of the strip: 1 to 4 for the pages, 0 for the strip itself or any other child.
int TabOf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal >= 1 && child.lVal <= kTabPageCount ? child.lVal : 0;
}

// The text of `control`'s label, or of the string that names it.
void ControlNameText(HWND control, const ControlName& name, char* text, int capacity) {
    const HWND dialog = GetParent(control);
    text[0] = '\0';
    if (name.string != 0) {
        answering->strings->Load(name.string, text, capacity);
        return;
    }
    int length = 0;
    if (name.ownTextFirst) {
        length = GetWindowTextA(control, text, capacity - 1);
        text[length++] = ' ';
    }
    GetDlgItemTextA(dialog, name.label, text + length, capacity - length);
}

void PageText(int page, char* text, int capacity) {
    const SetupDialog& record = *answering->record;
    const PageTextInputs inputs{page, answering->installed, record.printerCount,
                                record.registryPrivilege != 0, RecordText(record.installationDirectory)};
    std::array<char, kPageTextSize> miniRtf;
    ComposePageText(*answering->strings, inputs, miniRtf);
    PlainPageText(miniRtf.data(), std::span<char>(text, capacity));
}

// The answer the dialog gives for `field` of `child` of `control`; false leaves it to the system.
bool Answer(HWND control, const VARIANT& child, Field field, char* text, int capacity) {
    if (answering == nullptr) return false;
    const int id = GetDlgCtrlID(control);
    if (id == IDC_TAB_STRIP) {
        const int tab = TabOf(child);
        if (tab == 0 && !IsSelf(child)) return false;
        // The page is the one the person selected: the record takes it only when its text is painted,
        // which a reader may ask before. No reader's question may take it past the labels.
        const int selected = static_cast<int>(SendMessageA(control, TCM_GETCURSEL, 0, 0));
        const int page = tab != 0 ? tab - 1 : selected >= 0 ? selected : answering->record->currentTab;
        if (field == Field::Name) {
            answering->strings->Load(kTabLabelStrings[static_cast<unsigned>(page) % kTabPageCount], text, capacity);
        } else if (tab != 0) {
            const int words = PageStateString(StateOfPage(*answering->record, page));
            if (words == 0) return false;
            answering->strings->Load(words, text, capacity);
        } else {
            PageText(page, text, capacity);
        }
        return true;
    }
    if (!IsSelf(child) || field != Field::Name) return false;
    const ControlName* name = FindControlName(id);
    if (name == nullptr) return false;
    ControlNameText(control, *name, text, capacity);
    return true;
}

// The system's object for a control, with the dialog's answers in front of it. One per hooked
// control, living as long as the program: a screen reader may keep it after the dialog ended, when
// it answers as the system's object alone.
class ControlAccessible final : public IAccessible {
public:
    // The control finds its object through its user data: a window procedure has no data of its own.
    explicit ControlAccessible(HWND control) : control_(control) {
        SetWindowLongPtrA(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        previous_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlProcedure)));
    }

    // IUnknown: the object is never freed, so its count only keeps COM's books.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // IDispatch: screen readers call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // What the dialog answers.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return Answered(child, Field::Name, name) ? S_OK : system_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return Answered(child, Field::Description, description) ? S_OK
                                                                : system_->get_accDescription(child, description);
    }

    // None of these controls has help or a keyboard shortcut, and none can be renamed.
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override { return None(help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long*) override { return None(file); }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* shortcut) override { return None(shortcut); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }

    // The rest is the system object's.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return system_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return system_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return system_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return system_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return system_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return system_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return system_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return system_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return system_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return system_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return system_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return system_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return system_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return system_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return system_->put_accValue(child, value);
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
            if (const LRESULT object = ClientObject(wParam)) return object;
        }
        return CallWindowProcA(previous_, control_, message, wParam, lParam);
    }

    static LRESULT CALLBACK ControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool Answered(const VARIANT& child, Field field, BSTR* answer) {
        char text[kTextCapacity];
        if (!Answer(control_, child, field, text, kTextCapacity)) return false;
        WCHAR wide[kTextCapacity];
        const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, wide, kTextCapacity);
        *answer = libraries.sysAllocStringLen(wide, length > 0 ? length - 1 : 0);
        return true;
    }

    // The object a screen reader gets for the client area: the system's, made once, and this one
    // in front of it.
    LRESULT ClientObject(WPARAM flags) {
        if (!libraries.Load()) return 0;
        if (system_ == nullptr &&
            FAILED(libraries.createStdAccessibleObject(control_, OBJID_CLIENT, __uuidof(IAccessible),
                                                       reinterpret_cast<void**>(&system_)))) {
            system_ = nullptr;
            return 0;
        }
        return libraries.lresultFromObject(__uuidof(IAccessible), flags, static_cast<IAccessible*>(this));
    }

    static HRESULT None(BSTR* text) {
        *text = nullptr;
        return S_FALSE;
    }

    HWND control_;
    WNDPROC previous_ = nullptr;
    IAccessible* system_ = nullptr;
};

LRESULT CALLBACK ControlAccessible::ControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    return reinterpret_cast<ControlAccessible*>(GetWindowLongPtrA(control, GWLP_USERDATA))
        ->Handle(message, wParam, lParam);
}

// The tab strip, then every control of the naming table. The objects are made when
// the controls are hooked, so they take no room in the image, and live as long as the program.
constexpr size_t kHookedCount = 1 + kControlNameCount;
union HookedObjects {
    HookedObjects() {}
    ControlAccessible objects[kHookedCount];
} hooked;

}  // namespace

void StartAccessibility(HWND dialog, const AccessibleDialog& sources) {
    answering = &sources;
    new (&hooked.objects[0]) ControlAccessible(GetDlgItem(dialog, IDC_TAB_STRIP));
    size_t next = 1;
    for (const ControlName& name : ControlNames()) {
        new (&hooked.objects[next++]) ControlAccessible(GetDlgItem(dialog, name.control));
    }
}

void StopAccessibility() { answering = nullptr; }

void AnnouncePageChange(HWND dialog) {
    const HWND tabs = GetDlgItem(dialog, IDC_TAB_STRIP);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, tabs, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, tabs, OBJID_CLIENT, CHILDID_SELF);
}
