/*
 * Translates between the stored records and the gSOAP binding's objects. Reading copies everything
 * out, so the records do not depend on the context they came from, and it evens out null pointers
 * on the way. Writing allocates the objects in the given context but lets their texts and optional
 * numbers point into the records. The records must therefore stay alive and unchanged until the
 * document has been sent.
 */
#include "tools/contentservice/ContentWire.h"

using namespace UnRPC;

namespace
{
    // The binding's fields are non-const pointers, hence the cast; the text is not copied and must
    // not be written through. An empty string gives a pointer to an empty text, not null.
    wchar_t* Ptr(const std::wstring& aText)
    {
        return const_cast<wchar_t*>(aText.c_str());
    }

    // The point belongs to the context, and its coordinates are copies.
    unrpc__Point3D* Point(struct soap* aSoap, const FStoredPoint3D& aPoint)
    {
        unrpc__Point3D* point = soap_new_unrpc__Point3D(aSoap);
        point->x = aPoint.X;
        point->y = aPoint.Y;
        point->z = aPoint.Z;
        return point;
    }

    FStoredPoint3D Stored(const unrpc__Point3D& aPoint)
    {
        return {aPoint.x, aPoint.y, aPoint.z};
    }
}

namespace ContentWire
{
    // Null entries are dropped, so the result can be shorter than the list: "a", null, "b" gives
    // two strings, and positions after the null shift.
    std::vector<std::wstring> Strings(const unrpc__ArrayOfString& aList)
    {
        std::vector<std::wstring> strings;
        for (const wchar_t* text : aList.stringSet)
            if (text != nullptr)
                strings.emplace_back(text);
        return strings;
    }

    std::vector<FStoredSpawnPoint> SpawnPoints(const unrpc__SpawnPoints& aList)
    {
        std::vector<FStoredSpawnPoint> points;
        for (const unrpc__SpawnPoint* point : aList.spawnPoint)
        {
            if (point == nullptr)
                continue;
            // The braces fill the members by position, so their order has to follow the
            // declaration of FStoredSpawnPoint.
            points.push_back({point->id, Text(point->spawnSetName), Text(point->spawnTableName),
                              {point->x, point->y, point->z}, point->orientation, point->checkedOut});
        }
        return points;
    }

    // Fields are filled before the points are checked, so after false aStored holds part of the
    // set and should be dropped.
    bool PointSet(const unrpc__PointSet2& aSet, FStoredPointSet& aStored)
    {
        aStored.Id = aSet.id;
        aStored.Name = Text(aSet.name);
        aStored.Type = Text(aSet.type);
        aStored.Shape = Text(aSet.shape);
        // Absent and zero stay distinct: a null height becomes an empty optional, while a height
        // of 0 is stored as 0 and written again.
        aStored.Height = aSet.height != nullptr ? std::optional<float>(*aSet.height) : std::nullopt;
        aStored.Radius = aSet.radius != nullptr ? std::optional<float>(*aSet.radius) : std::nullopt;
        aStored.bReadOnly = aSet.readOnly;
        // The caller may pass a record already in use, whose old points would otherwise remain in
        // front of the new ones.
        aStored.Points.clear();
        for (const unrpc__PointSetPoint* point : aSet.point)
        {
            // One incomplete point refuses the whole set, because a stored point has no way to
            // mark a missing location or orientation.
            if (point == nullptr || point->location == nullptr || point->orientation == nullptr)
                return false;
            aStored.Points.push_back(
                {point->id, point->systemid, Stored(*point->location), Stored(*point->orientation), Text(point->annotation)});
        }
        return true;
    }

    std::vector<FStoredPointSet> PointSets(const unrpc__PointSetList2& aList)
    {
        std::vector<FStoredPointSet> sets;
        for (const unrpc__PointSet2* set : aList.pointSet2)
        {
            FStoredPointSet stored;
            // A null entry, or a set that PointSet refuses, is left out and the rest of the list
            // is kept.
            if (set != nullptr && PointSet(*set, stored))
                sets.push_back(std::move(stored));
        }
        return sets;
    }

    // The list and its points live in the context, but the two names of each point still belong to
    // aPoints.
    unrpc__SpawnPoints* ToWire(struct soap* aSoap, const std::vector<FStoredSpawnPoint>& aPoints)
    {
        unrpc__SpawnPoints* list = soap_new_unrpc__SpawnPoints(aSoap);
        for (const FStoredSpawnPoint& stored : aPoints)
        {
            unrpc__SpawnPoint* point = soap_new_unrpc__SpawnPoint(aSoap);
            point->id = stored.Id;
            point->spawnSetName = Ptr(stored.SpawnSetName);
            point->spawnTableName = Ptr(stored.SpawnTableName);
            point->x = stored.Position.X;
            point->y = stored.Position.Y;
            point->z = stored.Position.Z;
            point->orientation = stored.Orientation;
            point->checkedOut = stored.bCheckedOut;
            list->spawnPoint.push_back(point);
        }
        return list;
    }

    // A stored set does not know its world, so the caller supplies the name. aWorld is pointed at
    // as well and must last as long as the set, which rules out a temporary that ends before the
    // write.
    unrpc__PointSet2* ToWire(struct soap* aSoap, const FStoredPointSet& aSet, const std::wstring& aWorld)
    {
        unrpc__PointSet2* set = soap_new_unrpc__PointSet2(aSoap);
        set->id = aSet.Id;
        set->name = Ptr(aSet.Name);
        set->type = Ptr(aSet.Type);
        set->shape = Ptr(aSet.Shape);
        set->worldName = Ptr(aWorld);
        set->readOnly = aSet.bReadOnly;
        // Points at the value inside the optional itself; an empty optional becomes null, the
        // counterpart of the test in PointSet.
        set->height = aSet.Height ? const_cast<float*>(&*aSet.Height) : nullptr;
        set->radius = aSet.Radius ? const_cast<float*>(&*aSet.Radius) : nullptr;
        for (const FStoredSetPoint& stored : aSet.Points)
        {
            unrpc__PointSetPoint* point = soap_new_unrpc__PointSetPoint(aSoap);
            point->id = stored.Id;
            point->systemid = stored.SystemId;
            point->location = Point(aSoap, stored.Location);
            point->orientation = Point(aSoap, stored.Orientation);
            point->annotation = Ptr(stored.Annotation);
            set->point.push_back(point);
        }
        return set;
    }

    unrpc__PointSetList2* ToWire(struct soap* aSoap, const std::vector<FStoredPointSet>& aSets, const std::wstring& aWorld)
    {
        unrpc__PointSetList2* list = soap_new_unrpc__PointSetList2(aSoap);
        // The wire sets point into the elements of aSets, so the vector must not grow or be
        // reordered before the write.
        for (const FStoredPointSet& set : aSets)
            list->pointSet2.push_back(ToWire(aSoap, set, aWorld));
        return list;
    }

    // Only the pointers are collected here; the texts stay in aStrings.
    unrpc__ArrayOfString* ToWire(struct soap* aSoap, const std::vector<std::wstring>& aStrings)
    {
        unrpc__ArrayOfString* list = soap_new_unrpc__ArrayOfString(aSoap);
        for (const std::wstring& text : aStrings)
            list->stringSet.push_back(Ptr(text));
        return list;
    }

    UnRPC::unrpc__ArrayOfIntegers* ToWire(struct soap* aSoap, const std::vector<int>& aIntegers)
    {
        unrpc__ArrayOfIntegers* list = soap_new_unrpc__ArrayOfIntegers(aSoap);
        // The numbers are copied, so unlike the string list this one does not depend on its
        // source.
        list->integerSet = aIntegers;
        return list;
    }

    // Missing colours and a present but empty list both end as an empty vector, and the two cannot
    // be told apart afterwards.
    FStoredAvatarSet AvatarSet(const struct unrpc__AvatarSetCreate& aRecord)
    {
        FStoredAvatarSet set;
        set.Name = Text(aRecord.avatarSetName);
        if (aRecord.colors != nullptr)
            set.Colors = aRecord.colors->integerSet;
        set.BodySetName = Text(aRecord.bodySetName);
        if (aRecord.bodyComponents != nullptr)
            set.BodyComponents = Strings(*aRecord.bodyComponents);
        return set;
    }

    // The record is returned by value, yet its two lists belong to the context and its names to
    // aSet, so it is usable only while both exist.
    struct unrpc__AvatarSetCreate ToWire(struct soap* aSoap, const FStoredAvatarSet& aSet)
    {
        struct unrpc__AvatarSetCreate record;
        record.avatarSetName = Ptr(aSet.Name);
        // An empty vector still gives a list object, not null.
        record.colors = ToWire(aSoap, aSet.Colors);
        record.bodySetName = Ptr(aSet.BodySetName);
        record.bodyComponents = ToWire(aSoap, aSet.BodyComponents);
        return record;
    }
}
