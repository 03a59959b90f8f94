// Reads the input as UTF-8: the text up to the first newline is a list of
// special words (each word's first character chooses its substring and case
// flags), the rest a chat line. The line goes through the filter, which must
// keep its length and put a symbol of "!@#$%^&*" for each masked character;
// then through the communicator's routing (the first byte as the text type)
// and its channel lookup. Nothing may crash.
#include "common/DRXString.h"
#include "gameplay/ChatTextFilter.h"
#include "gameplay/Communicator.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string bytes(reinterpret_cast<const char*>(aData), aSize);
    const std::wstring input = DRX::widen(bytes);
    const std::size_t newline = input.find(L'\n');
    const std::wstring words = input.substr(0, newline);
    const std::wstring line = newline == std::wstring::npos ? std::wstring() : input.substr(newline + 1);

    CookedSpecialWordsType list;
    std::wistringstream split(words);
    std::wstring word;
    while (split >> word && list.mWords.size() < 16)
    {
        const auto flags = static_cast<std::uint32_t>(word[0]);
        list.mWords.push_back({flags & 1u, 0, (flags >> 1) & 1u, word.substr(1)});
    }
    const std::wstring filtered = ChatTextFilter::filterText(list, line);
    if (filtered.size() != line.size())
        std::abort();
    for (std::size_t i = 0; i < line.size(); ++i)
        if (filtered[i] != line[i] && std::wstring(L"!@#$%^&* ").find(filtered[i]) == std::wstring::npos)
            std::abort();

    static DRX::EventSignal hub;
    static Communicator chat(hub);
    chat.showText(aSize > 0 ? static_cast<std::int8_t>(aData[0]) : 0, line, words);
    (void)chat.findChannelId(line);
    hub.BroadCastEvents();
    return 0;
}
