#pragma once
// Measures the setup paints itself are given for a 96-DPI screen and follow the window's DPI, so
// that the dialog keeps its proportions, crisp, at every display scale.
#include <cstdint>

inline constexpr int32_t kStandardDpi = 96;

// `measure` pixels at 96 DPI (not negative), in pixels at `dpi`, rounded to the nearest; a DPI
// below 1 (none known) counts as 96. Measure times DPI must fit 31 bits.
int32_t ScaleForDpi(int32_t measure, int32_t dpi);

// The point size the dialog's template asks for at `dpi`. At 96 DPI the template's 4 points give
// the bitmap face's smallest size, which is 8 points; any other DPI honours the size asked for, so
// there the same 8 points are asked for outright.
uint16_t DialogPointSizeForDpi(int32_t dpi, uint16_t templateSize);
