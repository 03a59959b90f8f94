// Writes the messages that open every bundle of a channel (the server
// connection's primer). Game thread.
#pragma once

namespace Mercury
{
    class Bundle;

    class BundlePrimer
    {
    public:
        virtual ~BundlePrimer() = default;
        virtual void primeBundle(Bundle& aBundle) = 0;
        // How many messages primeBundle writes: a bundle with no more than
        // those holds nothing to send.
        virtual int numUnreliableMessages() const = 0;
    };
}
