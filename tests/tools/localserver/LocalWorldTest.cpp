// The world description's session elements as the local server reads them:
// the sample world, and a table of bad files, each refused with its file,
// element and reason.
#include "tools/localserver/LocalWorld.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
    // A small world with every session element.
    const std::string GoodWorld = R"(<LocalWorld>
  <Account> <Id> 1000 </Id> <Type> Account </Type> </Account>
  <Answer>
    <Entity> ARVPlayer </Entity> <WhenCell> setTargetID </WhenCell>
    <Call> <Method> onTargetUpdate </Method> <Arg> <Name> TargetId </Name> <From> aTargetID </From> </Arg> </Call>
  </Answer>
  <Characters>
    <ListCall> onCharacterList </ListCall>
    <Character> <playerId> 1 </playerId> <name> Ava </name> <playable> 1 </playable> </Character>
    <NewCharacter> <level> 1 </level> </NewCharacter>
    <CreateOn> createCharacter </CreateOn>
    <CreateFailed> <Method> onCharacterCreateFailed </Method> </CreateFailed>
    <PlayOn> playCharacter </PlayOn>
    <PlayFailed> <Method> onCharacterLoadFailed </Method> </PlayFailed>
  </Characters>
  <Player>
    <Id> 1001 </Id> <Type> ARVPlayer </Type> <Space> 1 </Space> <Yaw> 0.5 </Yaw>
    <Call> <Method> onBeingNameUpdate </Method> <Arg> <Name> BeingName </Name> <From> name </From> </Arg> </Call>
    <ReadyOn> onClientReady </ReadyOn>
    <Being> <Id> 2001 </Id> <Type> ARVMob </Type> <Space> 1 </Space>
      <Call> <Method> onLevelUpdate </Method> <Arg> <Name> Level </Name> <Value> 3 </Value> </Arg> </Call>
      <Call> <Method> onStatUpdate </Method> <Arg> <Name> Stats </Name>
        <Element> <StatId> 7 </StatId> <Current> 80 </Current> <Max> 100 </Max> </Element>
        <Element> <StatId> 8 </StatId> </Element> </Arg> </Call> </Being>
    <LogOffOn> logOff </LogOffOn>
    <LogOffArg> Disconnect </LogOffArg>
  </Player>
</LocalWorld>
)";

    // Writes world texts to a folder of its own and loads them from there, so a test states its
    // world as a string and compares one string with the refusal. The entity types and methods
    // named in those texts are not declared in them; load() passes the content's Res folder along
    // with the file.
    class LocalWorldFiles : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The process id keeps test processes that run at the same time out of each other's
            // folder. Tests within one process share the name, which works because they run one
            // after another and TearDown removes the folder between them.
            mFolder = std::filesystem::temp_directory_path() / ("arv-localworld-" + std::to_string(::getpid()));
            std::filesystem::create_directories(mFolder);
        }
        void TearDown() override { std::filesystem::remove_all(mFolder); }

        // Loads aText as world.xml; the refusal, or empty when it loaded.
        std::string load(const std::string& aText, LocalWorld& aWorld) const
        {
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before the world reads the file. A named stream still open at the load could leave
            // part of the text in its buffer. Opening also truncates, so a second load in the same
            // test sees nothing of the first text.
            std::ofstream(mFolder / "world.xml") << aText;
            std::string error;
            if (aWorld.load(mFolder / "world.xml", std::string(ARV_CONTENT_DIR) + "/Res", error))
                return {};
            // An empty result means loaded, so a refusal that gives no reason must be turned into
            // some text. Otherwise a test expecting "" would pass on a world that was refused.
            return error.empty() ? "refused without a reason" : error;
        }

        std::filesystem::path mFolder;
    };
}

TEST_F(LocalWorldFiles, TheSampleWorldHasItsSession)
{
    LocalWorld world;
    std::string error;
    ASSERT_TRUE(world.load(std::string(ARV_CONTENT_DIR) + "/LocalServer/world.xml", std::string(ARV_CONTENT_DIR) + "/Res",
                           error))
        << error;
    const LocalSession* session = world.session();
    // Asserted rather than expected, since everything below goes through this pointer.
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(session->characters.size(), 1u);
    std::string name;
    session->characters[0].getProperty("name", name);
    EXPECT_EQ(name, "Ava");
    EXPECT_EQ(session->player.id, 1001);
    EXPECT_EQ(session->player.description->name(), "ARVPlayer");
    // An assertion because the checks below index up to beings[7]; with fewer beings they would
    // read past the end. The order of the beings in the sample file matters too: moving one there
    // breaks the indexed checks here.
    ASSERT_EQ(session->beings.size(), 9u);
    EXPECT_EQ(session->beings[2].id, 2003);
    EXPECT_EQ(session->beings[3].id, 2004) << "the trainer";
    EXPECT_EQ(session->beings[0].map, "") << "on the player's first map";
    EXPECT_EQ(session->beings[7].map, "Maps/Ringside") << "Ringside's keypad";
    EXPECT_FALSE(world.combat().empty());
    EXPECT_FALSE(world.rings().empty());
    EXPECT_FALSE(world.missions().empty());
    EXPECT_EQ(session->playerLogOffArg, "Disconnect");
    const EntityDescription* player = session->player.description;
    // answerTo tells a method with an answer from one without by a null pointer, and it is asked
    // by entity type, by cell or base side, and by name. The two player lookups differ in the name
    // alone; the last one covers the account's base side.
    EXPECT_NE(world.answerTo(*player, MethodDescription::CELL, "requestSpectateList"), nullptr);
    EXPECT_EQ(world.answerTo(*player, MethodDescription::CELL, "setTargetID"), nullptr) << "taken without an answer";
    EXPECT_NE(world.answerTo(world.account().description[0], MethodDescription::BASE, "requestCharacterVisuals"), nullptr);
}

// A run whose player is a game master plays the sample's character as the
// game masters' type; a type that does not derive from the file's is refused.
TEST_F(LocalWorldFiles, ThePlayerTypeOfARunReplacesTheFilesOnlyWithADerivedType)
{
    // The empty type leaves the file's own ARVPlayer in place. ARVGmPlayer replaces it, while
    // ARVMob, which exists but does not derive from it, and a name that is no type at all both
    // make the load fail.
    const struct
    {
        const char* type;
        const char* played; // null: refused
    } cases[] = {{"", "ARVPlayer"}, {"ARVGmPlayer", "ARVGmPlayer"}, {"ARVMob", nullptr}, {"NoSuchType", nullptr}};
    for (const auto& test : cases)
    {
        LocalWorld world;
        // Set before the load, because the load is where the type is checked and the player's
        // description is chosen.
        world.setPlayerType(test.type);
        std::string error;
        const bool loaded = world.load(std::string(ARV_CONTENT_DIR) + "/LocalServer/world.xml",
                                       std::string(ARV_CONTENT_DIR) + "/Res", error);
        // Compares in both directions: a type that should be refused but loads fails here just as
        // a refused good one does. The condition below then keeps the null name and the session of
        // a failed load from being used.
        EXPECT_EQ(loaded, test.played != nullptr) << test.type << ": " << error;
        if (loaded && test.played != nullptr)
        {
            EXPECT_EQ(world.session()->player.description->name(), test.played) << test.type;
            // The file's calls resolve on the type played.
            EXPECT_NE(world.answerTo(*world.session()->player.description, MethodDescription::CELL, "requestSpectateList"),
                      nullptr)
                << test.type;
        }
    }
}

TEST_F(LocalWorldFiles, ASmallSessionWorldLoads)
{
    LocalWorld world;
    // The tables below each change this one text, so their refusals mean something only while the
    // unchanged text loads.
    EXPECT_EQ(load(GoodWorld, world), "");
    ASSERT_NE(world.session(), nullptr);
    EXPECT_FLOAT_EQ(world.session()->playerYaw, 0.5f);

    // A list argument holds its elements, each with the fields given (-1: absent).
    const LocalCall& stats = world.session()->beings.at(0).calls.at(1);
    // The stats are the being's second call, at(1), after its level. Asserting the read keeps the
    // loop from running over a list that was never filled.
    DataType::PropertyList list;
    ASSERT_TRUE(stats.arguments.getProperty("Stats", list));
    std::vector<std::vector<std::int32_t>> records;
    for (auto at = list.begin(); at != list.end(); ++at)
    {
        DataType::PropertyTree record;
        ASSERT_TRUE(at->getProperty(record));
        std::vector<std::int32_t> fields;
        for (const char* field : {"StatId", "Current", "Max"})
        {
            // The result of getProperty decides, not the value: a field left out of the file
            // reports false and is recorded as -1. The second element gives StatId 8 alone and so
            // becomes {8, -1, -1}, which shows that missing fields stay absent instead of turning
            // into 0.
            std::int32_t value = 0;
            fields.push_back(record.getProperty(field, value) ? value : -1);
        }
        records.push_back(fields);
    }
    EXPECT_EQ(records, (std::vector<std::vector<std::int32_t>>{{7, 80, 100}, {8, -1, -1}}));
}

TEST_F(LocalWorldFiles, BadNamesAndElementsAreRefusedWithTheirPlace)
{
    // One row is one edit of GoodWorld: the text to find, what to put in its place, and the whole
    // refusal expected. An empty replacement removes an element.
    struct Case
    {
        const char* replace;
        const char* with;
        const char* error;
    };
    // Many rows use names that exist but do not fit the place, such as a cell method given as a
    // base method or a method lacking the needed argument, so the check is more than a name
    // lookup. Where the searched text spans a line break after Space, it matches the being alone,
    // since the player's Space is followed by Yaw on the same line.
    const Case cases[] = {
        {"<WhenCell> setTargetID </WhenCell>", "<WhenCell> setTargetId </WhenCell>",
         "world.xml: Answer: \"setTargetId\" is no exposed cell method of ARVPlayer"},
        {"<WhenCell> setTargetID </WhenCell>", "<When> setTargetID </When>",
         "world.xml: Answer: \"setTargetID\" is no exposed base method of ARVPlayer"},
        {"<WhenCell> setTargetID </WhenCell>", "", "world.xml: Answer: expected one of When and WhenCell"},
        {"<Entity> ARVPlayer </Entity>", "<Entity> Nobody </Entity>", "world.xml: Answer/Entity: unknown entity type \"Nobody\""},
        {"<From> aTargetID </From>", "<From> aTarget </From>",
         "world.xml: Answer/Call/Arg/From: \"aTarget\" is nothing this call can take a value from"},
        {"<ListCall> onCharacterList </ListCall>", "<ListCall> onCharacterLists </ListCall>",
         "world.xml: Characters/ListCall: \"onCharacterLists\" is no client method of Account"},
        {"<ListCall> onCharacterList </ListCall>", "<ListCall> onCharacterCreateFailed </ListCall>",
         "world.xml: Characters/ListCall: the method's one argument must be a sequence of FIXED_DICT"},
        {"<name> Ava </name>", "<nam> Ava </nam>", "world.xml: Characters/Character/nam: \"nam\" is no field of a character"},
        {"<playerId> 1 </playerId>", "<playerId> one </playerId>", "world.xml: Characters/Character/playerId: no value of type INT32"},
        {"<NewCharacter>", "<Character> <playerId> 1 </playerId> </Character> <NewCharacter>",
         "world.xml: Characters/Character: a second character 1"},
        {"<CreateOn> createCharacter </CreateOn>", "<CreateOn> makeCharacter </CreateOn>",
         "world.xml: Characters/CreateOn: \"makeCharacter\" is no exposed base method of Account"},
        {"<PlayOn> playCharacter </PlayOn>", "<PlayOn> logOff </PlayOn>",
         "world.xml: Characters/PlayOn: the method needs PlayerId (INT32)"},
        {"<PlayFailed> <Method> onCharacterLoadFailed </Method> </PlayFailed>", "",
         "world.xml: Characters: expected CreateOn, CreateFailed, PlayOn and PlayFailed"},
        {"<CreateOn>", "<CreatOn> x </CreatOn> <CreateOn>", "world.xml: Characters/CreatOn: unknown element"},
        {"<ReadyOn> onClientReady </ReadyOn>", "<ReadyOn> onClientReadyNow </ReadyOn>",
         "world.xml: Player/ReadyOn: \"onClientReadyNow\" is no exposed base method of ARVPlayer"},
        {"<LogOffOn> logOff </LogOffOn>", "<LogOffOn> interact </LogOffOn>",
         "world.xml: Player/LogOffOn: \"interact\" is no exposed base method of ARVPlayer"},
        {"<LogOffArg> Disconnect </LogOffArg>", "<LogOffArg> Disconnected </LogOffArg>",
         "world.xml: Player/LogOffArg: \"Disconnected\" is no integer argument of logOff"},
        {"<From> name </From>", "<From> playable </From>", "world.xml: Player/Call/Arg/From: \"playable\" is no STRING"},
        // An integer is taken into a wider one only: a character's INT8 level has values a UINT8 has not.
        {"<Method> onBeingNameUpdate </Method> <Arg> <Name> BeingName </Name> <From> name </From>",
         "<Method> onSquadLeft </Method> <Arg> <Name> aReason </Name> <From> level </From>",
         "world.xml: Player/Call/Arg/From: \"level\" is no UINT8"},
        {"<Method> onBeingNameUpdate </Method> <Arg> <Name> BeingName </Name> <From> name </From>",
         "<Method> onAlignmentUpdate </Method> <Arg> <Name> alignment </Name> <From> playerId </From>",
         "world.xml: Player/Call/Arg/From: \"playerId\" is no INT8"},
        {"<Yaw> 0.5 </Yaw>", "<Yaw> half </Yaw>", "world.xml: Player/Yaw: Yaw is no number"},
        {"<Type> ARVMob </Type>", "<Type> ARVMobile </Type>", "world.xml: Player/Being: unknown entity type \"ARVMobile\""},
        {"<Method> onLevelUpdate </Method>", "<Method> onLevelUp </Method>",
         "world.xml: Player/Being/Call: \"onLevelUp\" is no client method of ARVMob"},
        {"<Value> 3 </Value>", "<From> name </From>",
         "world.xml: Player/Being/Call/Arg/From: \"name\" is nothing this call can take a value from"},
        {"<Id> 2001 </Id>", "<Id> 1001 </Id>", "world.xml: Player/Being: a being with the player's id"},
        {"<ReadyOn>", "<Ready> x </Ready> <ReadyOn>", "world.xml: Player/Ready: unknown element"},
        {"<Id> 1001 </Id>", "<Id> 1000 </Id>", "world.xml: Player: a player with the account's id"},
        {"<Arg> <Name> Level", "<Argument/> <Arg> <Name> Level", "world.xml: Player/Being/Call/Argument: unknown element"},
        {"<Space> 1 </Space> <Yaw>", "<Space> 1 </Space> <Speed> 3 </Speed> <Yaw>", "world.xml: Player/Speed: unknown element"},
        {"<Current> 80 </Current>", "<Health> 80 </Health>",
         "world.xml: Player/Being/Call/Arg/Element/Health: \"Health\" is no field of the element"},
        {"<Current> 80 </Current>", "<Current> most </Current>",
         "world.xml: Player/Being/Call/Arg/Element/Current: no value of type INT32"},
        {"<Element> <StatId> 8 </StatId> </Element>", "<Value> 8 </Value>",
         "world.xml: Player/Being/Call/Arg/Value: unknown element (a list takes Element)"},
        {"<Space> 1 </Space>\n      <Call>", "<Space> 1 </Space> <Path> <Speed> 2 </Speed> <Point> 0 0 0 </Point> </Path> <Call>",
         "world.xml: Player/Being/Path: a path needs a Speed and two or more points"},
        {"<Space> 1 </Space>\n      <Call>",
         "<Space> 1 </Space> <Path> <Speed> 0 </Speed> <Point> 0 0 0 </Point> <Point> 1 0 0 </Point> </Path> <Call>",
         "world.xml: Player/Being/Path/Speed: expected a speed above 0 and at most 50.000000"},
        {"<Space> 1 </Space>\n      <Call>", "<Space> 1 </Space> <Path> <Speed> 2 </Speed> <Point> 0 0 </Point> </Path> <Call>",
         "world.xml: Player/Being/Path/Point: expected three numbers"},
        {"<Space> 1 </Space>\n      <Call>", "<Space> 1 </Space> <Path> <Step/> </Path> <Call>",
         "world.xml: Player/Being/Path/Step: unknown element"},
        {"<Space> 1 </Space> <Yaw>", "<Space> 1 </Space> <Path/> <Yaw>", "world.xml: Player/Path: only beings walk a path"},
        {"<Space> 1 </Space> <Yaw>", "<Space> 1 </Space> <Map> Maps/Ringside </Map> <Yaw>",
         "world.xml: Player/Map: only beings stand on a map of their own"},
        {"<Space> 1 </Space>\n      <Call>", "<Space> 1 </Space> <Map> </Map> <Call>", "world.xml: Player/Being/Map: expected a map path"},
        // The rules of reach: ranges in metres, the bags an item type fits.
        {"</Player>", "</Player> <InteractionRange> 0 </InteractionRange>",
         "world.xml: InteractionRange: expected an interaction range from 0 to 1000 metres"},
        {"</Player>", "</Player> <MapBounds> -5 </MapBounds>",
         "world.xml: MapBounds: expected map bounds from 0 to 1000000 metres"},
        {"</Player>", "</Player> <Combat> <Ability> <Id> 1 </Id> <Damage> 1 </Damage> <Range> -3 </Range> </Ability> </Combat>",
         "world.xml: Combat/Ability/Range: expected a range from 0 to 10000 metres"},
        {"</Player>", "</Player> <Items> <Fits> <Type> 5 </Type> </Fits> </Items>", "world.xml: Items/Fits: no Bags"},
        {"</Player>", "</Player> <Items> <Fits> <Type> 5 </Type> <Bags> 1 16 </Bags> </Fits> </Items>",
         "world.xml: Items/Fits/Bags: only a sale puts items into the buyback bag"},
        {"</Player>", "</Player> <Items> <Fits> <Type> 5 </Type> <Bags> 1 chest </Bags> </Fits> </Items>",
         "world.xml: Items/Fits/Bags: \"chest\" is no bag id"},
        // Region scripts: calls of the player, each region once.
        {"</Player>", "</Player> <RegionScripts> <Region> <Id> 0 </Id> </Region> </RegionScripts>",
         "world.xml: RegionScripts/Region/Id: a region's Id is a whole number from 1 to 2147483647"},
        {"</Player>", "</Player> <RegionScripts> <Region> <Id> 3 </Id> </Region> </RegionScripts>",
         "world.xml: RegionScripts/Region: a region without calls"},
        {"</Player>", "</Player> <RegionScripts> <Area/> </RegionScripts>", "world.xml: RegionScripts/Area: unknown element"},
        {"</Player>",
         "</Player> <RegionScripts> <Region> <Id> 3 </Id> <Call> <Method> onSequence </Method> </Call> </Region>"
         " <Region> <Id> 3 </Id> <Call> <Method> onSequence </Method> </Call> </Region> </RegionScripts>",
         "world.xml: RegionScripts/Region/Id: region 3 given twice"},
        {"</Player>", "</Player> <RegionScripts> <Region> <Id> 3 </Id> <Call> <Method> onSequense </Method> </Call> </Region> </RegionScripts>",
         "world.xml: RegionScripts/Region/Call: \"onSequense\" is no client method of ARVPlayer"},
    };
    // Each row starts from a fresh copy of the text and a fresh world, so no edit or half-loaded
    // state carries over into the next one.
    for (const Case& each : cases)
    {
        // Rows share the line of the failing check, so the trace names the row by its replacement
        // text.
        SCOPED_TRACE(each.with);
        std::string text = GoodWorld;
        const std::size_t at = text.find(each.replace);
        // Guards the table against GoodWorld: if that text is reworded, even in its spacing, a row
        // that no longer matches fails here instead of loading an unedited world. The assertion
        // ends the whole test, so later rows are not run then.
        ASSERT_NE(at, std::string::npos);
        // Changes the first occurrence only. A search text that appears more than once in
        // GoodWorld therefore edits the earliest place, which has to be the one named in the
        // expected refusal.
        text.replace(at, std::strlen(each.replace), each.with);
        LocalWorld world;
        EXPECT_EQ(load(text, world), each.error);
    }

    // A list is bounded like the other items of an entity.
    {
        std::string text = GoodWorld;
        const std::string one = "<Element> <StatId> 8 </StatId> </Element>";
        std::string many;
        // Makes 64 copies in place of the second element. The first one, StatId 7, stays in the
        // list, so it holds 65, one more than the limit.
        for (std::size_t i = 0; i < LocalWorld::MaxItemsPerEntity; ++i)
            many += one;
        text.replace(text.find(one), one.size(), many);
        LocalWorld world;
        EXPECT_EQ(load(text, world), "world.xml: Player/Being/Call/Arg/Element: more than 64 elements");
    }

    // The two session parts go together.
    const std::size_t player = GoodWorld.find("<Player>");
    // Cuts the text before the Player element and closes the root again, which leaves Characters
    // without its counterpart in a file that is otherwise well formed.
    const std::string noPlayer = GoodWorld.substr(0, player) + "</LocalWorld>\n";
    LocalWorld world;
    EXPECT_EQ(load(noPlayer, world), "world.xml: Characters and Player go together");
}

TEST_F(LocalWorldFiles, ABeingWalksItsPathRoundAtItsSpeed)
{
    std::string text = GoodWorld;
    const std::string at = "<Space> 1 </Space>\n      <Call>";
    // Puts the path between the being's Space and its first call. The search text includes the
    // line break and indentation, so it has to follow the layout of GoodWorld exactly.
    text.replace(text.find(at), at.size(),
                 "<Space> 1 </Space> <Path> <Speed> 2 </Speed> <Point> 0 0 0 </Point> <Point> 0 0 4 </Point> "
                 "<Point> 3 0 4 </Point> </Path> <Call>");
    LocalWorld world;
    ASSERT_EQ(load(text, world), "");
    const LocalEntity& being = world.session()->beings.at(0);
    // The path holds the three points as given; the leg from the last point back to the first is
    // not stored as a fourth one.
    ASSERT_EQ(being.path.size(), 3u);
    // Legs of 4, 3 and 5 metres: a loop of 12 metres, 6 seconds at 2 m/s.
    struct Case
    {
        double mSeconds;
        Position3D mPosition;
        Position3D mVelocity;
        float mYaw;
    };
    // At 2.5 seconds the being has gone 5 metres: 4 up the first leg and 1 along the second, so it
    // is at x 1, z 4. Yaw 0 faces +z and a quarter turn, 1.5707964, faces +x. A time below zero
    // stands for the start and does not wrap backwards: wrapped, -1 would give the place at 5
    // seconds, on the last leg.
    const Case cases[] = {
        {0.0, {0, 0, 0}, {0, 0, 2}, 0.0f},
        {1.0, {0, 0, 2}, {0, 0, 2}, 0.0f},
        {2.5, {1, 0, 4}, {2, 0, 0}, 1.5707964f},
        {6.0, {0, 0, 0}, {0, 0, 2}, 0.0f}, // round again
        {-1.0, {0, 0, 0}, {0, 0, 2}, 0.0f},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.mSeconds);
        // The place follows from the path and the time alone, so the rows need no order and no
        // stepping from one to the next.
        const LocalMove move = PathMove(being, each.mSeconds);
        EXPECT_NEAR(move.position.x, each.mPosition.x, 1e-4);
        EXPECT_NEAR(move.position.z, each.mPosition.z, 1e-4);
        EXPECT_NEAR(move.velocity.x, each.mVelocity.x, 1e-4);
        EXPECT_NEAR(move.velocity.z, each.mVelocity.z, 1e-4);
        EXPECT_NEAR(move.yaw, each.mYaw, 1e-4);
    }
    // 4.5 seconds at 2 m/s are 9 metres. The first two legs take 7 of them, leaving 2 of the last
    // leg's 5, from (3, 4) towards (0, 0): x = 3 - 3 * 2 / 5 = 1.8 and z = 4 - 4 * 2 / 5 = 2.4.
    const LocalMove back = PathMove(being, 4.5);
    EXPECT_NEAR(back.position.x, 1.8, 1e-4) << "a metre along the last leg back";
    EXPECT_NEAR(back.position.z, 2.4, 1e-4);
    // The player has no path, so PathMove has no legs to measure and must still return a move with
    // no velocity.
    EXPECT_TRUE(PathMove(world.session()->player, 3.0).velocity.x == 0.0f) << "no path: standing";
}

// Call arguments that are lists of vectors (a region's outline).
namespace
{
    // The elements of the list argument aName, each read as T (a list missing
    // or an element of another type fails the test).
    template <class T>
    std::vector<T> ElementsOf(const DataType::PropertyTree& aArguments, const std::string& aName)
    {
        DataType::PropertyList list;
        // EXPECT and not ASSERT, because an ASSERT returns without a value and so compiles only in
        // void functions. After a failed read the test goes on, is marked failed, and compares
        // whatever was gathered.
        EXPECT_TRUE(aArguments.getProperty(aName, list)) << aName;
        std::vector<T> values;
        for (const auto& element : list)
        {
            T value{};
            EXPECT_TRUE(element.getProperty(value)) << aName;
            values.push_back(value);
        }
        return values;
    }

    // The points go into the argument as raw XML, so a test can also pass elements that do not
    // belong there. The world has a plain Entity and neither Characters nor Player, so its calls
    // are found through entities() and not through a session.
    std::string WorldWithPoints(const std::string& aPoints)
    {
        // The adjacent literals join into one before the + is applied, and aPoints makes the sum a
        // std::string. Two literals with a + between them would not compile.
        return "<LocalWorld>\n"
               "  <Account> <Id> 1000 </Id> <Type> Account </Type> </Account>\n"
               "  <Entity> <Id> 1001 </Id> <Type> ARVPlayer </Type>\n"
               "    <Call> <Method> addClientHintedGenericRegion </Method>\n"
               "      <Arg> <Name> regionId </Name> <Value> 101 </Value> </Arg>\n"
               "      <Arg> <Name> points </Name> " + aPoints + " </Arg> </Call> </Entity>\n"
               "</LocalWorld>\n";
    }

}

TEST_F(LocalWorldFiles, AVectorListArgumentHoldsOneVectorAnElement)
{
    LocalWorld world;
    ASSERT_EQ(load(WorldWithPoints("<Element> 2 0 8 </Element> <Element> 8 0.5 14 </Element>"), world), "");
    // Asserted first because front() on an empty vector is undefined.
    ASSERT_EQ(world.entities().size(), 1u);
    const LocalCall& call = world.entities().front().calls.at(0);
    // Compared exactly, which holds because the values in the file, 0.5 included, have exact float
    // forms.
    EXPECT_EQ(ElementsOf<DRX::Vector3>(call.arguments, "points"), (std::vector<DRX::Vector3>{{2, 0, 8}, {8, 0.5f, 14}}));
}

TEST_F(LocalWorldFiles, ABadVectorListElementIsRefusedWithItsPlace)
{
    LocalWorld world;
    // Looks for the reason inside the refusal instead of comparing all of it. Should the bad world
    // load, the helper returns an empty string, the search finds nothing and the test still fails.
    EXPECT_NE(load(WorldWithPoints("<Element> 2 0 </Element>"), world).find("expected three numbers"), std::string::npos);
    EXPECT_NE(load(WorldWithPoints("<Point> 2 0 8 </Point>"), world).find("unknown element (a list takes Element)"),
              std::string::npos);
}

// Call arguments that are lists of texts (a being's appearance components).
namespace
{
    // BodySet is an ordinary text argument beside the list under test, so the call mixes both
    // forms. As with the points, the components are inserted as raw XML.
    std::string WorldWithComponents(const std::string& aComponents)
    {
        return "<LocalWorld>\n"
               "  <Account> <Id> 1000 </Id> <Type> Account </Type> </Account>\n"
               "  <Entity> <Id> 2001 </Id> <Type> ARVMob </Type>\n"
               "    <Call> <Method> BeingAppearance </Method>\n"
               "      <Arg> <Name> BodySet </Name> <Value> Characters.HumanMale.HumanMale </Value> </Arg>\n"
               "      <Arg> <Name> ComponentList </Name> " + aComponents + " </Arg> </Call> </Entity>\n"
               "</LocalWorld>\n";
    }
}

TEST_F(LocalWorldFiles, ATextListArgumentHoldsOneTextAnElementInOrder)
{
    LocalWorld world;
    ASSERT_EQ(load(WorldWithComponents("<Element> Characters.HumanMale.HeadB </Element> <Element> </Element>"
                                       "<Element> Characters.HumanMale.TorsoA </Element>"),
                   world),
              "");
    const LocalCall& call = world.entities().at(0).calls.at(0);
    // The middle element holds nothing but a space and is kept as an empty text in its place.
    // Dropping it would move TorsoA up to second.
    EXPECT_EQ(ElementsOf<std::string>(call.arguments, "ComponentList"), (std::vector<std::string>{"Characters.HumanMale.HeadB", "", "Characters.HumanMale.TorsoA"}));
    // given names the arguments the file supplied, in the file's order, the list counted once
    // whatever its length.
    EXPECT_EQ(call.given, (std::vector<std::string>{"BodySet", "ComponentList"}));
}

TEST_F(LocalWorldFiles, ABadTextListIsRefusedWithItsPlace)
{
    const std::string many = [] {
        std::string elements;
        // The <= makes 65 elements, one above the limit. Here the list holds nothing else, unlike
        // the stats list, where one element is already present.
        for (std::size_t i = 0; i <= LocalWorld::MaxItemsPerEntity; ++i)
            elements += "<Element> Characters.HumanMale.HeadA </Element>";
        return elements;
    }();
    // The refusals leave out the file name, which is added at the comparison.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<Value> Characters.HumanMale.HeadA </Value>", "Entity/Call/Arg/Value: unknown element (a list takes Element)"},
        {"<Element> <Name> HeadA </Name> </Element>",
         "Entity/Call/Arg/Element: an element of a text list holds text, not elements"},
        {many, "Entity/Call/Arg/Element: more than 64 elements"},
    };
    for (const auto& [components, refusal] : cases)
    {
        LocalWorld world;
        EXPECT_EQ(load(WorldWithComponents(components), world), "world.xml: " + refusal) << components;
    }
}

TEST_F(LocalWorldFiles, ACrowdWalksBesideTheWorldsBeingsWithIdsOfItsOwnAndIsBounded)
{
    LocalWorld world;
    std::string error;
    ASSERT_TRUE(world.load(std::string(ARV_CONTENT_DIR) + "/LocalServer/world.xml", std::string(ARV_CONTENT_DIR) + "/Res",
                           error))
        << error;
    // Taken before the crowd joins, so it is also the index of the first crowd being: the loop
    // below relies on the crowd being appended after the world's own beings.
    const std::size_t own = world.session()->beings.size();
    ASSERT_TRUE(world.addCrowd(200, error)) << error;
    const std::vector<LocalEntity>& beings = world.session()->beings;
    ASSERT_EQ(beings.size(), own + 200);
    std::set<EntityID> ids;
    for (const LocalEntity& being : beings)
        ids.insert(being.id);
    // A set drops repeats, so equal sizes mean that no two beings share an id, neither within the
    // crowd nor between it and the sample's beings. The player is not among the beings and is
    // checked separately.
    EXPECT_EQ(ids.size(), beings.size()) << "every id once";
    EXPECT_EQ(ids.count(world.session()->player.id), 0u);
    std::set<std::string> names;
    for (std::size_t index = own; index < beings.size(); ++index)
    {
        const LocalEntity& being = beings[index];
        EXPECT_EQ(being.space, world.session()->player.space);
        // Asserted inside the loop, so the first being without its four points ends the test.
        ASSERT_EQ(being.path.size(), 4u) << "walking";
        EXPECT_GT(being.pathSpeed, 0.0f);
        // Beyond the targeting key's 40 metres from where the session goes (z up to 11).
        EXPECT_GT(being.position.z, 11.0f + 40.0f);
        // Goes through all calls of a being, as the name may sit in any of them; getProperty
        // returns false for the calls without a BeingName. Starting at own keeps the sample's
        // names out, so exactly 200 are expected.
        for (const LocalCall& call : being.calls)
        {
            std::string name;
            if (call.arguments.getProperty("BeingName", name))
                names.insert(name);
        }
    }
    EXPECT_EQ(names.size(), 200u) << "each its own name";

    LocalWorld other;
    ASSERT_TRUE(other.load(std::string(ARV_CONTENT_DIR) + "/LocalServer/world.xml", std::string(ARV_CONTENT_DIR) + "/Res",
                           error));
    // A world without a crowd is used, so the refusal comes from this one number: MaxCrowd is
    // 1000, and one more gives the 1001 in the text.
    EXPECT_FALSE(other.addCrowd(LocalWorld::MaxCrowd + 1, error));
    EXPECT_EQ(error, "a crowd of 1001 beings: at most 1000");
    LocalWorld noPlayer;
    // A world with nothing but an account loads, so what fails next is the crowd and not the file.
    // Even a crowd of one is refused there, for want of a player.
    ASSERT_EQ(load("<LocalWorld> <Account> <Id> 1 </Id> <Type> Account </Type> </Account> </LocalWorld>", noPlayer), "");
    EXPECT_FALSE(noPlayer.addCrowd(1, error));
    EXPECT_EQ(error, "a crowd needs a world with a Player to walk beside");
}
