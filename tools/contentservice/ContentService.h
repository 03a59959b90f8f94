// arv-contentservice's state shared by its operations and its serve loop:
// the store, and the faults a test asked for per operation. One thread.
#pragma once

#include "tools/contentservice/ContentStore.h"

#include <map>
#include <string>

enum class EInjectedFault
{
    None,
    Fault,  // a SOAP Fault with the configured detail
    CutOff, // the answer stops half-way
    Hang,   // no answer until the client gives up
    Refuse, // the connection is closed unread
};

struct FContentService
{
    FContentStore Store;
    std::map<std::string, EInjectedFault> Faults;
    std::string FaultDetail = "The content service refused the request.";
    // Set by an operation whose answer is to be cut off.
    bool bCutOffAnswer = false;
    // Seconds a hang lasts at most.
    int HangSeconds = 30;
    // The world last asked about: spawn points carry none when created. It
    // is kept in the run folder (CurrentWorldFile), so a service started
    // again on that folder takes the creations of a session begun before.
    std::wstring CurrentWorld;
    std::string RunFolder;
    // The point set the content tool shows.
    std::uint64_t BrowsedPointSet = 0;
    // What the answer being sent points into.
    struct
    {
        std::vector<FStoredSpawnPoint> SpawnPoints;
        std::vector<FStoredPointSet> PointSets;
        std::wstring World;
        std::vector<std::wstring> AvatarSetNames;
    } Answer;
};

FContentService& GContentService();

inline constexpr const char* CurrentWorldFile = "CurrentWorld.txt";
// Sets the current world and keeps it in the run folder (a failure to keep
// it is logged: the session goes on).
void SetCurrentWorld(const std::wstring& aWorld);
// The kept world of the run folder, if any and valid.
void LoadCurrentWorld();

// The fault asked for aOperation, none by default.
EInjectedFault InjectedFault(const std::string& aOperation);
