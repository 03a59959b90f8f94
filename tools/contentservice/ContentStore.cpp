/*
 * Loads the content folder's XML documents into memory and writes them back, each as one SOAP
 * body. Load picks files by name, parses each in a gSOAP context of its own, has ContentWire turn
 * the result into plain records and ends by raising the id counter to the highest id found. The
 * find methods hand out pointers into those records, so a caller can change them in place before a
 * save builds wire objects from them and rewrites the document. Load has to run first: it sets the
 * folder the saves write to and the point NewId counts on from.
 */
#include "tools/contentservice/ContentStore.h"

#include "schemas/gsoap/SoapDocumentFile.h"
#include "tools/contentservice/ContentWire.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace
{
    constexpr const char* SpawnPointsSuffix = ".SpawnPoints.xml";
    constexpr const char* PointSetsSuffix = ".PointSets.xml";
    constexpr const char* AvatarSetsFile = "AvatarSets.xml";

    // Owns one gSOAP context for the length of a read or a write. What the binding allocates in it
    // dies with it, so anything that must last is converted to stored records first.
    struct FContext
    {
        // Tree mode writes objects in place, without id and href references. The namespace table
        // gives the "unrpc" prefix its meaning on reading and writing.
        FContext() : Soap(soap_new1(SOAP_XML_TREE)) { soap_set_namespaces(Soap, UnRPC_namespaces); }
        ~FContext()
        {
            // The order matters: managed C++ objects first, then the context's other memory, and
            // last the context, which both earlier calls still need.
            soap_destroy(Soap);
            soap_end(Soap);
            soap_free(Soap);
        }
        // A copy would free the same context twice.
        FContext(const FContext&) = delete;
        FContext& operator=(const FContext&) = delete;
        struct soap* Soap;
    };

    // Reads a body that holds a single element. Null means failure, with the reason left in the
    // context; a result belongs to the context and must be converted before that goes.
    template <class T, class Get>
    T* ReadBody(struct soap* aSoap, DRX::SoapDocumentText& aText, Get aGet, const char* aTag)
    {
        aText.attach(*aSoap);
        if (soap_begin_recv(aSoap) || soap_envelope_begin_in(aSoap) || soap_recv_header(aSoap) || soap_body_begin_in(aSoap))
            return nullptr;
        // The null object pointer makes the binding allocate the value in the context.
        T* value = aGet(aSoap, nullptr, aTag, nullptr);
        // The closing tags are checked too, so a file cut off after a complete element is still
        // refused.
        if (value == nullptr || soap_body_end_in(aSoap) || soap_envelope_end_in(aSoap) || soap_end_recv(aSoap))
            return nullptr;
        return value;
    }

    // Renders the whole document in memory before touching the file, so a failure to serialize
    // leaves the file as it was. aPut writes the body's content and returns a gSOAP error code,
    // where zero lets the chain go on.
    template <class Put>
    bool WriteBody(struct soap* aSoap, const std::string& aPath, Put aPut, std::string& aError)
    {
        std::ostringstream out;
        aSoap->os = &out;
        if (soap_begin_send(aSoap) || soap_envelope_begin_out(aSoap) || soap_body_begin_out(aSoap) || aPut() ||
            soap_body_end_out(aSoap) || soap_envelope_end_out(aSoap) || soap_end_send(aSoap))
        {
            // The stream is local to this call while the context may be used for another write, so
            // the pointer is cleared on both ways out.
            aSoap->os = nullptr;
            aError = aPath + ": " + DRX::SoapDocumentText::describeFailure(*aSoap);
            return false;
        }
        aSoap->os = nullptr;
        return DRX::replaceDocumentFile(aPath, out.str(), aError);
    }

    // Avatar sets one file holds: far above a game's mob looks.
    constexpr std::size_t MaxAvatarSets = 100000;

    // The avatar set records of a body, up to its end.
    bool ReadAvatarSets(struct soap* aSoap, DRX::SoapDocumentText& aText, std::vector<FStoredAvatarSet>& aSets)
    {
        aText.attach(*aSoap);
        if (soap_begin_recv(aSoap) || soap_envelope_begin_in(aSoap) || soap_recv_header(aSoap) || soap_body_begin_in(aSoap))
            return false;
        // Filled apart from aSets, which therefore keeps its old content when any later step
        // fails.
        std::vector<FStoredAvatarSet> sets;
        while (true)
        {
            struct UnRPC::unrpc__AvatarSetCreate record;
            if (UnRPC::soap_in_unrpc__AvatarSetCreate(aSoap, "unrpc:AvatarSetCreate", &record, nullptr) == nullptr)
            {
                // The body's end closes the list; any other element is no
                // record of ours, and a file holding one is refused whole
                // rather than losing the records after it at the next save.
                if (aSoap->error != SOAP_NO_TAG)
                    return false;
                aSoap->error = SOAP_OK;
                break;
            }
            // Tested after a record was read, so exactly 100000 records pass and one more refuses
            // the file. Setting the error gives Load a text to report.
            if (sets.size() == MaxAvatarSets)
            {
                soap_set_receiver_error(aSoap, "Too many avatar sets", nullptr, SOAP_LENGTH);
                return false;
            }
            sets.push_back(ContentWire::AvatarSet(record));
        }
        if (soap_body_end_in(aSoap) || soap_envelope_end_in(aSoap) || soap_end_recv(aSoap))
            return false;
        aSets = std::move(sets);
        return true;
    }

    // The text must be longer than the suffix, so a world name is never empty.
    // "Castle.SpawnPoints.xml" has 22 characters and the suffix 16: the comparison starts at 6,
    // and "Castle" is left as the name.
    bool EndsWith(const std::string& aText, const std::string& aSuffix)
    {
        return aText.size() > aSuffix.size() && aText.compare(aText.size() - aSuffix.size(), aSuffix.size(), aSuffix) == 0;
    }
}

bool FContentStore::Load(const std::string& aFolder, std::string& aError)
{
    mFolder = aFolder;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(aFolder, error))
    {
        const std::string file = entry.path().filename().string();
        const bool spawnPoints = EndsWith(file, SpawnPointsSuffix);
        const bool pointSets = EndsWith(file, PointSetsSuffix);
        // Other files in the folder are passed over without an error.
        if (!spawnPoints && !pointSets && file != AvatarSetsFile)
            continue;
        std::string text;
        if (DRX::readDocumentFile(entry.path().string(), text, aError) != EFileRead::Read)
        {
            aError = entry.path().string() + " " + aError;
            return false;
        }
        // Declared before the context, so the text outlives the context that reads from it.
        DRX::SoapDocumentText document(std::move(text));
        FContext context;
        bool read = false;
        if (file == AvatarSetsFile)
            read = ReadAvatarSets(context.Soap, document, AvatarSets);
        else if (spawnPoints)
        {
            const std::wstring world = DRX::widen(file.substr(0, file.size() - std::strlen(SpawnPointsSuffix)));
            auto* list = ReadBody<UnRPC::unrpc__SpawnPoints>(context.Soap, document, UnRPC::soap_get_unrpc__SpawnPoints,
                                                             "unrpc:SpawnPoints");
            // Indexing creates the world on first sight, so its two files may come in either
            // order, and a world with just one of them has an empty list for the other.
            if ((read = list != nullptr))
                mWorlds[world].SpawnPoints = ContentWire::SpawnPoints(*list);
        }
        else
        {
            const std::wstring world = DRX::widen(file.substr(0, file.size() - std::strlen(PointSetsSuffix)));
            auto* list = ReadBody<UnRPC::unrpc__PointSetList2>(context.Soap, document, UnRPC::soap_get_unrpc__PointSetList2,
                                                               "unrpc:PointSetList2");
            if ((read = list != nullptr))
                mWorlds[world].PointSets = ContentWire::PointSets(*list);
        }
        if (!read)
        {
            // The line number and the reason come from the context and document of this file, so
            // the message is built before they go out of scope.
            aError = entry.path().string() + ":" + std::to_string(document.failureLine(*context.Soap)) + ": " +
                     DRX::SoapDocumentText::describeFailure(*context.Soap);
            return false;
        }
    }
    if (error)
    {
        aError = aFolder + ": " + error.message();
        return false;
    }
    // One counter serves spawn points, point sets and their points in all worlds. With ids 3 and 7
    // on spawn points, 9 on a set and 12 on its point, mLastId becomes 12 and NewId gives 13.
    for (const auto& [name, world] : mWorlds)
    {
        for (const FStoredSpawnPoint& point : world.SpawnPoints)
            mLastId = std::max(mLastId, point.Id);
        for (const FStoredPointSet& set : world.PointSets)
        {
            mLastId = std::max(mLastId, set.Id);
            for (const FStoredSetPoint& point : set.Points)
                mLastId = std::max(mLastId, point.Id);
        }
    }
    return true;
}

bool FContentStore::Save(const std::wstring& aWorld, std::string& aError) const
{
    const auto found = mWorlds.find(aWorld);
    // A world that was neither loaded nor asked for through World has nothing to write, which
    // counts as success.
    if (found == mWorlds.end())
        return true;
    const std::string base = (std::filesystem::path(mFolder) / DRX::narrow(aWorld)).string();
    FContext context;
    UnRPC::unrpc__SpawnPoints* spawnPoints = ContentWire::ToWire(context.Soap, found->second.SpawnPoints);
    // Spawn points go first; if they fail, the point sets are not attempted.
    if (!WriteBody(context.Soap, base + SpawnPointsSuffix,
                   [&] { return spawnPoints->soap_put(context.Soap, "unrpc:SpawnPoints", ""); }, aError))
        return false;
    UnRPC::unrpc__PointSetList2* pointSets = ContentWire::ToWire(context.Soap, found->second.PointSets, aWorld);
    return WriteBody(context.Soap, base + PointSetsSuffix,
                     [&] { return pointSets->soap_put(context.Soap, "unrpc:PointSetList2", ""); },
                     aError);
}

// The pointer leads into the AvatarSets vector and goes stale once that grows or loses elements.
// Of several sets with one name, the first is found.
FStoredAvatarSet* FContentStore::FindAvatarSet(const std::wstring& aName)
{
    const auto found = std::find_if(AvatarSets.begin(), AvatarSets.end(),
                                    [&aName](const FStoredAvatarSet& aSet) { return aSet.Name == aName; });
    return found != AvatarSets.end() ? &*found : nullptr;
}

bool FContentStore::SaveAvatarSets(std::string& aError) const
{
    FContext context;
    // The records point at the strings in AvatarSets, which must stay unchanged until the write is
    // done.
    std::vector<struct UnRPC::unrpc__AvatarSetCreate> records;
    for (const FStoredAvatarSet& set : AvatarSets)
        records.push_back(ContentWire::ToWire(context.Soap, set));
    const std::string path = (std::filesystem::path(mFolder) / AvatarSetsFile).string();
    // Puts the records side by side in the body with no list element around them, the form
    // ReadAvatarSets expects. An empty list gives an empty body, which reads back as no sets.
    return WriteBody(context.Soap, path, [&] {
        for (const struct UnRPC::unrpc__AvatarSetCreate& record : records)
            if (UnRPC::soap_put_unrpc__AvatarSetCreate(context.Soap, &record, "unrpc:AvatarSetCreate", ""))
                return context.Soap->error;
        return SOAP_OK;
    }, aError);
}

// Searches every world, since ids are unique across them. Test the pointer, not the name, for a
// miss; it holds until that world's vector of sets changes.
std::pair<std::wstring, FStoredPointSet*> FContentStore::FindPointSet(std::uint64_t aId)
{
    for (auto& [name, world] : mWorlds)
        for (FStoredPointSet& set : world.PointSets)
            if (set.Id == aId)
                return {name, &set};
    return {{}, nullptr};
}

// Works as FindPointSet does, over the spawn points, and its pointer has the same limit on its
// life.
std::pair<std::wstring, FStoredSpawnPoint*> FContentStore::FindSpawnPoint(std::uint64_t aId)
{
    for (auto& [name, world] : mWorlds)
        for (FStoredSpawnPoint& point : world.SpawnPoints)
            if (point.Id == aId)
                return {name, &point};
    return {{}, nullptr};
}
