/*
 * Decides whether an appearance request reaches the appearance manager, and logs each decision
 * when logging is on. Requests pass only for a ready entity with no open transaction; a
 * transaction holds them back through mHoldAppearance and asks once itself at the end.
 */
#include "entities/GameEntityBase.h"

#include "common/DRXString.h"
#include "entities/AppearanceBackend.h"
#include "entities/GameAppearanceManager.h"
#include "entities/GameEntityServices.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

std::wstring AppearanceClassName(const GameEntityBase& aEntity)
{
    // typeid on a polymorphic reference names the derived class, so "10GameEntity" becomes "class
    // GameEntity". The demangled buffer comes from malloc, hence the free deleter.
    const char* mangled = typeid(aEntity).name();
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                            &std::free);
    return L"class " + DRX::widen(std::string(status == 0 && demangled ? demangled.get() : mangled));
}

void GameEntityBase::requestAppearance(const char* aReason)
{
    GameAppearanceManager* manager = GameEntityServices::Get().getAppearanceManager();
    const bool ready = isReadyForAppearance();
    // A refused request is not remembered. A held one is covered by the transaction's closing
    // request, but one made before the entity is ready needs a later request.
    const bool schedule = ready && !mHoldAppearance;
    const wchar_t* outcome = !ready ? L"' - ENTITY NOT READY"
                             : mHoldAppearance ? L"' - HOLD FOR TRANSACTION"
                                               : L"' - SCHEDULING JOB";

    if (manager != nullptr && manager->getBackend().isLogEnabled())
    {
        manager->getBackend().writeLog(L"Appearance request - entity: `" + AppearanceClassName(*this) + L"`:" +
                                       std::to_wstring(mEntityId) + L" reason: '" +
                                       DRX::widen(std::string(aReason != nullptr ? aReason : "")) + outcome);
    }
    if (manager != nullptr && schedule)
        manager->requestAppearance(*this);
}

GameEntityBase::AppearanceTransaction::AppearanceTransaction(GameEntityBase& aEntity)
    : mEntity(aEntity), mSavedHold(aEntity.mHoldAppearance)
{
    mEntity.mHoldAppearance = true;
}

GameEntityBase::AppearanceTransaction::~AppearanceTransaction()
{
    // The hold must be restored before asking, or the request would be held too. An inner
    // transaction saved true, so it restores true and stays silent; the outermost saved false and
    // asks, even if nothing changed.
    mEntity.mHoldAppearance = mSavedHold;
    if (!mSavedHold)
        mEntity.requestAppearance("commit transation");
}
