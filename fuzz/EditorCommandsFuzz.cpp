// The editor's readers of typed text, chosen by the first byte: 0, the rest
// is a command line tested for each batch switch and read for the map after
// EDITOR; 1, an exec command split into words; 2, a bitmap (BMP) read as
// grey and as colour. Nothing may crash; a line of words keeps the limits,
// and an image read holds exactly its pixels.
#include "platform/editor/UnEdCommandLine.h"
#include "platform/editor/UnEdExec.h"
#include "platform/engine/UnBMP.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
    [[noreturn]] void fault(const char* aWhat)
    {
        std::fprintf(stderr, "%s\n", aWhat);
        std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    if (aSize == 0)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(aData) + 1, aSize - 1);
    switch (aData[0] % 3)
    {
    case 0:
    {
        const FString line = appFromUTF8(rest);
        for (const wchar_t* name : {L"CREATESHIPMAP", L"BUILDLIGHTING", L"SORTLAYERS", L"BWEXPORT", L"LOADPARTIALMAP"})
            static_cast<void>(appHasEditorSwitch(line, name));
        if (!appEditorMapWord(line).empty() && !appIsEditorCommandLine(line))
            fault("a map word without EDITOR first");
        break;
    }
    case 1:
    {
        std::vector<FString> words;
        FString error;
        if (appTokenizeExec(appFromUTF8(rest), words, error))
        {
            if (words.size() > FExecLimits::MaxWords)
                fault("more words than the limit");
        }
        else if (!words.empty() || error.empty())
            fault("a refused line kept words or gave no reason");
        break;
    }
    default:
    {
        std::string error;
        FImageGray16 grey;
        if (appDecodeBMPGray16(rest, grey, error) &&
            grey.Samples.size() != static_cast<std::size_t>(grey.SizeX) * static_cast<std::size_t>(grey.SizeY))
            fault("a grey bitmap's samples do not fill it");
        FImageRGBA8 colour;
        if (appDecodeBMPColor(rest, colour, error) &&
            colour.Pixels.size() != static_cast<std::size_t>(colour.SizeX) * static_cast<std::size_t>(colour.SizeY) * 4)
            fault("a colour bitmap's pixels do not fill it");
        break;
    }
    }
    return 0;
}
