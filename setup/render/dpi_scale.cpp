#include "render/dpi_scale.h"

namespace {

constexpr uint16_t kBitmapFacePointSize = 8;

}  // namespace

// 32-bit arithmetic: the image divides no 64-bit numbers, and the measures are a few hundred pixels.
int32_t ScaleForDpi(int32_t measure, int32_t dpi) {
    if (dpi < 1) dpi = kStandardDpi;
    return (measure * dpi + kStandardDpi / 2) / kStandardDpi;
}

uint16_t DialogPointSizeForDpi(int32_t dpi, uint16_t templateSize) {
    if (dpi < 1 || dpi == kStandardDpi || templateSize >= kBitmapFacePointSize) return templateSize;
    return kBitmapFacePointSize;
}
