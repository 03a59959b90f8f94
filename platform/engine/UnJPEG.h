// JPEG files through libjpeg (Debian's libjpeg-turbo): decoding to RGBA8 for
// textures, alpha 255. Any thread.
#pragma once

#include "platform/engine/UnPNG.h"

#include <cstdint>
#include <string>
#include <vector>

// False with a reason in aError when the bytes are not a JPEG libjpeg reads,
// or the image is larger than MaxPNGSide on a side (the texture limit).
bool appDecodeJPEG(const std::vector<std::uint8_t>& aBytes, FImageRGBA8& aImage, std::string& aError);
