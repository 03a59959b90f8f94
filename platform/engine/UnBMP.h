// Windows bitmap files (BMP): the editor's level thumbnails and the height
// images designers exchange with paint programs. Two kinds are written and
// read: 16-bit grey (16 bits a pixel, bit-field compression, the same mask
// 0xFFFF for red, green and blue, so every reader sees one grey value) and
// 24-bit colour. Rows are stored bottom-up, each padded to 4 bytes; the
// images here are top row first. Reading checks every header field
// against the bytes that remain and bounds the size (MaxBMPSide). Any thread.
#pragma once

#include "platform/engine/UnPNG.h"

#include <cstdint>
#include <string>
#include <vector>

// Larger images are refused: a side as long as the largest PNG's.
constexpr std::int32_t MaxBMPSide = MaxPNGSide;

// The file's bytes, or false with aError when the image is empty or too large.
bool appEncodeBMPGray16(const FImageGray16& aImage, std::string& aBytes, std::string& aError);
bool appEncodeBMPColor(const FImageRGBA8& aImage, std::string& aBytes, std::string& aError);
// Written through a temporary file renamed over the old one.
bool appSaveBMPGray16File(const std::string& aPath, const FImageGray16& aImage, std::string& aError);
bool appSaveBMPColorFile(const std::string& aPath, const FImageRGBA8& aImage, std::string& aError);

// False with a reason unless the bytes are a BMP of the kind asked for.
bool appDecodeBMPGray16(const std::string& aBytes, FImageGray16& aImage, std::string& aError);
bool appDecodeBMPColor(const std::string& aBytes, FImageRGBA8& aImage, std::string& aError);
