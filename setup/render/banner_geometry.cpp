/*
 * Sizes the banner's strip and computes each frame's copy block. Callers size the strip with
 * BannerRepeatCount and BannerStripLength, then call NextBannerFrame once per tick with a
 * BannerMotion they keep between calls.
 */
#include "render/banner_geometry.h"

#include <algorithm>
#include <limits>

int32_t BannerRepeatCount(int32_t innerWidth, int32_t textWidth) {
    if (textWidth <= 0) return 0;
    // A text wider than the banner still counts once.
    return std::max(innerWidth / textWidth, 1);
}

size_t BannerStripLength(size_t textLength, int32_t repeatCount) {
    constexpr size_t kLimit = std::numeric_limits<int32_t>::max();
    if (repeatCount <= 0 || textLength == 0) return 0;
    const size_t copies = 3 * static_cast<size_t>(repeatCount);
    // Dividing the limit rather than multiplying keeps the check itself from overflowing.
    if (textLength > kLimit / copies) return 0;
    return textLength * copies;
}

BannerBlock NextBannerFrame(BannerMotion& motion, int32_t stripWidth, int32_t stripHeight, int32_t innerRight) {
    if (motion.step < 1) return {};
    // Computed in 64 bits so that frame times step cannot overflow.
    int64_t offset = static_cast<int64_t>(motion.frame) * motion.step;
    // Example: strip 900 wide, innerRight 200, step 5. Offset 500 jumps back to 200 and frame
    // becomes 40, which shows the same picture a third earlier.
    if (offset >= stripWidth / 3 + static_cast<int64_t>(innerRight)) {
        motion.wrapped = true;
        offset = innerRight;
        motion.frame = innerRight / motion.step;
    }
    BannerBlock block;
    block.height = stripHeight;
    block.destinationY = 1;
    // While entering, a block growing from the right is drawn: at offset 50 with innerRight 200,
    // 50 pixels land at x 150.
    if (innerRight - offset < 1 || motion.wrapped) {
        block.sourceX = static_cast<int32_t>(offset - innerRight);
        block.width = innerRight;
        block.destinationX = 1;
    } else {
        block.width = static_cast<int32_t>(offset);
        block.destinationX = static_cast<int32_t>(innerRight - offset);
    }
    ++motion.frame;
    return block;
}

BannerBlock StillBannerFrame(int32_t stripHeight, int32_t innerRight) {
    // The same block a wrapped frame gives when the offset equals innerRight.
    return {0, 0, innerRight, stripHeight, 1, 1};
}
