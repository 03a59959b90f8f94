#include "gameplay/Communicator.h"

#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/UIChatEvents.h"
#include "platform/engine/Core.h"

#include <memory>

Communicator::Communicator(DRX::EventSignal& aHub) : mHub(aHub)
{
    mHub.Connect(this, &Communicator::onPlayerCommunication);
}

Communicator::~Communicator()
{
    mHub.Disconnect(this, &Communicator::onPlayerCommunication);
}

Communicator& Communicator::GetInstance()
{
    static Communicator communicator(ARVEventManager::GetInstance());
    return communicator;
}

void Communicator::writeLocalMessage(std::int32_t aLanguage, std::int32_t aChannel, const std::wstring& aSpeaker,
                                     std::int32_t aSpeakerFlags, const std::wstring& aText)
{
    auto line = std::make_unique<Event_UI_CommMessageReceived>();
    line->mChannelName = L"None";
    line->mChannel = aChannel;
    line->mSpeaker = aSpeaker;
    line->mSpeakerFlags = aSpeakerFlags;
    line->mLanguage = aLanguage;
    line->mText = aText;
    mHub.Emit(line.get());
    line.release(); // the hub owns it now
}

void Communicator::writeLocalFeedback(const std::wstring& aText)
{
    writeLocalMessage(LanguageCommon, ChannelFeedback, std::wstring(), SpeakerFlagsNone, aText);
}

void Communicator::onPlayerCommunication(const Event_NetIn_onPlayerCommunication* aEvent, void*)
{
    unsigned char channel = 0;
    unsigned char language = 0;
    unsigned char speakerFlags = 0;
    std::string speaker;
    std::string text;
    const bool hasChannel = aEvent->getProperty("Channel", channel);
    checkMsg(hasChannel, "aEvent->getProperty( \"Channel\", channel )");
    const bool hasLanguage = aEvent->getProperty("Language", language);
    checkMsg(hasLanguage, "aEvent->getProperty( \"Language\", language )");
    const bool hasSpeaker = aEvent->getProperty("Speaker", speaker);
    checkMsg(hasSpeaker, "aEvent->getProperty( \"Speaker\", speaker )");
    const bool hasSpeakerFlags = aEvent->getProperty("SpeakerFlags", speakerFlags);
    checkMsg(hasSpeakerFlags, "aEvent->getProperty( \"SpeakerFlags\", speakerFlags )");
    const bool hasText = aEvent->getProperty("Text", text);
    checkMsg(hasText, "aEvent->getProperty( \"Text\", text )");
    if (!hasChannel || !hasLanguage || !hasSpeaker || !hasSpeakerFlags || !hasText)
        return;
    writeLocalMessage(language, channel, DRX::widen(speaker), speakerFlags, DRX::widen(text));
}
