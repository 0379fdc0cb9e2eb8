#pragma once
// The setup dialog's template as the resource holds it, a DLGTEMPLATEEX: the dialog is created from
// a copy of it whose font size suits the display's DPI, while the resource stays as it is.
#include <cstdint>
#include <span>

// Sets the point size of the font named in the extended dialog template `bytes`. False, the bytes
// unchanged, when they are not such a template, name no font, or end before its size.
bool SetDialogFontPointSize(std::span<uint8_t> bytes, uint16_t pointSize);

// The point size the template `bytes` asks for; 0 when it names none (as above).
uint16_t TemplateFontPointSize(std::span<const uint8_t> bytes);
