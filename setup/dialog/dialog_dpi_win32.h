#pragma once
// The setup dialog at the display's scale: its font from the DPI it opens at, and the parts it
// paints itself remade when it moves to a monitor of another DPI.
#include <windows.h>

// Runs the dialog of template `templateId` with `procedure` and `parameter`, as DialogBoxParamA
// does, from a copy of the template whose font keeps its 96-DPI size times the screen's scale.
INT_PTR ScaledDialogBox(HINSTANCE instance, int templateId, DLGPROC procedure, LPARAM parameter);

// The program icon in the dialog's icon control, at the size that suits the dialog's DPI. The icon
// the template loads is shared and stays; each one loaded here is the holder's, destroyed once it is
// replaced or the holder goes, after the dialog.
class ProgramIcon {
public:
    ProgramIcon() = default;
    ~ProgramIcon() { Free(); }
    ProgramIcon(const ProgramIcon&) = delete;
    ProgramIcon& operator=(const ProgramIcon&) = delete;

    void Show(HWND dialog, int controlId, int dpi);

private:
    void Free();

    HICON shown_ = nullptr;
};
