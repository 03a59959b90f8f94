// The editor's selection: the objects (actors) a designer has picked, in
// the order they were picked. Two notifications reach its listeners: one
// per object whose selection changed (ObjectSelected), and one when a
// change is complete (SelectionChanged, from NoteSelectionChange), which
// the views redraw on. The selection keeps its objects alive for the
// collector but drops an actor once it is destroyed. Main thread only.
#pragma once

#include "platform/engine/UnObject.h"

#include <vector>

class USelection;

class FSelectionListener
{
public:
    virtual ~FSelectionListener() = default;
    virtual void ObjectSelected(USelection& aSelection, UObject* aObject, bool aSelected)
    {
        static_cast<void>(aSelection);
        static_cast<void>(aObject);
        static_cast<void>(aSelected);
    }
    virtual void SelectionChanged(USelection& aSelection) { static_cast<void>(aSelection); }
};

class USelection : public UObject
{
    DECLARE_CLASS(USelection, UObject, CLASS_Intrinsic | CLASS_Transient, Editor)

    // Adds aObject at the end (or takes it out); nothing when it already is
    // (or is not) selected. ObjectSelected follows each change.
    void Select(UObject* aObject, bool aSelect = true);
    void Deselect(UObject* aObject) { Select(aObject, false); }
    void DeselectAll();
    void NoteSelectionChange();

    bool IsSelected(const UObject* aObject) const;
    // The live objects, in selection order; destroyed actors left out.
    std::vector<UObject*> GetSelected() const;
    // The selected objects of aClass (or derived), in selection order.
    template <class T>
    std::vector<T*> GetSelectedOf() const
    {
        std::vector<T*> found;
        for (UObject* object : GetSelected())
            if (object->IsA(T::StaticClass()))
                found.push_back(static_cast<T*>(object));
        return found;
    }
    // The last live object selected; null when none.
    UObject* GetTop() const;
    std::size_t Num() const { return GetSelected().size(); }

    // The listener must remove itself before it goes.
    void AddListener(FSelectionListener* aListener);
    void RemoveListener(FSelectionListener* aListener);

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    static bool IsLive(const UObject* aObject);
    std::vector<UObject*> mSelected;
    std::vector<FSelectionListener*> mListeners;
};
