// The transport against ENet doing the same work on loopback: reliable
// 100-byte messages per second (ours one to a bundle, and a packet's worth
// to a bundle as a game tick sends them; ENet packs its commands into
// datagrams itself), and the round trip of one message and its echo, with
// the wake-ups, direct sends and datagrams it took as counters. Each of our
// endpoints has its network thread; the first post after a drain leaves on
// the benchmark thread, later ones through the network thread, and the
// drains read the socket themselves. ENet's hosts are serviced on the
// benchmark thread. The sealed rows
// run ours on channels with the packet encrypter (AES-256-GCM) at both ends.
// Run: build/bench/bench_server
#include "bench/BenchSummary.h"
#include "common/DRXLog.h"
#include "platform/server/MercuryChannel.h"
#include "platform/server/MercuryInterfaceElement.h"
#include "platform/server/MercuryMessageHandler.h"
#include "platform/server/MercuryNub.h"
#include "platform/server/PacketEncrypter.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace
{
    constexpr int MESSAGE_BYTES = 100;
    constexpr int BATCH = 1000;
    constexpr Mercury::InterfaceElement PAYLOAD{"BenchPayload", 1, Mercury::FIXED_LENGTH_MESSAGE, MESSAGE_BYTES};

    // Counts messages; echoes them back on their channel when asked.
    struct Counter : Mercury::InputMessageHandler
    {
        void handleMessage(const Mercury::Address&, Mercury::UnpackedMessageHeader& aHeader,
                           BinaryIStream& aData) override
        {
            ++count;
            if (echo && aHeader.pChannel != nullptr)
            {
                aHeader.pChannel->bundle().startMessage(PAYLOAD);
                aHeader.pChannel->bundle().addBlob(aData.retrieve(MESSAGE_BYTES), MESSAGE_BYTES);
                aHeader.pChannel->send();
            }
        }
        long count = 0;
        bool echo = false;
    };

    struct MercuryPair
    {
        explicit MercuryPair(bool aSealed = false)
        {
            client.serveInterfaceElement(PAYLOAD, &clientCounter);
            server.serveInterfaceElement(PAYLOAD, &serverCounter);
            const std::string key(32, '\x42');
            Mercury::PacketFilterPtr clientFilter;
            Mercury::PacketFilterPtr serverFilter;
            if (aSealed)
            {
                clientFilter = Mercury::PacketFilterPtr(new PacketEncrypter(key, PacketEncrypter::Role::CLIENT));
                serverFilter = Mercury::PacketFilterPtr(new PacketEncrypter(key, PacketEncrypter::Role::SERVER));
            }
            toServer = std::make_unique<Mercury::Channel>(client, server.address(), 0, 1.0f, clientFilter);
            toClient = std::make_unique<Mercury::Channel>(server, client.address(), 0, 1.0f, serverFilter);
            // A message that beats the server's registration of its channel is
            // dropped and resent seconds later: measure only once both are up.
            serverCounter.echo = true;
            send();
            drainUntil(clientCounter.count, 1);
            serverCounter.echo = false;
        }
        ~MercuryPair()
        {
            toServer.reset();
            toClient.reset();
        }
        // aPerBundle messages in one bundle, as a tick's worth of calls go.
        void send(int aPerBundle = 1)
        {
            for (int i = 0; i < aPerBundle; ++i)
            {
                toServer->bundle().startMessage(PAYLOAD);
                toServer->bundle().addBlob(message.data(), MESSAGE_BYTES);
            }
            toServer->send();
        }
        void drainUntil(long& aCount, long aTarget)
        {
            while (aCount < aTarget)
            {
                client.processGameThreadMessages();
                server.processGameThreadMessages();
            }
        }

        Mercury::Nub client;
        Mercury::Nub server;
        Counter clientCounter;
        Counter serverCounter;
        std::unique_ptr<Mercury::Channel> toServer;
        std::unique_ptr<Mercury::Channel> toClient;
        std::array<char, MESSAGE_BYTES> message{};
    };

    // Arguments: messages per bundle (14 fill one packet), sealed (1) or not.
    void MercuryReliableMessages(benchmark::State& aState)
    {
        MercuryPair pair(aState.range(1) != 0);
        const int perBundle = static_cast<int>(aState.range(0));
        for (auto _ : aState)
        {
            const long target = pair.serverCounter.count + BATCH / perBundle * perBundle;
            for (int i = 0; i < BATCH / perBundle; ++i)
                pair.send(perBundle);
            pair.drainUntil(pair.serverCounter.count, target);
        }
        aState.SetItemsProcessed(aState.iterations() * (BATCH / perBundle * perBundle));
    }

    // Both endpoints' sum of one counter.
    std::uint64_t pairCount(const MercuryPair& aPair, const Mercury::NubStats::Counter Mercury::NubStats::*aCounter)
    {
        return Mercury::NubStats::get(aPair.client.stats().*aCounter) + Mercury::NubStats::get(aPair.server.stats().*aCounter);
    }

    void MercuryRoundTrip(benchmark::State& aState)
    {
        MercuryPair pair(aState.range(0) != 0);
        pair.serverCounter.echo = true;
        using Stats = Mercury::NubStats;
        const std::uint64_t wakeupsBefore = pairCount(pair, &Stats::networkThreadWakeups);
        const std::uint64_t signalsBefore = pairCount(pair, &Stats::wakeSignals);
        const std::uint64_t directBefore = pairCount(pair, &Stats::directSends);
        const std::uint64_t datagramsBefore = pairCount(pair, &Stats::datagramsSent);
        for (auto _ : aState)
        {
            const long target = pair.clientCounter.count + 1;
            pair.send();
            pair.drainUntil(pair.clientCounter.count, target);
        }
        // Counts a round trip, both ends together: the network threads' returns
        // from a blocking wait, the posts that had to signal one, the posts
        // sent on the posting thread, and the datagrams.
        const auto perTrip = [&](const Stats::Counter Stats::*aCounter, std::uint64_t aBefore) {
            return static_cast<double>(pairCount(pair, aCounter) - aBefore) / static_cast<double>(aState.iterations());
        };
        aState.counters["wakeups"] = perTrip(&Stats::networkThreadWakeups, wakeupsBefore);
        aState.counters["wake_signals"] = perTrip(&Stats::wakeSignals, signalsBefore);
        aState.counters["direct_sends"] = perTrip(&Stats::directSends, directBefore);
        aState.counters["datagrams"] = perTrip(&Stats::datagramsSent, datagramsBefore);
    }

    // The CPU time every thread of the process but the caller has used, in
    // nanoseconds (the scheduler's own per-thread account).
    std::uint64_t otherThreadsCpuNanoseconds()
    {
        std::uint64_t total = 0;
        const std::string self = std::to_string(::gettid());
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        {
            if (task.path().filename() == self)
                continue;
            std::ifstream stat(task.path() / "schedstat");
            std::uint64_t onCpu = 0;
            if (stat >> onCpu)
                total += onCpu;
        }
        return total;
    }

    // A connected pair with no traffic: the CPU its two network threads use
    // per second of wall time while the game thread sleeps, and how often
    // they wake (counters cpu_us_per_s and wakeups_per_s, per thread).
    void MercuryIdleNetworkThreads(benchmark::State& aState)
    {
        MercuryPair pair(false);
        // Let the last traffic of the set-up settle.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::uint64_t cpu = 0;
        double seconds = 0.0;
        const std::uint64_t wakeupsBefore = pairCount(pair, &Mercury::NubStats::networkThreadWakeups);
        for (auto _ : aState)
        {
            const std::uint64_t before = otherThreadsCpuNanoseconds();
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            cpu += otherThreadsCpuNanoseconds() - before;
        }
        aState.counters["cpu_us_per_s"] = static_cast<double>(cpu) / 1e3 / seconds / 2.0;
        aState.counters["wakeups_per_s"] =
            static_cast<double>(pairCount(pair, &Mercury::NubStats::networkThreadWakeups) - wakeupsBefore) / seconds / 2.0;
    }

    struct EnetPair
    {
        EnetPair()
        {
            enet_initialize();
            ENetAddress address{};
            enet_address_set_host(&address, "127.0.0.1");
            address.port = 0;
            server = enet_host_create(&address, 1, 1, 0, 0);
            enet_socket_get_address(server->socket, &address);
            client = enet_host_create(nullptr, 1, 1, 0, 0);
            peer = enet_host_connect(client, &address, 1, 0);
            while (serverPeer == nullptr || peer->state != ENET_PEER_STATE_CONNECTED)
                service();
        }
        ~EnetPair()
        {
            enet_host_destroy(client);
            enet_host_destroy(server);
            enet_deinitialize();
        }
        void send(ENetPeer* aTo)
        {
            enet_peer_send(aTo, 0, enet_packet_create(message.data(), MESSAGE_BYTES, ENET_PACKET_FLAG_RELIABLE));
        }
        void service()
        {
            ENetEvent event;
            while (enet_host_service(server, &event, 0) > 0)
            {
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                    serverPeer = event.peer;
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    ++serverCount;
                    if (echo)
                        send(event.peer);
                    enet_packet_destroy(event.packet);
                }
            }
            while (enet_host_service(client, &event, 0) > 0)
            {
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    ++clientCount;
                    enet_packet_destroy(event.packet);
                }
            }
        }

        ENetHost* server = nullptr;
        ENetHost* client = nullptr;
        ENetPeer* peer = nullptr;
        ENetPeer* serverPeer = nullptr;
        long serverCount = 0;
        long clientCount = 0;
        bool echo = false;
        std::array<char, MESSAGE_BYTES> message{};
    };

    void EnetReliableMessages(benchmark::State& aState)
    {
        EnetPair pair;
        for (auto _ : aState)
        {
            const long target = pair.serverCount + BATCH;
            for (int i = 0; i < BATCH; ++i)
                pair.send(pair.peer);
            while (pair.serverCount < target)
                pair.service();
        }
        aState.SetItemsProcessed(aState.iterations() * BATCH);
    }

    void EnetRoundTrip(benchmark::State& aState)
    {
        EnetPair pair;
        pair.echo = true;
        for (auto _ : aState)
        {
            const long target = pair.clientCount + 1;
            pair.send(pair.peer);
            while (pair.clientCount < target)
                pair.service();
        }
    }
}

BENCHMARK(MercuryReliableMessages)
    ->Args({1, 0})
    ->Args({14, 0})
    ->Args({14, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(EnetReliableMessages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MercuryRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(EnetRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(MercuryIdleNetworkThreads)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
int main(int aArgc, char** aArgv)
{
    DRX::ConfigureLogging(std::string(ARV_CONTENT_DIR) + "/ARVLogConfig.xml");
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("reliable msgs/s, 1 per bundle (ours / ENet)", "MercuryReliableMessages/1/0/real_time",
                        "EnetReliableMessages/real_time");
        aReport.compare("reliable msgs/s, 14 per bundle", "MercuryReliableMessages/14/0/real_time",
                        "EnetReliableMessages/real_time");
        aReport.compare("reliable msgs/s, 14 per bundle, sealed", "MercuryReliableMessages/14/1/real_time",
                        "EnetReliableMessages/real_time");
        aReport.compare("round trip", "MercuryRoundTrip/0/real_time", "EnetRoundTrip/real_time");
        aReport.compare("round trip, sealed", "MercuryRoundTrip/1/real_time", "EnetRoundTrip/real_time");
    });
}
