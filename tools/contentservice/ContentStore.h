// The content service's records: spawn points and point sets per world,
// avatar sets, with the service's own non-zero ids. Kept in one folder, one
// file per world and kind ("<World>.SpawnPoints.xml", "<World>.PointSets.xml")
// plus "AvatarSets.xml", each a SOAP body of the service's own types (the
// avatar sets as one "unrpc:AvatarSetCreate" record each, in the order they
// were first saved), rewritten whole after each change through
// DRX::replaceDocumentFile. One thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct FStoredPoint3D
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
};

struct FStoredSpawnPoint
{
    std::uint64_t Id = 0;
    std::wstring SpawnSetName;
    std::wstring SpawnTableName;
    FStoredPoint3D Position;
    float Orientation = 0.0f;
    // Whether this user may change it.
    bool bCheckedOut = true;
};

struct FStoredSetPoint
{
    std::uint64_t Id = 0;
    std::uint64_t SystemId = 0;
    FStoredPoint3D Location;
    FStoredPoint3D Orientation;
    std::wstring Annotation;
};

struct FStoredPointSet
{
    std::uint64_t Id = 0;
    std::wstring Name;
    std::wstring Type;
    std::wstring Shape;
    std::optional<float> Height;
    std::optional<float> Radius;
    bool bReadOnly = false;
    std::vector<FStoredSetPoint> Points;
};

// A mob's look: its body set, its body components and three colours, each
// packed red << 24 | green << 16 | blue << 8 as the editor sends them.
struct FStoredAvatarSet
{
    std::wstring Name;
    std::vector<int> Colors;
    std::wstring BodySetName;
    std::vector<std::wstring> BodyComponents;
};

struct FStoredWorld
{
    std::vector<FStoredSpawnPoint> SpawnPoints;
    std::vector<FStoredPointSet> PointSets;
};

class FContentStore
{
public:
    // Reads every world file of aFolder; false with aError for a file that
    // is not one of the service's documents.
    bool Load(const std::string& aFolder, std::string& aError);
    // Writes aWorld's files; false with aError (the old files stay).
    bool Save(const std::wstring& aWorld, std::string& aError) const;

    FStoredWorld& World(const std::wstring& aName) { return mWorlds[aName]; }
    // The world holding the point set aId, or null.
    std::pair<std::wstring, FStoredPointSet*> FindPointSet(std::uint64_t aId);
    // The world holding the spawn point aId, or null.
    std::pair<std::wstring, FStoredSpawnPoint*> FindSpawnPoint(std::uint64_t aId);
    std::uint64_t NewId() { return ++mLastId; }

    // The avatar set aName (exact), or null.
    FStoredAvatarSet* FindAvatarSet(const std::wstring& aName);
    // Writes "AvatarSets.xml"; false with aError (the old file stays).
    bool SaveAvatarSets(std::string& aError) const;

    std::vector<FStoredAvatarSet> AvatarSets;

private:
    std::string mFolder;
    std::map<std::wstring, FStoredWorld> mWorlds;
    std::uint64_t mLastId = 0;
};
