// One message type of an interface: its id, its name and how its length is
// known. An endpoint serves up to 256 of them (one per message id); the
// receiver's table decides how a message's bytes are framed, so both ends
// must declare an interface the same way.
#pragma once

#include "platform/server/MercuryWireFormat.h"

namespace Mercury
{
    enum LengthStyle
    {
        FIXED_LENGTH_MESSAGE,
        VARIABLE_LENGTH_MESSAGE,
    };

    class InterfaceElement
    {
    public:
        // aLengthParam: a fixed-length element's payload size in bytes, or a
        // variable-length element's length-field width (1, 2 or 4 bytes).
        constexpr InterfaceElement(const char* aName, MessageID aId, LengthStyle aStyle, int aLengthParam)
            : mName(aName), mId(aId), mLengthStyle(aStyle), mLengthParam(aLengthParam)
        {
        }

        const char* name() const { return mName; }
        MessageID id() const { return mId; }
        LengthStyle lengthStyle() const { return mLengthStyle; }
        int lengthParam() const { return mLengthParam; }

        // Bytes of the length field on the wire (0 for fixed-length elements).
        constexpr int lengthFieldSize() const { return mLengthStyle == VARIABLE_LENGTH_MESSAGE ? mLengthParam : 0; }
        // The largest payload the element can carry.
        constexpr std::uint32_t maxPayload() const
        {
            if (mLengthStyle == FIXED_LENGTH_MESSAGE)
                return static_cast<std::uint32_t>(mLengthParam);
            return mLengthParam == 1 ? 0xFFu : mLengthParam == 2 ? 0xFFFFu : 0xFFFFFFFFu;
        }
        // A usable declaration: a fixed size of at least 0, or a field of 1, 2 or 4 bytes.
        constexpr bool isValid() const
        {
            return mLengthStyle == FIXED_LENGTH_MESSAGE ? mLengthParam >= 0 : (mLengthParam == 1 || mLengthParam == 2 || mLengthParam == 4);
        }

        // The reply to a request ("Reply", id 0xFF, variable, 4-byte length):
        // the request's reply id, then the reply's data.
        static const InterfaceElement REPLY;

    private:
        const char* mName;
        MessageID mId;
        LengthStyle mLengthStyle;
        int mLengthParam;
    };

    inline constexpr InterfaceElement InterfaceElement::REPLY{"Reply", REPLY_MESSAGE_ID, VARIABLE_LENGTH_MESSAGE, 4};
}
