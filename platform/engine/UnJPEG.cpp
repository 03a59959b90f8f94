/*
 * Turns the bytes of a JPEG into RGBA pixels through libjpeg, whose fatal errors arrive by a jump,
 * not a return value. appDecodeJPEG checks the signature, owns the pixel buffer and gives Decode a
 * callback that sizes it; Decode makes the library calls in their required order and fills in the
 * size or a message. aImage is written only after success, so a failed call leaves it as it was.
 */
#include "platform/engine/UnJPEG.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace
{
    // libjpeg reports a fatal error through error_exit, which must not
    // return: it jumps back to the decoder with the library's message.
    struct FJPEGError
    {
        // Must stay the first member: OnError casts the library's pointer to it back to the whole
        // struct.
        jpeg_error_mgr Manager;
        std::jmp_buf Jump;
        char Message[JMSG_LENGTH_MAX];
    };

    void OnError(j_common_ptr aInfo)
    {
        auto* error = reinterpret_cast<FJPEGError*>(aInfo->err);
        (*aInfo->err->format_message)(aInfo, error->Message);
        // The message is formatted before this, since the jump abandons the library call; setjmp
        // then yields 1 and Decode takes its failure branch.
        std::longjmp(error->Jump, 1);
    }

    void OnMessage(j_common_ptr)
    {
        // Warnings (a corrupt but readable stream) are not the texture's concern.
    }

    // Everything the jump may cross is plain data: no destructor is skipped.
    bool Decode(const std::uint8_t* aBytes, std::size_t aSize, std::uint8_t* (*aAllocate)(void*, std::size_t),
                void* aContext, std::int32_t& aSizeX, std::int32_t& aSizeY, char* aMessage, std::size_t aMessageSize)
    {
        jpeg_decompress_struct info{};
        FJPEGError error{};
        // Fills in the default handlers, so the two replacements below have to come after it.
        info.err = jpeg_std_error(&error.Manager);
        error.Manager.error_exit = OnError;
        error.Manager.output_message = OnMessage;
        // Set before the first call that can fail; jumping to an unset buffer is undefined.
        if (setjmp(error.Jump) != 0)
        {
            std::snprintf(aMessage, aMessageSize, "%s", error.Message);
            jpeg_destroy_decompress(&info);
            return false;
        }
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, aBytes, static_cast<unsigned long>(aSize));
        jpeg_read_header(&info, TRUE);
        // Checked on the header alone, before memory for the pixels is requested.
        if (info.image_width == 0 || info.image_height == 0 || info.image_width > MaxPNGSide ||
            info.image_height > MaxPNGSide)
        {
            std::snprintf(aMessage, aMessageSize, "image of %ux%u pixels (at most %d on a side)", info.image_width,
                          info.image_height, MaxPNGSide);
            jpeg_destroy_decompress(&info);
            return false;
        }
        // jpeg_read_header picks a default colour space and jpeg_start_decompress fixes it, so the
        // choice belongs between them.
        info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&info);
        aSizeX = static_cast<std::int32_t>(info.output_width);
        aSizeY = static_cast<std::int32_t>(info.output_height);
        // Four bytes a pixel: 640x480 gives rows of 2560 bytes and a buffer of 1228800.
        const std::size_t row = static_cast<std::size_t>(aSizeX) * 4;
        std::uint8_t* pixels = aAllocate(aContext, row * static_cast<std::size_t>(aSizeY));
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW line = pixels + static_cast<std::size_t>(info.output_scanline) * row;
            // Advances output_scanline, which ends the loop and places the next row.
            jpeg_read_scanlines(&info, &line, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        return true;
    }
}

bool appDecodeJPEG(const std::vector<std::uint8_t>& aBytes, FImageRGBA8& aImage, std::string& aError)
{
    if (aBytes.size() < 3 || aBytes[0] != 0xFF || aBytes[1] != 0xD8 || aBytes[2] != 0xFF)
    {
        aError = "not a JPEG file";
        return false;
    }
    // The pixel buffer is made before decoding can jump; sized once the
    // header is read.
    std::vector<std::uint8_t> pixels;
    // Without captures, so it converts to the plain function pointer Decode takes; the vector
    // travels as aContext.
    auto allocate = [](void* aContext, std::size_t aSize) {
        auto* buffer = static_cast<std::vector<std::uint8_t>*>(aContext);
        buffer->resize(aSize);
        return buffer->data();
    };
    std::int32_t sizeX = 0, sizeY = 0;
    char message[JMSG_LENGTH_MAX] = {};
    if (!Decode(aBytes.data(), aBytes.size(), allocate, &pixels, sizeX, sizeY, message, sizeof(message)))
    {
        aError = message;
        return false;
    }
    aImage.SizeX = sizeX;
    aImage.SizeY = sizeY;
    aImage.Pixels = std::move(pixels);
    return true;
}
