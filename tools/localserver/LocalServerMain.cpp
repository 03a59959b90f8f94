// arv-localserver: the local server on 127.0.0.1 for tests and development.
//
//   arv-localserver [--world <file>] [--res <folder>] [--port <n>]
//                   [--accounts <file>] [--login-port <n>] [--run-folder <folder>]
//                   [--max-seconds <n>] [--cooked <folder>] [--crowd <n>]
//                   [--game-master <account>]...
//   arv-localserver [--cooked <folder>] --bump-cooked-version <category>
//
// Two services: the game server (UDP, --port) and the web login (HTTPS,
// --login-port; 0, the default of both, takes any free port). Each world
// selection the web login accepts hands the game server a fresh one-time key
// and ticket. The game server also accepts, any number of times, the key and
// ticket given in the environment (ARV_LOCALSERVER_LOGIN_KEY, a decimal
// number, and ARV_LOCALSERVER_TICKET, with ARV_LOCALSERVER_SESSION_KEY, hex
// digits, when that log-on must prove and seal with a session key), for
// clients that skip the web login: secrets stay out of the command line,
// which every local user can read. Each web login selection also gets a
// fresh random session key: its channel is sealed (PacketEncrypter.h). The
// environment's credentials carry the game masters' right when
// ARV_LOCALSERVER_GAME_MASTER is 1; an account of the web login, when its
// value GameMaster is 1 (LocalAccess.h), or when --game-master names it for
// this run only (the scripted session), so the sample accounts grant nothing;
// with --game-master the played character is of the game masters' type, whose
// methods the client sends only for such a character.
//
// The web login's certificate authority is written to the run folder (by
// default a new private folder under the temporary folder, removed at exit).
// Once both services listen it prints, on standard output:
//
//   arv-localserver: game server on <a.b.c.d:port>
//   arv-localserver: web login on <https://127.0.0.1:port>
//   arv-localserver: web login CA file <path>
//   arv-localserver: ready
//
// --crowd adds that many walking beings to the played character's space
// (LocalWorld::addCrowd), a crowd for the client to draw.
//
// The cooked game data comes from --cooked (LocalCookedData.h);
// --bump-cooked-version raises one category's version there and exits, also
// while a server runs on that folder.
//
// It stops on SIGTERM or SIGINT, when its parent exits, and after
// --max-seconds (default 600) in any case.
#include "common/DRXLog.h"
#include "tools/localserver/LocalCookedData.h"
#include "tools/localserver/LocalAccess.h"
#include "tools/localserver/LocalGameServer.h"
#include "tools/localserver/LocalWorld.h"
#include "tools/localserver/weblogin/WebLoginService.h"

#include <arpa/inet.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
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
        std::string accounts = ARV_CONTENT_DIR "/LocalServer/accounts.xml";
        std::uint16_t loginPort = 0;
        // Empty: a private temporary folder of this run.
        std::string runFolder;
        // The longest run, seconds: a server left behind by a broken test ends.
        int maxSeconds = 600;
        std::string cooked = ARV_CONTENT_DIR "/LocalServer/cooked";
        // -1: serve; else the category whose version to bump.
        std::int32_t bumpCategory = -1;
        // Walking beings added to the world's (LocalWorld::addCrowd).
        std::size_t crowd = 0;
        // Accounts given the game masters' right for this run.
        std::set<std::string> gameMasters;
    };

    // The run folder this program made, removed with what it holds at exit;
    // empty: none was made (the caller named one and owns it).
    class OwnedFolder
    {
    public:
        ~OwnedFolder()
        {
            std::error_code ignored;
            if (!mPath.empty())
                std::filesystem::remove_all(mPath, ignored);
        }
        // A new folder only this user can enter; false when none could be made.
        bool make()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "arv-localserver-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr)
                return false;
            mPath = pattern;
            return true;
        }
        const std::filesystem::path& path() const { return mPath; }

    private:
        std::filesystem::path mPath;
    };

    // Bytes of the session key each web login selection gets: an AES-256 key's worth.
    constexpr std::size_t SessionKeyBytes = 32;

    // Hex digits (an even number of them) as bytes.
    bool fromHex(const char* aText, std::string& aOut)
    {
        const std::size_t length = std::strlen(aText);
        if (length % 2 != 0)
            return false;
        aOut.clear();
        for (std::size_t i = 0; i < length; i += 2)
        {
            unsigned value = 0;
            const auto [at, error] = std::from_chars(aText + i, aText + i + 2, value, 16);
            if (error != std::errc() || at != aText + i + 2)
                return false;
            aOut += static_cast<char>(value);
        }
        return true;
    }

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
            else if (name == "--accounts")
                aOptions.accounts = value;
            else if (name == "--login-port")
            {
                if (!number<std::uint16_t>(value, 0, 65535, aOptions.loginPort))
                    return false;
            }
            else if (name == "--run-folder")
                aOptions.runFolder = value;
            else if (name == "--cooked")
                aOptions.cooked = value;
            else if (name == "--bump-cooked-version")
            {
                if (!number<std::int32_t>(value, 0, LocalCookedData::MaxCategoryId, aOptions.bumpCategory))
                    return false;
            }
            else if (name == "--max-seconds")
            {
                if (!number<int>(value, 1, 24 * 3600, aOptions.maxSeconds))
                    return false;
            }
            else if (name == "--game-master")
                aOptions.gameMasters.insert(value);
            else if (name == "--crowd")
            {
                if (!number<std::size_t>(value, 0, LocalWorld::MaxCrowd, aOptions.crowd))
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
        std::fprintf(stderr, "usage: arv-localserver [--world <file>] [--res <folder>] [--port <n>] [--accounts <file>] "
                     "[--login-port <n>] [--run-folder <folder>] [--max-seconds <n>] [--cooked <folder>] "
                     "[--bump-cooked-version <category>] [--crowd <n>] [--game-master <account>]\n");
        return 2;
    }
    if (options.bumpCategory >= 0)
    {
        std::string error;
        const std::optional<std::int32_t> version = LocalCookedData::BumpVersion(options.cooked, options.bumpCategory, error);
        if (!version)
        {
            std::fprintf(stderr, "arv-localserver: %s\n", error.c_str());
            return 1;
        }
        std::printf("arv-localserver: cooked category %d is at version %d\n", static_cast<int>(options.bumpCategory),
                    static_cast<int>(*version));
        return 0;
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
    if (!options.gameMasters.empty())
        world.setPlayerType(LocalAccess::GameMasterType);
    if (!world.load(options.world, options.resources, error) || !world.addCrowd(options.crowd, error))
    {
        std::fprintf(stderr, "arv-localserver: %s\n", error.c_str());
        return 1;
    }
    const LocalCookedData cookedData(options.cooked);
    LocalGameServer server(world, options.port);
    if (!server.isGood())
    {
        std::fprintf(stderr, "arv-localserver: cannot listen on 127.0.0.1:%u\n", static_cast<unsigned>(options.port));
        return 1;
    }
    server.setCookedData(&cookedData);
    const char* key = std::getenv("ARV_LOCALSERVER_LOGIN_KEY");
    const char* ticket = std::getenv("ARV_LOCALSERVER_TICKET");
    const char* sessionKeyHex = std::getenv("ARV_LOCALSERVER_SESSION_KEY");
    std::string sessionKey;
    if (sessionKeyHex != nullptr && !fromHex(sessionKeyHex, sessionKey))
    {
        std::fprintf(stderr, "arv-localserver: ARV_LOCALSERVER_SESSION_KEY is not hexadecimal\n");
        return 2;
    }
    std::uint32_t loginKey = 0;
    if (key != nullptr && ticket != nullptr && number<std::uint32_t>(key, 0, 0xFFFFFFFFu, loginKey))
    {
        const char* gameMaster = std::getenv("ARV_LOCALSERVER_GAME_MASTER");
        server.allow(loginKey, ticket, true, sessionKey, gameMaster != nullptr && std::string(gameMaster) == "1");
    }

    OwnedFolder ownedFolder;
    if (options.runFolder.empty())
    {
        if (!ownedFolder.make())
        {
            std::fprintf(stderr, "arv-localserver: cannot make a run folder: %s\n", std::strerror(errno));
            return 1;
        }
        options.runFolder = ownedFolder.path().string();
    }
    WebLoginServiceConfig login;
    login.accountsFile = options.accounts;
    login.runFolder = options.runFolder;
    login.port = options.loginPort;
    login.sessionKeyBytes = SessionKeyBytes;
    // On a service worker: allow() is the game server's one thread-safe call,
    // and its address does not change once bound.
    std::set<std::string> gameMasters = LocalAccess::GameMasterAccounts(options.accounts);
    gameMasters.insert(options.gameMasters.begin(), options.gameMasters.end());
    login.worldLocator = [&server, &gameMasters](const WebLoginSelection& aSelection) -> std::optional<WebLoginEndpoint> {
        server.allow(aSelection.loginKey, aSelection.ticket, false,
                     std::string(aSelection.sessionKey.begin(), aSelection.sessionKey.end()),
                     gameMasters.contains(aSelection.accountName));
        // The address keeps its port in network order; the endpoint's is the host's.
        return WebLoginEndpoint{"127.0.0.1", ntohs(server.address().port())};
    };
    // Declared after the game server: it stops (joining the locator's
    // threads) before the server goes.
    std::unique_ptr<WebLoginService> webLogin;
    try
    {
        webLogin = StartWebLoginService(login);
    }
    catch (const std::exception& aError)
    {
        std::fprintf(stderr, "arv-localserver: web login: %s\n", aError.what());
        return 1;
    }

    std::printf("arv-localserver: game server on %s\n", server.address().toString().c_str());
    std::printf("arv-localserver: web login on %s\n", webLogin->baseUrl().c_str());
    std::printf("arv-localserver: web login CA file %s\n", webLogin->caCertPath().string().c_str());
    std::printf("arv-localserver: ready\n");
    std::fflush(stdout);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.maxSeconds);
    while (!gStop.load() && getppid() == parent && std::chrono::steady_clock::now() < deadline)
    {
        server.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    webLogin->stop();
    return 0;
}
