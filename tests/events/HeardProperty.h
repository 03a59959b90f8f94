// Records one property of every event of type E the hub delivers, for the
// length of the recorder's life.
#pragma once

#include "events/ARVEventManager.h"

#include <string>
#include <vector>

template <class E, class T>
class HeardProperty
{
public:
    explicit HeardProperty(std::string aName) : mName(std::move(aName))
    {
        ARVEventManager::GetInstance().Connect(this, &HeardProperty::onEvent);
    }
    ~HeardProperty() { ARVEventManager::GetInstance().Disconnect(this, &HeardProperty::onEvent); }
    HeardProperty(const HeardProperty&) = delete;
    HeardProperty& operator=(const HeardProperty&) = delete;

    void onEvent(E* aEvent, void*)
    {
        T value{};
        aEvent->getProperty(mName, value);
        mValues.push_back(value);
    }

    std::vector<T> mValues;

private:
    std::string mName;
};
