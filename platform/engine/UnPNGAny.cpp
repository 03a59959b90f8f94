// The PNG reader that widens every format to 16-bit RGB (UnPNG.h). It uses
// libpng's full interface: the simplified one applies sRGB gamma when it
// widens 8-bit samples, which would change the values a designer painted.
#include "platform/engine/UnPNG.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace
{
    // What the read callbacks and the long jump share; owned by the caller
    // so that nothing with a destructor lives in the jumping frame.
    struct FPNGReadState
    {
        // Borrowed from the caller, and must outlive the decoding.
        const std::vector<std::uint8_t>* Bytes = nullptr;
        // Never exceeds Bytes->size(), which keeps the subtraction in ReadBytes from wrapping
        // around.
        std::size_t Offset = 0;
        std::string Error;
        std::vector<std::uint16_t> Samples;
        // One pointer per row into Samples, which must not be resized once these are set.
        std::vector<png_bytep> Rows;
        png_uint_32 Width = 0;
        png_uint_32 Height = 0;
    };

    // libpng expects exactly aCount bytes or no return at all. With 100 bytes and Offset at 96, a
    // request for 8 exceeds the 4 that are left and jumps back to Decode.
    void ReadBytes(png_structp aPng, png_bytep aOut, png_size_t aCount)
    {
        auto* state = static_cast<FPNGReadState*>(png_get_io_ptr(aPng));
        if (aCount > state->Bytes->size() - state->Offset)
        {
            state->Error = "truncated PNG";
            png_longjmp(aPng, 1);
        }
        std::memcpy(aOut, state->Bytes->data() + state->Offset, aCount);
        state->Offset += aCount;
    }

    void OnError(png_structp aPng, png_const_charp aMessage)
    {
        auto* state = static_cast<FPNGReadState*>(png_get_error_ptr(aPng));
        // Keeps the first reason if one is already recorded.
        if (state->Error.empty())
            state->Error = aMessage != nullptr ? aMessage : "PNG error";
        // libpng requires that an error handler does not return.
        png_longjmp(aPng, 1);
    }

    // Replaces libpng's default handler, which prints warnings to stderr.
    void OnWarning(png_structp, png_const_charp) {}

    bool Decode(png_structp aPng, png_infop aInfo, FPNGReadState* aState)
    {
        // Returns 0 when first called; a long jump from a callback arrives here again with 1.
        // Since such a jump skips destructors, results live in aState and not in locals of this
        // function.
        if (setjmp(png_jmpbuf(aPng)) != 0)
            return false;
        png_set_read_fn(aPng, aState, ReadBytes);
        png_set_user_limits(aPng, MaxPNGSide, MaxPNGSide);
        png_read_info(aPng, aInfo);
        aState->Width = png_get_image_width(aPng, aInfo);
        aState->Height = png_get_image_height(aPng, aInfo);
        if (aState->Width == 0 || aState->Height == 0 || aState->Width > MaxPNGSide || aState->Height > MaxPNGSide)
        {
            aState->Error = "image size " + std::to_string(aState->Width) + "x" + std::to_string(aState->Height) +
                            " out of range";
            return false;
        }
        // Palettes become RGB, grey below 8 bits becomes 8, and a transparency chunk becomes an
        // alpha channel, which the strip below then removes along with any real one.
        png_set_expand(aPng);
        png_set_expand_16(aPng);
        png_set_strip_alpha(aPng);
        png_set_gray_to_rgb(aPng);
        png_set_interlace_handling(aPng);
        // The host is little-endian; PNG stores 16-bit samples big-endian.
        png_set_swap(aPng);
        // Applies the transformations to aInfo, so the row size checked next is that of the output
        // and not of the file.
        png_read_update_info(aPng, aInfo);
        // libpng writes whole rows through bare pointers, so the layout must match the buffer: 100
        // pixels need 600 bytes.
        if (png_get_rowbytes(aPng, aInfo) != static_cast<png_size_t>(aState->Width) * 3 * sizeof(std::uint16_t))
        {
            aState->Error = "unexpected PNG row layout";
            return false;
        }
        aState->Samples.resize(static_cast<std::size_t>(aState->Width) * aState->Height * 3);
        aState->Rows.resize(aState->Height);
        for (png_uint_32 row = 0; row < aState->Height; ++row)
            aState->Rows[row] = reinterpret_cast<png_bytep>(aState->Samples.data() + static_cast<std::size_t>(row) * aState->Width * 3);
        png_read_image(aPng, aState->Rows.data());
        return true;
    }
}

bool appDecodePNGRGB16(const std::vector<std::uint8_t>& aBytes, FImageRGB16& aImage, std::string& aError)
{
    // The length test comes first because the signature comparison reads eight bytes.
    if (aBytes.size() < 8 || png_sig_cmp(aBytes.data(), 0, 8) != 0)
    {
        aError = "not a PNG";
        return false;
    }
    FPNGReadState state;
    state.Bytes = &aBytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (png == nullptr)
    {
        aError = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    const bool decoded = info != nullptr && Decode(png, info, &state);
    // Runs whether or not decoding succeeded, so both outcomes release libpng's structures.
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (!decoded)
    {
        aError = state.Error.empty() ? "PNG error" : state.Error;
        return false;
    }
    aImage.SizeX = static_cast<std::int32_t>(state.Width);
    aImage.SizeY = static_cast<std::int32_t>(state.Height);
    aImage.Samples = std::move(state.Samples);
    return true;
}
