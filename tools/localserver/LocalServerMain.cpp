// arv-localserver: the local server on 127.0.0.1 for tests and development.
//
//   arv-localserver [--world <file>] [--res <folder>] [--port <n>] [--max-seconds <n>]
//
// The game server accepts the login key and ticket given in the environment
// (ARV_LOCALSERVER_LOGIN_KEY, a decimal number, and ARV_LOCALSERVER_TICKET):
// secrets stay out of the command line, which every local user can read.
// Once it listens it prints "arv-localserver: game server on <a.b.c.d:port>"
// on standard output. It stops on SIGTERM or SIGINT, when its parent exits,
// and after --max-seconds (default 600) in any case.
#include "common/DRXLog.h"
#include "tools/localserver/LocalGameServer.h"
#include "tools/localserver/LocalWorld.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{
    std::atomic<bool> gStop{false};

    void onSignal(int)
    {
        gStop.store(true);
    }

    struct Options
    {
        std::string world = ARV_CONTENT_DIR "/LocalServer/world.xml";
        std::string resources = ARV_CONTENT_DIR "/Res";
        std::uint16_t port = 0;
        // The longest run, seconds: a server left behind by a broken test ends.
        int maxSeconds = 600;
    };

    template <class T>
    bool number(const char* aText, T aLow, T aHigh, T& aOut)
    {
        const char* end = aText + std::strlen(aText);
        T value{};
        const auto [at, error] = std::from_chars(aText, end, value);
        if (error != std::errc() || at != end || value < aLow || value > aHigh)
            return false;
        aOut = value;
        return true;
    }

    bool parse(int aCount, char** aArguments, Options& aOptions)
    {
        for (int i = 1; i < aCount; ++i)
        {
            const std::string name = aArguments[i];
            if (i + 1 >= aCount)
                return false;
            const char* value = aArguments[++i];
            if (name == "--world")
                aOptions.world = value;
            else if (name == "--res")
                aOptions.resources = value;
            else if (name == "--port")
            {
                if (!number<std::uint16_t>(value, 0, 65535, aOptions.port))
                    return false;
            }
            else if (name == "--max-seconds")
            {
                if (!number<int>(value, 1, 24 * 3600, aOptions.maxSeconds))
                    return false;
            }
            else
                return false;
        }
        return true;
    }
}

int main(int aCount, char** aArguments)
{
    Options options;
    if (!parse(aCount, aArguments, options))
    {
        std::fprintf(stderr, "usage: arv-localserver [--world <file>] [--res <folder>] [--port <n>] [--max-seconds <n>]\n");
        return 2;
    }
    // Ends with its parent: the kernel's signal, and a watch on the parent's
    // id for a parent that went before the request took hold.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    DRX::ConfigureLogging(ARV_CONTENT_DIR "/ARVLogConfig.xml");

    LocalWorld world;
    std::string error;
    if (!world.load(options.world, options.resources, error))
    {
        std::fprintf(stderr, "arv-localserver: %s\n", error.c_str());
        return 1;
    }
    LocalGameServer server(world, options.port);
    if (!server.isGood())
    {
        std::fprintf(stderr, "arv-localserver: cannot listen on 127.0.0.1:%u\n", static_cast<unsigned>(options.port));
        return 1;
    }
    const char* key = std::getenv("ARV_LOCALSERVER_LOGIN_KEY");
    const char* ticket = std::getenv("ARV_LOCALSERVER_TICKET");
    std::uint32_t loginKey = 0;
    if (key != nullptr && ticket != nullptr && number<std::uint32_t>(key, 0, 0xFFFFFFFFu, loginKey))
        server.allow(loginKey, ticket, true);
    else
        std::fprintf(stderr, "arv-localserver: no login key and ticket in the environment; every log-on is refused\n");

    std::printf("arv-localserver: game server on %s\n", server.address().toString().c_str());
    std::fflush(stdout);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.maxSeconds);
    while (!gStop.load() && getppid() == parent && std::chrono::steady_clock::now() < deadline)
    {
        server.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}
