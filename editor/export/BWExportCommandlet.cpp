/*
 * Turns a command line or a tool-bar click into one run of a BWExporter and reports the outcome.
 * The commandlet sorts its tokens by their ending into maps, mesh folders and single meshes and
 * hands them to the same exporter, so one summary covers them all. The tool-bar command exports
 * the open world and feeds the progress display through the exporter's callback. Both log the
 * summary after the work, when the exporter has gathered its files and failures.
 */
#include "editor/export/BWExportCommandlet.h"

#include "editor/EditorUI.h"
#include "editor/export/BWExporter.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnWorld.h"

#include <sstream>
#include <vector>

namespace
{
    // Empty parts are dropped, so "A..B" gives two parts. A search without a hit yields the text's
    // size, which moves start past the end and stops the loop.
    std::vector<FString> splitParts(const FString& aToken)
    {
        std::vector<FString> parts;
        std::size_t start = 0;
        while (start <= aToken.size())
        {
            const std::size_t dot = std::min(aToken.find(L'.', start), aToken.size());
            if (dot > start)
                parts.push_back(aToken.substr(start, dot - start));
            start = dot + 1;
        }
        return parts;
    }

    bool endsWithNoCase(const FString& aText, const FString& aEnd)
    {
        if (aText.size() < aEnd.size())
            return false;
        for (std::size_t i = 0; i < aEnd.size(); ++i)
            if (std::towlower(aText[aText.size() - aEnd.size() + i]) != std::towlower(aEnd[i]))
                return false;
        return true;
    }

    // The map name of a map token: the token less ".umap", found in the
    // editor's map folder by its name or path.
    FString mapNameOf(UUnrealEdEngine& aEditor, const FString& aToken)
    {
        // Five is the length of ".umap"; exportToken has already checked the ending, so the
        // subtraction cannot wrap.
        const FString name = aToken.substr(0, aToken.size() - 5);
        std::filesystem::path file;
        if (aEditor.PackageCache.FindPackageFile(name, file))
            return aEditor.PackageCache.MapNameOf(file);
        return name;
    }

    bool exportToken(UUnrealEdEngine& aEditor, BWExporter& aExporter, const FString& aToken)
    {
        if (endsWithNoCase(aToken, L".umap"))
            return aExporter.exportMap(mapNameOf(aEditor, aToken));
        if (endsWithNoCase(aToken, L".upk"))
            return aExporter.exportPackageMeshes(aToken.substr(0, aToken.size() - 4));
        return aExporter.exportMeshByName(aToken);
    }

    // A line each, so no line of the log grows past what it keeps.
    void LogSummary(const BWExporter& aExporter, bool aFailed)
    {
        std::istringstream lines(aExporter.summary());
        for (std::string line; std::getline(lines, line);)
            debugf(aFailed ? "Warning" : "Editor", "World export: %s", line.c_str());
    }
}

int RunBWExportCommandlet(UUnrealEdEngine& aEditor, const FString& aParams)
{
    std::wistringstream stream(aParams);
    std::vector<FString> tokens;
    // The program's own switches (BASEDIR=..., USERDIR=...) may follow run=
    // on the command line; they are not the commandlet's.
    for (FString token; stream >> token;)
        if (token.find(L'=') == FString::npos)
            tokens.push_back(token);
    if (tokens.empty())
        return 1;
    BWExporter exporter(aEditor);
    bool failed = false;
    for (const FString& token : tokens)
    {
        // Passing over a token leaves the result alone: a run with only one-part tokens returns 0.
        if (splitParts(token).size() < 2)
            continue;
        // A failed token does not stop the later ones; it only decides the exit code and the log's
        // category.
        if (!exporter.valid() || !exportToken(aEditor, exporter, token))
            failed = true;
    }
    if (exporter.valid())
        LogSummary(exporter, failed);
    return failed ? 1 : 0;
}

void OnBWNavgenExport(UUnrealEdEngine& aEditor, FEditorUI& aUI)
{
    BWExporter exporter(aEditor);
    if (!exporter.valid() || GWorld == nullptr)
        return;
    const FString title = L"Big world navgen export";
    aUI.BeginProgress(title);
    // The callback holds aUI by reference, and the exporter that keeps the callback ends with this
    // function. The returned value decides whether exportWorld goes on to the next chunk.
    exporter.setProgress([&aUI](std::size_t aDone, std::size_t aTotal, const std::string& aWhat) {
        return aUI.UpdateProgress(L"Exporting " + appFromUTF8(aWhat), static_cast<std::int32_t>(aDone),
                                  static_cast<std::int32_t>(aTotal));
    });
    const bool exported = exporter.exportWorld();
    aUI.EndProgress();
    const std::string summary = exporter.summary();
    LogSummary(exporter, !exported);
    aUI.ShowMessage(title + (exported ? L": done. " : L": not exported whole. ") + appFromUTF8(summary));
}
