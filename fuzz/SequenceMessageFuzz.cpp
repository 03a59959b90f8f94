// Reads the input as a server sequence message (source, target, sequence id,
// view type, primary flag, impact time, instance id, then name/value pairs
// up to a NUL) followed by a cooked event sequence record, and plays it
// through the sequence manager against a world with the two entities.
// Nothing may crash or leak.
#include "cooked/CookedKismetEvents.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnWorld.h"
#include "world/SeqEvents.h"
#include "world/SequenceManager.h"
#include "world/SequenceWorldHost.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace
{
    // Stands in for the game world: entities exist only if they are in mActors, and no option has
    // a value. The pointers are not owned here; SetUp keeps the world and the script rooted.
    class FuzzHost final : public SequenceWorldHost
    {
    public:
        std::optional<float> option(const wchar_t*) const override { return std::nullopt; }
        // Exactly one path resolves, the one that the fallback record in the entry point names.
        // Any other gives null.
        USequence* loadSequence(const FString& aPath) override { return aPath == L"Pkg.Script" ? mScript : nullptr; }
        UObject* loadObject(const FString&) override { return nullptr; }
        void setSequenceTarget(std::int32_t, std::int32_t) override {}
        bool entityExists(std::int32_t aId) const override { return mActors.count(aId) != 0; }
        AActor* entityActor(std::int32_t aId) const override
        {
            const auto found = mActors.find(aId);
            return found != mActors.end() ? found->second : nullptr;
        }
        std::optional<FVector> entityPosition(std::int32_t aId) const override
        {
            // Known entities are all at the origin; an unknown one has no position, in agreement
            // with entityExists.
            return entityExists(aId) ? std::optional<FVector>(FVector()) : std::nullopt;
        }
        std::int32_t localPlayerEntityId() const override { return 1; }
        void requestEventSequence(std::int32_t) override {}
        std::optional<bool> localPlayerInCombat() const override { return true; }
        std::optional<float> localPlayerHealthFraction() const override { return 0.5f; }
        std::optional<std::int32_t> entityAmmoType(std::int32_t) const override { return 0; }

        USequence* mScript = nullptr;
        std::map<std::int32_t, AActor*> mActors;
    };

    // Builds the world, two pawns and one script, which then serve all inputs. The host is static
    // because its address is handed out and must stay valid after the return.
    FuzzHost& SetUp()
    {
        static FuzzHost host;
        auto* world = ConstructObject<UWorld>();
        world->AddToRoot();
        GWorld = world;
        ULevel* level = ULevel::GetPersistentLevel(world);
        // Entity 1 is also the local player, so messages can name the player, another entity or
        // one that does not exist.
        for (std::int32_t id : {1, 2})
        {
            auto* pawn = level->SpawnActor<APawn>();
            pawn->EntityID = id;
            host.mActors[id] = pawn;
        }
        host.mScript = ConstructObject<USequence>();
        // The host holds only a plain pointer, which does not keep the script from garbage
        // collection; the root does.
        host.mScript->AddToRoot();
        // The script is the outer of each object and must also be given it through
        // AddSequenceObject. Beside the begin event it gets two named variables of different
        // kinds, a string and a vector.
        auto* begin = ConstructObject<USeqEvent_ActionBegin>(USeqEvent_ActionBegin::StaticClass(), host.mScript);
        host.mScript->AddSequenceObject(begin);
        auto* text = ConstructObject<USeqVar_String>(USeqVar_String::StaticClass(), host.mScript);
        text->VarName = L"Line";
        host.mScript->AddSequenceObject(text);
        auto* where = ConstructObject<USeqVar_Vector>(USeqVar_Vector::StaticClass(), host.mScript);
        where->VarName = L"Where";
        host.mScript->AddSequenceObject(where);
        // The host is set before the manager is first asked for, so the manager never runs here
        // without one.
        SetSequenceWorldHost(&host);
        SequenceManager::GetInstance();
        return host;
    }

    // Walks over the caller's bytes without owning them. Each read shortens the rest, and reads at
    // the end give zero or empty text, never bytes past the input.
    struct Reader
    {
        const std::uint8_t* mData;
        std::size_t mSize;
        std::int32_t int32()
        {
            std::int32_t value = 0;
            const std::size_t count = mSize < sizeof(value) ? mSize : sizeof(value);
            std::memcpy(&value, mData, count);
            mData += count;
            mSize -= count;
            return value;
        }
        // Takes four bytes like int32 and keeps the lowest eight bits, so the next field starts
        // four bytes on.
        char int8() { return static_cast<char>(int32() & 0xff); }
        std::string text()
        {
            std::size_t length = 0;
            while (length < mSize && mData[length] != 0)
                ++length;
            std::string value(reinterpret_cast<const char*>(mData), length);
            // The NUL is consumed but not returned: ab, NUL, c gives ab and leaves c. Without a
            // NUL the whole rest is the text.
            const std::size_t used = length < mSize ? length + 1 : length;
            mData += used;
            mSize -= used;
            return value;
        }
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    // Set up on the first input only; world, pawns and script carry over to later ones.
    static FuzzHost& host = SetUp();
    (void)host;
    // The seven fixed fields take four bytes each, so pairs begin at byte 28; a shorter input
    // fills the remaining fields with zeros.
    Reader reader{aData, aSize};
    Event_NetIn_onSequence message;
    message.setProperty("SourceID", reader.int32());
    message.setProperty("TargetID", reader.int32());
    // Kept in a variable because the record below must arrive under the same key as the message
    // asked for.
    const std::int32_t id = reader.int32();
    message.setProperty("KismetEventSetSeqID", id);
    message.setProperty("ViewType", reader.int8());
    message.setProperty("PrimaryTarget", reader.int8());
    message.setProperty("ImpactTime", reader.int32());
    message.setProperty("InstanceId", reader.int32());
    DRX::TypedPropertyList pairs;
    // Stopping at four pairs leaves later bytes for the record. If the input ends after a name,
    // its value is empty.
    for (int i = 0; i < 4 && reader.mSize > 0; ++i)
    {
        DRX::TypedPropertyTree pair;
        pair.setProperty("name", reader.text());
        pair.setProperty("value", reader.text());
        pairs.addProperty(pair);
    }
    message.setProperty("NameValuePairs", pairs);
    // The message goes out before its record, so the manager has to cope with data that arrives
    // later.
    ARVEventManager::GetInstance().EmitImmediate(&message);

    DRX::RefCountedObj<CookedKismetEventSequenceData> element(new CookedKismetEventSequenceData());
    std::istringstream record(std::string(reinterpret_cast<const char*>(reader.mData), reader.mSize));
    // Bytes that do not load still lead to a usable record, with the one script path the host
    // resolves. Fields other than these two stay as the failed load left them.
    if (!element->load(record))
    {
        element->mEventId = 1000;
        element->mScriptName = L"Pkg.Script";
    }
    Event_Cache_ElementReady<std::int32_t, CookedKismetEventSequenceData> ready;
    ready.mCategory = CookedKismetEventSequenceData::CategoryId;
    ready.mKey = id;
    ready.mElement = element;
    ARVEventManager::GetInstance().EmitImmediate(&ready);
    // Runs the level sequences for half a second, so that what the record started gets to execute.
    TickLevelSequences(0.5f);
    // The manager is shared by all inputs, so it is reset before the next one.
    SequenceManager::GetInstance().reset();
    return 0;
}
