// The vocabulary and subscription tables against the code that uses them:
// the handlers of the network events and the subscribers' connections are
// read from the program's sources, so a property read under a name the
// vocabulary does not have, or a connection the subscription table does not
// list (or a row no code makes), fails here instead of at run time.
//
// The reading is plain text matching, kept to the forms the code uses:
//   a handler   "Class::method(Event_NetIn_X* aEvent" or "(const Event_Net_X* aEvent"
//   a read      "aEvent->getProperty("Name"" inside that handler's body
//   a connection "Connect...(... &Class::method" of such a handler
#include "net/events/NetEventSubscriptions.h"
#include "net/events/NetEventVocabulary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    const fs::path SourceRoot = fs::path(ARV_TEST_SOURCE_DIR) / ".." / ".." / "..";

    // The parts of the local player proxy subscribe in its name.
    const std::map<std::string, std::string> SubscriberOfClass = {
        {"PlayerLogin", "GameProxyPlayer"},   {"PlayerMapTravel", "GameProxyPlayer"},
        {"PlayerTargeting", "GameProxyPlayer"}, {"PlayerStatus", "GameProxyPlayer"},
        {"PlayerRequests", "GameProxyPlayer"},
    };

    struct Handler
    {
        std::string mClass;
        std::string mEvent;
        std::string mFile;
        std::set<std::string> mReads;
    };

    struct Sources
    {
        // "Class::method" -> the handler.
        std::map<std::string, Handler> mHandlers;
        // Subscriber -> the events its connections name.
        std::map<std::string, std::set<std::string>> mConnections;
    };

    std::string ReadFile(const fs::path& aPath)
    {
        std::ifstream in(aPath, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The body from the "{" at or after aFrom to its matching "}".
    std::string BodyFrom(const std::string& aText, std::size_t aFrom)
    {
        const std::size_t open = aText.find('{', aFrom);
        if (open == std::string::npos)
            return {};
        int depth = 0;
        for (std::size_t i = open; i < aText.size(); ++i)
        {
            if (aText[i] == '{')
                ++depth;
            else if (aText[i] == '}' && --depth == 0)
                return aText.substr(open, i - open + 1);
        }
        return {};
    }

    std::vector<fs::path> ProgramSources()
    {
        std::vector<fs::path> files;
        for (fs::recursive_directory_iterator it(SourceRoot), end; it != end; ++it)
        {
            const std::string name = it->path().filename().string();
            if (it->is_directory() && (name.rfind("build", 0) == 0 || name == "tests" || name == "fuzz" ||
                                       name == "bench" || name == "tools" || name.rfind('.', 0) == 0))
            {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file() && it->path().extension() == ".cpp")
                files.push_back(it->path());
        }
        return files;
    }

    const Sources& ReadSources()
    {
        static const Sources sources = [] {
            Sources read;
            const std::regex handler(
                R"(\b((?:\w+::)*\w+)::(\w+)\s*\(\s*(?:const\s+)?(Event_Net(?:In)?_\w+)\s*\*\s*(\w*)\s*,)");
            std::vector<std::pair<fs::path, std::string>> texts;
            for (const fs::path& file : ProgramSources())
                texts.emplace_back(file, ReadFile(file));
            for (const auto& [file, text] : texts)
            {
                for (std::sregex_iterator it(text.begin(), text.end(), handler), end; it != end; ++it)
                {
                    const std::smatch& match = *it;
                    // A definition, not a call: its body follows before any ";".
                    const std::size_t after = static_cast<std::size_t>(match.position(0) + match.length(0));
                    const std::size_t brace = text.find('{', after);
                    if (brace == std::string::npos || text.find(';', after) < brace)
                        continue;
                    Handler& entry = read.mHandlers[match[1].str() + "::" + match[2].str()];
                    entry.mClass = match[1].str();
                    entry.mEvent = match[3].str();
                    entry.mFile = fs::relative(file, SourceRoot).generic_string();
                    if (match[4].length() == 0)
                        continue; // the event is not read
                    const std::string body = BodyFrom(text, after);
                    const std::regex readOf("\\b" + match[4].str() + R"re(\s*->\s*getProperty\s*\(\s*"([^"]+)")re");
                    for (std::sregex_iterator r(body.begin(), body.end(), readOf), rend; r != rend; ++r)
                        entry.mReads.insert((*r)[1].str());
                }
            }
            const std::regex connection(R"(\bConnect\w*\s*\([^;]*?&((?:\w+::)*\w+)::(\w+)\s*\))");
            for (const auto& [file, text] : texts)
            {
                for (std::sregex_iterator it(text.begin(), text.end(), connection), end; it != end; ++it)
                {
                    const auto found = read.mHandlers.find((*it)[1].str() + "::" + (*it)[2].str());
                    if (found == read.mHandlers.end())
                        continue;
                    const auto mapped = SubscriberOfClass.find(found->second.mClass);
                    const std::string subscriber =
                        mapped != SubscriberOfClass.end() ? mapped->second : found->second.mClass;
                    read.mConnections[subscriber].insert(found->second.mEvent);
                }
            }
            return read;
        }();
        return sources;
    }
}

TEST(NetEventTablesAgainstCode, TheSourcesAreFound)
{
    const Sources& sources = ReadSources();
    EXPECT_GT(sources.mHandlers.size(), 50u) << SourceRoot;
    EXPECT_TRUE(sources.mConnections.count("GameBeing"));
    EXPECT_TRUE(sources.mConnections.count("GameProxyPlayer"));
}

// Regression: the handlers spelt their property names as literals that
// nothing compared with the vocabulary.
TEST(NetEventTablesAgainstCode, EveryHandlersReadIsAVocabularyArgumentOfItsEvent)
{
    for (const auto& [name, handler] : ReadSources().mHandlers)
    {
        const NetEventInfo* event = FindNetEvent(handler.mEvent);
        if (handler.mEvent.rfind("Event_NetIn_", 0) != 0 && event == nullptr)
            continue; // a plain notification (Event_Net_*), not a server call
        ASSERT_NE(event, nullptr) << handler.mEvent << " of " << name << " (" << handler.mFile << ")";
        if (event->mCoverage == NetArgCoverage::ByDeclaration)
            continue;
        for (const std::string& read : handler.mReads)
            EXPECT_NE(FindNetArgument(handler.mEvent, read), nullptr)
                << name << " (" << handler.mFile << ") reads \"" << read << "\" of " << handler.mEvent
                << ", which the vocabulary does not list";
    }
}

// Rows of subscribers built in part: their handlers come with the features
// that need them.
const std::set<std::pair<std::string, std::string>> NotBuiltYet = {
    // The ability plays of the effect results come with the abilities.
    {"SequenceManager", "Event_NetIn_onEffectResults"},
};

// Regression: the subscribers connected by hand, and the table of who hears
// what was checked against nothing.
TEST(NetEventTablesAgainstCode, EverySubscribersConnectionsAreItsRowsOfTheTable)
{
    std::map<std::string, std::set<std::string>> table;
    std::set<std::string> tableEvents;
    for (const NetSubscription& subscription : NetSubscriptions())
    {
        tableEvents.insert(std::string(subscription.mEvent));
        if (subscription.mCallback == NetCallbackKind::Member)
            table[std::string(subscription.mSubscriber)].insert(std::string(subscription.mEvent));
    }
    for (const auto& [subscriber, connected] : ReadSources().mConnections)
    {
        // The table's kinds: the server's calls and the notifications it lists.
        std::set<std::string> network;
        for (const std::string& event : connected)
        {
            if (event.rfind("Event_NetIn_", 0) == 0 || tableEvents.count(event))
                network.insert(event);
        }
        if (network.empty())
            continue;
        const auto rows = table.find(subscriber);
        ASSERT_NE(rows, table.end()) << subscriber << " connects network events but has no rows";
        for (const std::string& event : network)
            EXPECT_TRUE(rows->second.count(event)) << subscriber << " connects " << event << ", not in the table";
        for (const std::string& event : rows->second)
            EXPECT_TRUE(network.count(event) || NotBuiltYet.count({subscriber, event}))
                << subscriber << " has the row " << event << " but connects it nowhere";
    }
}
