// The one client of the content service (spawn points, point sets, avatar
// sets), SOAP 1.1 document/literal over HTTP on this machine.
//
// GContentServiceProxy owns one SOAP context for the program's life. Its
// endpoint's host and port are read once at start-up from the engine ini
// ([ContentService] Host, Port; default 127.0.0.1 and the build's port); a
// host that is not on loopback is refused and the default kept. Connect,
// send and receive time-outs (ConnectTimeoutSeconds, SendTimeoutSeconds,
// ReceiveTimeoutSeconds) end a call to a service that says nothing, and the
// total TransferTimeoutSeconds one that drips its answer, so that the
// editor's main thread never hangs on it. An answer that comes with a
// status other than 2xx is refused, however well it decodes, and so is one
// of more than MaxAnswerRecords spawn points or point-set records; the
// report then says what was wrong with it. Bytes of an answer that are no
// UTF-8, and unknown elements, are dropped with a line in the log.
//
// Each method returns 0 or the runtime's error code; 16 at once, without
// I/O, when the context could not be made. An answer cut off before its end
// gives 5 (the runtime's well-formedness code): what was decoded before the
// break stays readable. Decoded data belongs to the context until the
// feature that asked ends (FContentServiceScope). Main thread only.
#pragma once

#include "UnRPCBinding.h"

#include <cstdint>
#include <string>
#include <vector>

namespace UnRPC
{
    // The run time's "out of memory" code, which the callers expect when
    // there is no context.
    inline constexpr int NoContextStatus = 16;
    // The run time's well-formedness code, given for a cut-off answer.
    inline constexpr int CutOffStatus = 5;

    struct FContentServiceSettings
    {
        std::string Host = "127.0.0.1";
        int Port = 0;
        // Seconds; a silent service fails the call after these.
        int ConnectTimeout = 5;
        int SendTimeout = 10;
        int ReceiveTimeout = 30;
        // Seconds for one whole call: a service that drips its answer fails
        // the call after this, however often it sends a byte.
        int TransferTimeout = 120;
    };

    class UnRPC
    {
    public:
        UnRPC();
        virtual ~UnRPC();
        UnRPC(const UnRPC&) = delete;
        UnRPC& operator=(const UnRPC&) = delete;

        struct soap* soap = nullptr;
        const char* endpoint = nullptr;

        // Host, port and time-outs; false with aError (nothing changed)
        // for a host that is not on loopback or a port out of range.
        bool Configure(const FContentServiceSettings& aSettings, std::string& aError);
        const FContentServiceSettings& GetSettings() const { return mSettings; }
        // Frees every object the context decoded.
        void FreeDecoded();
        // What was wrong with the last call's answer, when the service did
        // answer but the answer was refused; empty otherwise.
        const std::string& GetAnswerProblem() const { return mAnswerProblem; }

        virtual int GetCurrentlySelected(unrpc__GetCurrentlySelectedResponse& aResponse);
        virtual int SetCurrentlySelected(ULONG64 aSpecId, wchar_t* aSpecIdType, wchar_t* aSpecResolveType,
                                         unrpc__SetCurrentlySelectedResponse& aResponse);
        virtual int SpawnPointCheckout(unrpc__SpawnPointNameIds* aSpawnPoints, unrpc__SpawnPointCheckoutResponse& aResponse);
        virtual int SpawnPointDelete(unrpc__SpawnPointIds* aSpawnPoints, unrpc__SpawnPointDeleteResponse& aResponse);
        virtual int SpawnPointSave(unrpc__SpawnPoints* aSpawnPoints, unrpc__SpawnPointSaveResponse& aResponse);
        virtual int SpawnPointCreate(unrpc__SpawnPointCreates* aSpawnPoints, unrpc__SpawnPointCreateResponse& aResponse);
        virtual int SpawnPointGet(wchar_t* aWorldName, unrpc__Point3D* aMins, unrpc__Point3D* aMaxs,
                                  unrpc__SpawnPointGetResponse& aResponse);
        virtual int PointSetGet(wchar_t* aWorldName, unrpc__Point3D* aMins, unrpc__Point3D* aMaxs,
                                unrpc__PointSetGetResponse& aResponse);
        virtual int PointSetGet2(wchar_t* aWorldName, unrpc__Point3D* aMins, unrpc__Point3D* aMaxs,
                                 unrpc__PointSetGet2Response& aResponse);
        virtual int PointSetDelete(ULONG64 aPointSetId, unrpc__PointSetDeleteResponse& aResponse);
        virtual int PointSetCreate(wchar_t* aName, wchar_t* aType, wchar_t* aWorldName, unrpc__PointSetCreateResponse& aResponse);
        virtual int PointSetCreate2(wchar_t* aName, wchar_t* aType, wchar_t* aWorldName, unrpc__PointSetCreateData2* aData,
                                    unrpc__PointSetCreate2Response& aResponse);
        virtual int PointSetCommit(unrpc__PointSet* aPointSet, unrpc__PointSetCommitResponse& aResponse);
        virtual int PointSetCommit2(unrpc__PointSet2* aPointSet, unrpc__PointSetCommit2Response& aResponse);
        virtual int PointSetCheckout(ULONG64 aPointSetId, unrpc__PointSetCheckoutResponse& aResponse);
        virtual int PointSetBrowse(ULONG64 aPointSetId, unrpc__PointSetBrowseResponse& aResponse);
        virtual int PointSetBrowseToPoint(ULONG64 aPointSetId, int aPointIndex, unrpc__PointSetBrowseToPointResponse& aResponse);
        virtual int PointSetGetSelection(unrpc__PointSetGetSelectionResponse& aResponse);
        virtual int AvatarSetCreate(wchar_t* aAvatarSetName, unrpc__ArrayOfIntegers* aColors, wchar_t* aBodySetName,
                                    unrpc__ArrayOfString* aBodyComponents, unrpc__AvatarSetCreateResponse& aResponse);
        virtual int AvatarSetGet(unrpc__AvatarSetGetResponse& aResponse);
        virtual int AvatarSetGetDetail(wchar_t* aSetName, unrpc__AvatarSetGetDetailResponse& aResponse);

        // Whether the last call reached the service (any answer counts).
        enum class EReach
        {
            NotAsked,
            Reached,
            Unreachable,
        };
        EReach GetReach() const { return mReach; }

        // For tests: a proxy whose context could not be made.
        struct FNoContext
        {
        };
        explicit UnRPC(FNoContext);

    private:
        template <class Call, class... Args>
        int invoke(Call aCall, Args&&... aArgs);

        FContentServiceSettings mSettings;
        std::string mEndpoint;
        EReach mReach = EReach::NotAsked;
        std::string mAnswerProblem;

        int refuse(std::string aProblem);

    public:
        // Unknown elements the last answer held, skipped by the decoder, and the first one's tag.
        std::size_t IgnoredElements = 0;
        std::string FirstIgnored;
        // The last answer announced more than the editor reads.
        bool bAnswerTooLarge = false;
        // Bytes of the last answer that were no UTF-8, each read as U+001A
        // (which no name takes), and the end of a sequence held for the next read.
        std::size_t InvalidBytes = 0;
        char Held[3] = {};
        std::size_t HeldLength = 0;
    };

    // Records one answer may hold (spawn points, point sets, or the points of all its point sets): a
    // whole chunked world holds a few thousand.
    inline constexpr std::size_t MaxAnswerRecords = 100000;
}

extern UnRPC::UnRPC GContentServiceProxy;

// The report of the last call's failure plus a line feed, in the "Message"
// box unless aQuiet, and logged: a fault the service sent shows its detail
// (nothing without one); an answer refused says what was wrong with it; a
// service that did not answer says so with the runtime's reason. Shown as
// it reads, never as a format, and cut to a few KiB.
void ReportContentServiceFault(bool aQuiet);
// The text ReportContentServiceFault would show (without the line feed); empty for none.
std::string ContentServiceFailureText(const UnRPC::UnRPC& aProxy);
// The detail text of the last call's fault; empty for none.
std::string ContentServiceFaultDetail(const UnRPC::UnRPC& aProxy);

// What the spawn-point and point-set features tell the user: a "Message"
// box, or, while an FContentServiceReports lives, a line of it.
void ShowContentServiceMessage(const std::string& aText);

// Collects the messages of the features run while it lives, so that a save
// shows one message; the innermost one collects. Main thread only.
class FContentServiceReports
{
public:
    FContentServiceReports();
    ~FContentServiceReports();
    FContentServiceReports(const FContentServiceReports&) = delete;
    FContentServiceReports& operator=(const FContentServiceReports&) = delete;

    std::vector<std::string> Texts;

private:
    FContentServiceReports* mOuter;
};

// Frees what the proxy decoded when the feature that asked ends.
class FContentServiceScope
{
public:
    explicit FContentServiceScope(UnRPC::UnRPC& aProxy = GContentServiceProxy) : mProxy(aProxy) {}
    ~FContentServiceScope() { mProxy.FreeDecoded(); }
    FContentServiceScope(const FContentServiceScope&) = delete;
    FContentServiceScope& operator=(const FContentServiceScope&) = delete;

private:
    UnRPC::UnRPC& mProxy;
};

// Reads [ContentService] of the engine ini into GContentServiceProxy; a
// refused value is logged and the default kept; nothing without GConfig.
void ConfigureContentServiceFromIni();
