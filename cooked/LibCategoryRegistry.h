// LibCategoryRegistry: the cooked-data categories of the process, by id,
// and how the rest of the game reaches their elements.
//
// The start-up gives the cache folder and the hub (Initialize), then creates
// the categories (CreateCookedCategories: 0 first, then the server categories
// in the order of CookedCategories.def); they live until the registry is
// cleared at shut-down or destroyed at exit, and a server category answers
// network events in creation order. There is no category 12.
//
// getElement<T> gives what the client holds now (memory, else archive);
// requestElement<T> makes the element available and announces it with an
// owned Event_Cache_ElementReady at the next broadcast, never inside the
// call: at once when held, else by asking the server (at once, or once the
// server has pushed what it announced). Main thread only.
#pragma once

#include "cooked/CookedCategories.h"
#include "cooked/CookedSettings.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

class LibCategoryRegistry
{
public:
    static LibCategoryRegistry& GetInstance();

    // The cache folder of every archive ("\" read as "/") and the hub of the
    // ready events element access queues (null: none are queued).
    static void Initialize(const std::wstring& aCacheFolder, DRX::EventSignal* aHub);

    ~LibCategoryRegistry();

    // Takes aCategory under its id, replacing (and deleting) one already there.
    void insert(std::unique_ptr<LibCategoryBase> aCategory);
    LibCategoryBase* find(int aCategoryId) const;
    // Deletes every category (shut-down, tests).
    void clear();
    std::size_t size() const { return mCategories.size(); }

    template <int N>
    static LibCategoryBase* findCategory()
    {
        return GetInstance().find(N);
    }

    // The category of an element class, or null while it does not exist.
    template <class T>
    static typename CookedCategoryOf<T>::Type* findCategoryOf()
    {
        return static_cast<typename CookedCategoryOf<T>::Type*>(findCategory<CookedCategoryOf<T>::Id>());
    }

    template <class T>
    static DRX::RefCountedObj<T> getElement(std::int32_t aKey)
    {
        auto* category = findCategoryOf<T>();
        return category != nullptr ? category->GetElement(aKey) : DRX::RefCountedObj<T>();
    }

    template <class T>
    static void requestElement(std::int32_t aKey)
    {
        auto* category = findCategoryOf<T>();
        if (category == nullptr)
            return;
        if (DRX::RefCountedObj<T> element = category->GetElement(aKey); element.get() != nullptr)
            queueElementReady<CookedCategoryOf<T>::Id, T>(aKey, element);
        else
            category->RequestFromServer(aKey);
    }

    template <int N>
    static void sendElementRequest(std::int32_t aKey)
    {
        Detail::QueueElementDataRequest(N, aKey);
    }

    template <int N, class T>
    static void queueElementReady(std::int32_t aKey, const DRX::RefCountedObj<T>& aElement)
    {
        DRX::EventSignal* hub = Detail::CookedSettings::Get().mHub;
        if (hub == nullptr)
            return;
        auto ready = std::make_unique<Event_Cache_ElementReady<std::int32_t, T>>();
        ready->mCategory = N;
        ready->mKey = aKey;
        ready->mElement = aElement;
        hub->Emit(ready.get());
        ready.release();
    }

private:
    LibCategoryRegistry() = default;

    std::map<int, LibCategoryBase*> mCategories;
};

// The twenty categories, category 0 over aCoverNodeArchives (the player's own
// first), each inserted right after its constructor.
void CreateCookedCategories(const std::list<std::wstring>& aCoverNodeArchives);
