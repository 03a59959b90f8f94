// LocalWorld: the small scripted world the local game server plays, read
// once from an XML file of the content (content/LocalServer/world.xml):
//
//   <LocalWorld>
//     <UpdateFrequency> 10 </UpdateFrequency>   ticks per second, 1-100
//     <InteractionRange> 4 </InteractionRange>  metres from a being within which the
//                                               player may use it (interact); none: any
//     <MapBounds> 500 </MapBounds>              metres from a map's origin (along x and z) a
//                                               character may move to; none: anywhere
//     <Space> <Id> 1 </Id> <Key> 2 </Key> <Data> text </Data> </Space>   0 or more
//     <Account> ...entity... </Account>         the client's own entity
//     <Entity> ...entity... </Entity>           0 or more others, sent with the account
//     <Answer>                                  0 or more
//       <Entity> ARVPlayer </Entity>            type of the client's own entity (default: the account's)
//       <When> requestCharacterVisuals </When>  an exposed base method of it, or
//       <WhenCell> setTargetID </WhenCell>      an exposed cell method of it
//       <Call> ...call... </Call>               the client call on that entity that answers it
//     </Answer>
//     <LogOffOn> logOff </LogOffOn>             base method of the account that ends the session
//     <Characters> ... </Characters>            the character screens (optional, below)
//     <Player> ... </Player>                    the played character (with Characters)
//     <RegionScripts> ... </RegionScripts>      calls on entering regions (LocalSequences.h)
//   </LocalWorld>
//
//   entity:  <Id> 1000 </Id> <Type> Account </Type>   type of entities.xml
//            <Space> 1 </Space> <Position> x y z </Position>   (others only)
//            <Property> <Name> accountName </Name> <Value> text </Value> </Property>
//            <Move> <Position> x y z </Position> <Velocity> x y z </Velocity>
//                   <Yaw> radians </Yaw> </Move>
//            <Path> <Speed> metres a second </Speed>   (beings only, optional)
//                   <Point> x y z </Point> ... </Path>  walked round and round,
//                                             from the first point, once the being entered
//            <Call> ...call... </Call>
//            <Map> Maps/Ringside </Map>   (beings only, optional) the map it stands
//                                             on; by default the player's first map
//   call:    <Method> onCharacterVisuals </Method>   a client method of the entity
//            <Arg> <Name> BodySet </Name> <Value> text </Value> </Arg>
//            <Arg> <Name> TargetId </Name> <From> aTargetID </From> </Arg>
//            <Arg> <Name> Stats </Name>                an ARRAY of FIXED_DICT:
//                  <Element> <StatId> 7 </StatId> <Current> 80 </Current> </Element>
//            </Arg>                                    0 or more elements, fields of simple kinds
//            <Arg> <Name> points </Name>               an ARRAY of VECTOR3:
//                  <Element> 5 0 5 </Element> ... </Arg>   one vector an element
//            <Arg> <Name> ComponentList </Name>        an ARRAY of STRING:
//                  <Element> Characters.HumanMale.HeadA </Element> ... </Arg>   one text an element
//   <From> takes the value from the call's source: in an answer the request's
//   argument of that name, in a call of the Player the played character's
//   field; the types must be the same, or both integers whose every source
//   value the argument holds (a character's INT8 level into an INT32).
//
//   <Characters>
//     <ListCall> onCharacterList </ListCall>   client method of the account whose one
//                                             argument (ARRAY of FIXED_DICT) is the list
//     <Character> <playerId> 7 </playerId> <name> Ava </name> ... </Character>   1 or more;
//                                             fields of the list's element, simple kinds
//     <NewCharacter> <level> 1 </level> ... </NewCharacter>   fields a created character
//                                             starts with (optional)
//     <CreateOn> createCharacter </CreateOn>   base method of the account (Name, ExtraName)
//     <CreateFailed> ...call... </CreateFailed>  on the account: the name is empty or taken
//     <PlayOn> playCharacter </PlayOn>         base method of the account (PlayerId)
//     <PlayFailed> ...call... </PlayFailed>    on the account: no playable character of the id
//     <PlayFailsAlways/>                       every play fails so (optional; for tests)
//   </Characters>
//   The element must have the fields playerId (INT32), name and extraName
//   (STRING) and playable (an integer); a created character gets the next
//   free playerId, the request's Name and ExtraName, and playable 1.
//
//   <Player>  ...entity... (Id, Type, Space, Position, Property, Call)
//     <Yaw> radians </Yaw>
//     <ReadyOn> onClientReady </ReadyOn>       base method of the player: the beings enter
//     <Being> ...entity... </Being>            0 or more, in the player's space
//     <LogOffOn> logOff </LogOffOn>            base method of the player ...
//     <LogOffArg> Disconnect </LogOffArg>      ... and its integer argument: 0 goes back
//                                             to the character screens, any other ends
//   </Player>
//
// A session of a world with Characters and Player, as the client sees it:
//   1. enableEntities: the update frequency, a tick, createBasePlayer of the
//      account (id, type) with its properties and calls, the list call with
//      the session's characters, the space data, the other entities.
//   2. CreateOn: CreateFailed when Name is empty, a character has it (letter
//      case aside) or the list is full (MaxCharacters); else the character
//      joins the list and the list call goes out again.
//   3. PlayOn with a playable character's id: resetEntities (0: the account
//      goes), createBasePlayer of the Player (id, type) with its properties,
//      createCellPlayer (id, space, vehicle 0, position, yaw, 0, 0), then the
//      Player's calls (the map load order); another id: PlayFailed.
//   4. ReadyOn (once per play): each being enters (enterAoI, createEntity,
//      properties, moves, calls).
//   5. Cell calls (entity 0 is the player; a being by its id) and base calls
//      of the player are logged, and answered where an Answer says so; a
//      call to an entity the client does not see, or no exposed method of
//      it, is dropped with a warning.
//   6. Player LogOffOn with 0: leaveAoI of each entered being, resetEntities
//      (0: the player goes), then the account and its list as in 1 (the
//      characters keep what was created; space data and other entities are
//      not sent again). Any other value, or the account's LogOffOn, ends the
//      session (loggedOff 0). Every list is per session.
//
// Names are checked against the entity definitions: an unknown type, method,
// property, argument or field refuses the file, naming the file and element.
// Values are given for the simple kinds (integers, FLOAT, STRING, WSTRING,
// VECTOR2-4) and checked against the declared type, and for call arguments
// that are lists of records (ARRAY of FIXED_DICT) as Elements whose fields
// are of those kinds, or lists of texts or vectors (ARRAY of STRING or VECTOR3); an argument or property left out (the only choice for
// other composite kinds) travels as its type's default, as does a field
// an Element leaves out. An answer's call also repeats every argument of the request that it
// has by name and type. Every list is bounded (Max* below) so a file cannot
// make the server loop or allocate without end. Immutable once loaded; one
// thread.
#pragma once

#include "net/EntityDescriptionMap.h"
#include "platform/server/ServerMessageHandler.h"
#include "tools/localserver/LocalCombat.h"
#include "tools/localserver/LocalItems.h"
#include "tools/localserver/LocalMissions.h"
#include "tools/localserver/LocalRings.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct LocalCall
{
    const MethodDescription* method = nullptr;
    DataType::PropertyTree arguments;
    // The arguments the file gave a value (the rest travel as their default,
    // or, in an answer, as the request's argument of the same name).
    std::vector<std::string> given;
    // Arguments taken from the call's source: the argument, its name in the
    // source and the source's type there (an integer of a narrower kind is
    // widened to the argument's).
    struct From
    {
        std::string argument;
        std::string source;
        const DataType* sourceType = nullptr;
    };
    std::vector<From> from;
    // {argument, character field}: STRING arguments that end with the
    // played character's field (after the given value and a space).
    std::vector<std::pair<std::string, std::string>> played;
};

struct LocalProperty
{
    std::int32_t index = 0;
    const DataDescription* description = nullptr;
    DataType::PropertyTree value; // under the property's name
};

struct LocalMove
{
    Position3D position;
    DRX::Vector3 velocity;
    float yaw = 0.0f;
};

struct LocalEntity
{
    EntityID id = 0;
    EntityTypeID type = 0;
    const EntityDescription* description = nullptr;
    SpaceID space = 0;
    Position3D position;
    std::vector<LocalProperty> properties;
    std::vector<LocalMove> moves;
    std::vector<LocalCall> calls;
    // A closed walk (two or more points) at pathSpeed metres a second.
    std::vector<Position3D> path;
    float pathSpeed = 0.0f;
    // The map a being stands on; empty: the map the player starts on.
    std::string map;
};

// Where a being walking aEntity's path stands aSeconds after it started:
// the position on the loop, the velocity along the leg (metres a second) and
// the yaw facing it (the client's radians: 0 along +z, a quarter turn +x).
// A path of fewer than two points, or no speed, stands at its first point
// (the entity's position without one).
LocalMove PathMove(const LocalEntity& aEntity, double aSeconds);

struct LocalAnswer
{
    // The type of the entity the request went to, and the method's list.
    const EntityDescription* entity = nullptr;
    MethodDescription::Component component = MethodDescription::BASE;
    std::string when;
    LocalCall call;
};

struct LocalSpaceData
{
    SpaceID space = 0;
    std::uint16_t key = 0;
    std::string data;
};

// The character screens and the played character.
struct LocalSession
{
    const MethodDescription* listCall = nullptr;
    std::vector<DataType::PropertyTree> characters;
    DataType::PropertyTree newCharacter;
    const MethodDescription* createOn = nullptr;
    LocalCall createFailed;
    const MethodDescription* playOn = nullptr;
    LocalCall playFailed;
    // Optional: the account's method that deletes a character (PlayerId).
    const MethodDescription* deleteOn = nullptr;
    bool playFailsAlways = false;

    LocalEntity player;
    float playerYaw = 0.0f;
    const MethodDescription* readyOn = nullptr;
    std::vector<LocalEntity> beings;
    const MethodDescription* playerLogOffOn = nullptr;
    std::string playerLogOffArg;
    const DataType* playerLogOffArgType = nullptr;
};

// The value of aTree's aName as a number, for the integer kinds of aType;
// false for another kind or an absent value.
bool LocalIntegerValue(const DataType::PropertyTree& aTree, const std::string& aName, const DataType& aType,
                       std::int64_t& aValue);

// Reads the <Element>s of a call argument of a list-of-VECTOR3 type into
// aTree under aName (at most aMax): 1 when read, 0 when aType is no such
// list (nothing done), -1 with aError (file and element) for a bad element.
int LocalReadVector3List(const DataSectionPtr& aArgument, const DataType& aType, DataType::PropertyTree& aTree,
                         const std::string& aName, std::size_t aMax, std::string& aError);

// Stores the integer aFromName of aFrom (of aFromType) under aName as a
// value of aType's wider kind; false when aFrom has no such value or aType
// does not hold every value of aFromType.
bool LocalWidenInteger(const DataType::PropertyTree& aFrom, const std::string& aFromName, const DataType& aFromType,
                       DataType::PropertyTree& aTree, const std::string& aName, const DataType& aType);

// Stores aText under aName as a value of aType (a simple kind); false when
// the text is no such value.
bool LocalSetValue(DataType::PropertyTree& aTree, const std::string& aName, const DataType& aType,
                   const std::string& aText);

class LocalWorld
{
public:
    // Bounds of one world file: a test world has a handful of each.
    static constexpr std::size_t MaxEntities = 256;
    static constexpr std::size_t MaxItemsPerEntity = 64;
    static constexpr std::size_t MaxPathPoints = 32;
    // Metres a second: faster than any being runs.
    static constexpr float MaxPathSpeed = 50.0f;
    static constexpr std::size_t MaxAnswers = 64;
    static constexpr std::size_t MaxSpaceData = 64;
    // Characters of the file, and of one session with those it creates: a
    // client lists a handful.
    static constexpr std::size_t MaxCharacters = 16;
    // Beings the crowd switch adds: each is an entity, a body composited
    // and a name plate on the client; five times the crowd it is measured with.
    static constexpr std::size_t MaxCrowd = 1000;

    // Reads the entity definitions under aResourceRoot ("entities/entities.xml")
    // and then aWorldFile. False with the reason (file and element) in aError.
    bool load(const std::filesystem::path& aWorldFile, const std::filesystem::path& aResourceRoot, std::string& aError);
    // Before load: the Player's entity type in place of the file's (empty:
    // the file's), for a run whose player is a game master. It must derive
    // from the file's, so that every call the file gives it still exists.
    void setPlayerType(std::string aType) { mPlayerType = std::move(aType); }
    // aType itself or its parent of that name, nearest first; null when none.
    static const EntityDescription* Ancestor(const EntityDescriptionMap& aDefinitions, const EntityDescription& aType,
                                             const std::string& aName);

    // Adds aCount beings to the Player's beings, after the file's, walking
    // small squares in a block ahead of the start beyond the sample
    // session's reach, each with its own name, level and health, in sixteen
    // looks of parts and tints (LocalCrowd.cpp). False with aError for more
    // than MaxCrowd or a world without a Player.
    bool addCrowd(std::size_t aCount, std::string& aError);

    const EntityDescriptionMap& definitions() const { return mDefinitions; }
    std::uint8_t updateFrequency() const { return mUpdateFrequency; }
    // Metres; 0: any distance.
    float interactionRange() const { return mInteractionRange; }
    float mapBounds() const { return mMapBounds; }
    const LocalEntity& account() const { return mAccount; }
    const std::vector<LocalEntity>& entities() const { return mEntities; }
    const std::vector<LocalSpaceData>& spaceData() const { return mSpaceData; }
    // The answer to aMethod of aComponent's list of an entity of aEntity's
    // type, or null.
    const LocalAnswer* answerTo(const EntityDescription& aEntity, MethodDescription::Component aComponent,
                                const std::string& aMethod) const;
    const std::string& logOffMethod() const { return mLogOffMethod; }
    // The play session, or null when the world has none.
    const LocalSession* session() const { return mSession.get(); }
    // The <Combat> section's rules (LocalCombat.h); empty without one.
    const LocalCombat& combat() const { return mCombat; }
    // The <Items> section's rules (LocalItems.h); empty without one.
    const LocalItems& items() const { return mItems; }
    // The <Rings> section: ring travel and minigames (LocalRings.h).
    const LocalRings& rings() const { return mRings; }
    // The <Missions> section: missions, dialogs and crafting (LocalMissions.h).
    const LocalMissions& missions() const { return mMissions; }
    // The fields of a character, name and type, in declaration order.
    const std::vector<std::pair<std::string, const DataType*>>& characterFields() const { return mCharacterFields; }

private:
    // aIsPlayer: the Player's section, whose own elements sit beside the
    // entity's and whose calls may take values from the played character.
    bool readEntity(const DataSectionPtr& aSection, bool aIsAccount, LocalEntity& aEntity, std::string& aError,
                    bool aIsPlayer = false);
    // aSource: the names and types a <From> may take (null: none allowed).
    bool readPath(const DataSectionPtr& aSection, LocalEntity& aEntity, std::string& aError);
    bool readCall(const DataSectionPtr& aSection, const EntityDescription& aType, LocalCall& aCall,
                  const std::vector<std::pair<std::string, const DataType*>>* aSource, std::string& aError);
    bool readAnswer(const DataSectionPtr& aSection, LocalAnswer& aAnswer, std::string& aError);
    bool readCharacters(const DataSectionPtr& aSection, std::string& aError);
    bool readPlayer(const DataSectionPtr& aSection, std::string& aError);
    bool readCharacter(const DataSectionPtr& aSection, DataType::PropertyTree& aCharacter, std::string& aError);
    // The exposed base method aSection's text names on aType.
    bool readBaseMethod(const DataSectionPtr& aSection, const EntityDescription& aType, const MethodDescription*& aMethod,
                        std::string& aError);

    EntityDescriptionMap mDefinitions;
    std::uint8_t mUpdateFrequency = 10;
    float mInteractionRange = 0.0f;
    float mMapBounds = 0.0f;
    LocalEntity mAccount;
    std::vector<LocalEntity> mEntities;
    std::vector<LocalAnswer> mAnswers;
    std::vector<LocalSpaceData> mSpaceData;
    std::string mLogOffMethod;
    std::string mPlayerType;
    std::string mPlayerFileType;
    std::unique_ptr<LocalSession> mSession;
    std::vector<std::pair<std::string, const DataType*>> mCharacterFields;
    LocalCombat mCombat;
    LocalRings mRings;
    LocalMissions mMissions;
    // The region scripts (LocalSequences.h): region id and its calls.
    friend class LocalSequences;
    std::vector<std::pair<std::int32_t, std::vector<LocalCall>>> mRegionScripts;
    LocalItems mItems;
};
