/*
 * Opens the setup dialog at the screen's scale and holds the program icon at the size that suits
 * the dialog's DPI. ScaledDialogBox copies the dialog template, rewrites the copy's font size for
 * the screen DPI and runs the copy; if the template can't be copied or rewritten, it runs the
 * resource as it stands.
 */
#include "dialog/dialog_dpi_win32.h"

#include <cstring>

#include "dialog/dialog_template.h"
#include "base/byte_buffer.h"
#include "platform/platform_win32.h"
#include "render/dpi_scale.h"
#include "render/window_dpi_win32.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kIconSize = 32;  // pixels at 96 DPI

// Returns an empty buffer if the resource can't be found, loaded, locked or copied.
ByteBuffer TemplateCopy(HINSTANCE instance, int templateId) {
    ByteBuffer copy;
    const HRSRC resource = FindResourceA(instance, MAKEINTRESOURCEA(templateId), RT_DIALOG);
    const HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = resource ? SizeofResource(instance, resource) : 0;
    if (bytes != nullptr && copy.Allocate(size)) std::memcpy(copy.data(), bytes, size);
    return copy;
}

}  // namespace

INT_PTR ScaledDialogBox(HINSTANCE instance, int templateId, DLGPROC procedure, LPARAM parameter) {
    ByteBuffer copy = TemplateCopy(instance, templateId);
    const uint16_t asked = TemplateFontPointSize(copy.bytes());
    // A point size of 0 means no usable font was read from the copy, so the resource is run
    // unscaled.
    if (asked == 0 || !SetDialogFontPointSize(copy.bytes(), DialogPointSizeForDpi(ScreenDpi(), asked))) {
        return DialogBoxParamA(instance, MAKEINTRESOURCEA(templateId), nullptr, procedure, parameter);
    }
    return DialogBoxIndirectParamA(instance, reinterpret_cast<const DLGTEMPLATE*>(copy.data()), nullptr, procedure,
                                   parameter);
}

void ProgramIcon::Show(HWND dialog, int controlId, int dpi) {
    const int size = ScaleForDpi(kIconSize, dpi);
    // Loaded at its scaled size from the module. The holder owns this icon and destroys it in
    // Free.
    const auto icon =
        static_cast<HICON>(LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON, size, size, 0));
    if (icon == nullptr) return;
    // The control gets the new icon before the old one is destroyed, so it never holds a destroyed
    // icon.
    SendDlgItemMessageA(dialog, controlId, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    Free();
    shown_ = icon;
}

void ProgramIcon::Free() {
    if (shown_ != nullptr) DestroyIcon(shown_);
    shown_ = nullptr;
}
