// A reader of uncompressed Windows bitmaps (8-bit with a palette, 24- and
// 32-bit), the formats image tools write for height maps, widened to 16-bit
// RGB like the PNG reader (UnPNG.h). Any thread.
#pragma once

#include "platform/engine/UnPNG.h"

#include <cstdint>
#include <string>
#include <vector>

// False with a reason for bytes that are not such a bitmap, or an image
// larger than MaxPNGSide on a side.
bool appDecodeBMPRGB16(const std::vector<std::uint8_t>& aBytes, FImageRGB16& aImage, std::string& aError);
