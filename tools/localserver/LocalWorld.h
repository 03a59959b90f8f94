// LocalWorld: the small scripted world the local game server plays, read
// once from an XML file of the content (content/LocalServer/world.xml):
//
//   <LocalWorld>
//     <UpdateFrequency> 10 </UpdateFrequency>   ticks per second, 1-100
//     <Space> <Id> 1 </Id> <Key> 2 </Key> <Data> text </Data> </Space>   0 or more
//     <Account> ...entity... </Account>         the client's own entity
//     <Entity> ...entity... </Entity>           0 or more others
//     <Answer>                                  0 or more
//       <When> requestCharacterVisuals </When>  a base method of the account
//       <Call> ...call... </Call>               the client call that answers it
//     </Answer>
//     <LogOffOn> logOff </LogOffOn>             base method that ends the session
//   </LocalWorld>
//
//   entity:  <Id> 1000 </Id> <Type> Account </Type>   type of entities.xml
//            <Space> 1 </Space> <Position> x y z </Position>   (others only)
//            <Property> <Name> accountName </Name> <Value> text </Value> </Property>
//            <Move> <Position> x y z </Position> <Velocity> x y z </Velocity>
//                   <Yaw> radians </Yaw> </Move>
//            <Call> ...call... </Call>
//   call:    <Method> onCharacterVisuals </Method>   a client method of the entity
//            <Arg> <Name> BodySet </Name> <Value> text </Value> </Arg>
//
// Names are checked against the entity definitions: an unknown type, method,
// property or argument refuses the file. Values are given for the simple
// kinds (integers, FLOAT, STRING, WSTRING, VECTOR2-4) and checked against
// the declared type; an argument or property left out (the only choice for
// composite kinds) travels as its type's default. An answer's call also
// repeats every argument of the request that it has by name and type.
// Every list is bounded (Max* below) so a file cannot make the server loop
// or allocate without end. Immutable once loaded; one thread.
#pragma once

#include "platform/server/EntityDescriptionMap.h"
#include "platform/server/ServerMessageHandler.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct LocalCall
{
    const MethodDescription* method = nullptr;
    DataType::PropertyTree arguments;
    // The arguments the file gave a value (the rest travel as their default,
    // or, in an answer, as the request's argument of the same name).
    std::vector<std::string> given;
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
};

struct LocalAnswer
{
    std::string when;
    LocalCall call;
};

struct LocalSpaceData
{
    SpaceID space = 0;
    std::uint16_t key = 0;
    std::string data;
};

class LocalWorld
{
public:
    // Bounds of one world file: a test world has a handful of each.
    static constexpr std::size_t MaxEntities = 256;
    static constexpr std::size_t MaxItemsPerEntity = 64;
    static constexpr std::size_t MaxAnswers = 64;
    static constexpr std::size_t MaxSpaceData = 64;

    // Reads the entity definitions under aResourceRoot ("entities/entities.xml")
    // and then aWorldFile. False with the reason (file and element) in aError.
    bool load(const std::filesystem::path& aWorldFile, const std::filesystem::path& aResourceRoot, std::string& aError);

    const EntityDescriptionMap& definitions() const { return mDefinitions; }
    std::uint8_t updateFrequency() const { return mUpdateFrequency; }
    const LocalEntity& account() const { return mAccount; }
    const std::vector<LocalEntity>& entities() const { return mEntities; }
    const std::vector<LocalSpaceData>& spaceData() const { return mSpaceData; }
    // The answer to a base method of the account, or null.
    const LocalAnswer* answerTo(const std::string& aMethod) const;
    const std::string& logOffMethod() const { return mLogOffMethod; }

private:
    bool readEntity(const DataSectionPtr& aSection, bool aIsAccount, LocalEntity& aEntity, std::string& aError);
    bool readCall(const DataSectionPtr& aSection, const EntityDescription& aType, LocalCall& aCall, std::string& aError);

    EntityDescriptionMap mDefinitions;
    std::uint8_t mUpdateFrequency = 10;
    LocalEntity mAccount;
    std::vector<LocalEntity> mEntities;
    std::vector<LocalAnswer> mAnswers;
    std::vector<LocalSpaceData> mSpaceData;
    std::string mLogOffMethod;
};
