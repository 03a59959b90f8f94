// GameEntityFactory: which client entity class to make for a server entity
// type. Each entity type of the server's definitions has a 16-bit type id;
// at start-up every known type name (EntityClassTable.def) is resolved to
// its id and bound to one class, and when the server creates an entity the
// entity manager asks the factory for a new object of its type id.
//
// One process-wide factory, filled once at start-up and fixed afterwards.
// Game thread only.
#pragma once

#include "entities/GameEntityBase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <type_traits>

class GameEntityFactory
{
public:
    // Makes one client entity, default-constructed, owned by the caller.
    class RegisterBase
    {
    public:
        virtual ~RegisterBase() = default;
        virtual std::unique_ptr<GameEntityBase> create() const = 0;
    };

    template <class T>
    class EntityRegister final : public RegisterBase
    {
    public:
        std::unique_ptr<GameEntityBase> create() const override { return std::make_unique<T>(); }
    };

    // The loaded definitions' type id of an entity type name, or
    // INVALID_ENTITY_TYPE_ID when they do not define it.
    using TypeIdResolver = std::function<std::uint16_t(std::string_view aTypeName)>;

    // Built on first use, destroyed at process exit.
    static GameEntityFactory& GetInstance();

    GameEntityFactory() = default;
    GameEntityFactory(const GameEntityFactory&) = delete;
    GameEntityFactory& operator=(const GameEntityFactory&) = delete;

    // Binds the type id of aTypeName to T. A type id bound already is the
    // failed check "0 == mTypeRegistry.count( typeId )" and keeps its class;
    // so is a second name the definitions lack (both resolve to 0xFFFF).
    template <class T>
    void registerType(std::string_view aTypeName, const TypeIdResolver& aResolve)
    {
        static_assert(std::is_base_of_v<GameEntityBase, T>);
        registerCreator(aResolve(aTypeName), std::make_unique<EntityRegister<T>>());
    }

    // A new entity of the class bound to aTypeId; an unbound type id is the
    // failed check "FALSE" and gives null.
    std::unique_ptr<GameEntityBase> create(std::uint16_t aTypeId) const;

    bool isRegistered(std::uint16_t aTypeId) const { return mTypeRegistry.count(aTypeId) != 0; }

private:
    void registerCreator(std::uint16_t aTypeId, std::unique_ptr<RegisterBase> aCreator);

    std::map<std::uint16_t, std::unique_ptr<RegisterBase>> mTypeRegistry;
};
