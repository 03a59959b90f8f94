/*
 * Turns a body set or a body component into text of one keyword and its values to a line, and
 * saves such text to disk. The two appWrite functions walk the records in a fixed order, feed one
 * FLineWriter and return its text. Lines that belong to a group, visualization or socket do not
 * name their owner, so they have to follow the line that opens it. Saving writes a temporary file
 * beside the target and then renames it over the target.
 */
#include "player/appearance/BodySetWriter.h"

#include "common/DRXString.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"

#include <array>
#include <charconv>
#include <fstream>
#include <system_error>

namespace
{
    // Builds the text word by word; calls chain, and End closes the line.
    // Word("Slot").Word("Head").Number(0.5f).End() adds "Slot Head 0.5" and a newline. Without End
    // the next keyword would land on the same line.
    class FLineWriter
    {
    public:
        FLineWriter& Word(const FString& aWord)
        {
            return Word(DRX::narrow(aWord));
        }

        FLineWriter& Word(const std::string& aWord)
        {
            if (!mLineStart)
                mText += ' ';
            mText += aWord;
            mLineStart = false;
            return *this;
        }

        FLineWriter& Word(const char* aWord)
        {
            return Word(std::string(aWord));
        }

        // Callers cast integers to long long because an int converts equally well to long long and
        // to float, which would make the call ambiguous.
        FLineWriter& Number(long long aValue)
        {
            return Word(std::to_string(aValue));
        }

        // The shortest text that reads back as the same float.
        FLineWriter& Number(float aValue)
        {
            return Word(FloatText(aValue));
        }

        void End()
        {
            mText += '\n';
            mLineStart = true;
        }

        static std::string FloatText(float aValue)
        {
            // to_chars writes no terminating zero, so the length comes from result.ptr. The
            // shortest text of a float fits well within 32 characters, so the error code is not
            // looked at. The locale has no effect on the decimal point.
            std::array<char, 32> buffer{};
            const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), aValue);
            return std::string(buffer.data(), result.ptr);
        }

        std::string mText;

    private:
        // True until a line has its first word, so that Word puts a space before the later words
        // but not before the first.
        bool mLineStart = true;
    };

    void WriteAnimSets(FLineWriter& aOut, const char* aKeyword, const std::vector<FBodyAnimSetEntry>& aEntries)
    {
        for (const FBodyAnimSetEntry& entry : aEntries)
        {
            aOut.Word(aKeyword).Number(static_cast<long long>(entry.Selector1));
            aOut.Number(static_cast<long long>(entry.Selector2)).Number(static_cast<long long>(entry.Selector3));
            aOut.Word(entry.AnimSet != nullptr ? entry.AnimSet->SourcePath : FString()).End();
        }
    }

    // Holds no spaces, so a vector stays one word of its line: 1, 0 and -2.5 give
    // (X=1,Y=0,Z=-2.5).
    std::string VectorText(const FVector& aValue)
    {
        return "(X=" + FLineWriter::FloatText(aValue.X) + ",Y=" + FLineWriter::FloatText(aValue.Y) +
               ",Z=" + FLineWriter::FloatText(aValue.Z) + ")";
    }

    // The keys of a slot data line that differ from the defaults.
    void WriteSlotData(FLineWriter& aOut, const FComponentSlotData& aSlotData)
    {
        // Data must not be null here; WriteVisualization tests it before the call.
        const UComponentKismetData& data = *aSlotData.Data;
        aOut.Word("SlotData").Word(aSlotData.DataName).Word(data.SlotName);
        if (data.InputNumber != 0)
            aOut.Word("Input=" + std::to_string(data.InputNumber));
        // A value of -0 compares equal to 0 and is left out too.
        if (data.FloatValue != 0.0f)
            aOut.Word("Float=" + FLineWriter::FloatText(data.FloatValue));
        if (!data.StringValue.empty())
            aOut.Word("String=" + DRX::narrow(data.StringValue));
        if (!data.NameValue.empty())
            aOut.Word("Name=" + DRX::narrow(data.NameValue));
        if (!data.Name2Value.empty())
            aOut.Word("Name2=" + DRX::narrow(data.Name2Value));
        // One component other than zero is enough to write all three.
        if (data.VectorValue.X != 0.0f || data.VectorValue.Y != 0.0f || data.VectorValue.Z != 0.0f)
            aOut.Word("Vector=" + VectorText(data.VectorValue));
        aOut.End();
    }

    // The dash holds the place of an empty path, so that a socket with only a static mesh still
    // has that path as its fourth value: "Socket Hand Grip - Path". The result refers to one of
    // the arguments, so both must outlive its use.
    const FString& PathOr(const FString& aPath, const FString& aDash)
    {
        return aPath.empty() ? aDash : aPath;
    }

    void WriteVisualization(FLineWriter& aOut, const FBodyVisualization& aVisualization)
    {
        const FString dash = L"-";
        // The file names one set an entry; the editor keeps it in the list.
        const UBodySet* set = aVisualization.BodySet != nullptr    ? aVisualization.BodySet
                              : aVisualization.BodySets.empty() ? nullptr
                                                                : aVisualization.BodySets.front();
        // BodySet wins over the list, and of the list only the first set is written.
        const FString setPath = set != nullptr ? set->SourcePath : FString();
        aOut.Word("Visualization").Word(setPath).Number(static_cast<long long>(aVisualization.Priority)).End();
        for (const FBodyMesh& mesh : aVisualization.Meshes)
        {
            aOut.Word("Mesh").Word(mesh.MeshPath);
            for (const FBodyMeshUV& uv : mesh.UVs)
                aOut.Word(uv.SlotName);
            aOut.End();
        }
        for (const FBodyMaterial& material : aVisualization.Materials)
            aOut.Word("Material").Word(material.SlotName).Word(material.TexturePath).End();
        for (const FBodySocket& socket : aVisualization.Sockets)
        {
            aOut.Word("Socket").Word(socket.SlotName).Word(socket.SocketName);
            aOut.Word(PathOr(socket.SkeletalMeshPath, dash)).Word(PathOr(socket.StaticMeshPath, dash));
            if ((socket.Flags & FBodySocket::ShareAnims) != 0)
                aOut.Word("ShareAnims");
            aOut.End();
            // The SocketAnimTree, SocketAnimSet and SocketTrackNode lines carry no socket name.
            // Their place after the Socket line, before the next one, is what ties them to it.
            if (!socket.AnimTreeName.empty())
                aOut.Word("SocketAnimTree").Word(socket.AnimTreeName).End();
            WriteAnimSets(aOut, "SocketAnimSet", socket.AnimSetEntries);
            for (const FName& node : socket.TrackedNodeNames)
                aOut.Word("SocketTrackNode").Word(node.ToString()).End();
        }
        for (const FBodyParticle& particle : aVisualization.Particles)
            aOut.Word("Particle").Word(particle.SlotName).Word(particle.SocketName).Word(particle.TemplatePath).End();
        for (const FBodySound& sound : aVisualization.Sounds)
            aOut.Word("Sound").Word(sound.SlotName).Word(sound.SocketName).Word(sound.SoundEventName).End();
        // An entry without data has nothing to write and is skipped, which also keeps
        // WriteSlotData from following a null pointer.
        for (const FComponentSlotData& slotData : aVisualization.SlotData)
            if (slotData.Data != nullptr)
                WriteSlotData(aOut, slotData);
        for (const FBodyAttachedItem& item : aVisualization.AttachedMeshes)
            aOut.Word("Attach").Word(item.Name).Word(item.ComponentName).End();
        for (const FBodyAttachedItem& item : aVisualization.ParticleItems)
            aOut.Word("ParticleItem").Word(item.Name).Word(item.ComponentName).End();
        for (const FBodyMaterialItem& item : aVisualization.MaterialItems)
            aOut.Word("MaterialItem").Word(item.Name).Word(item.GroupName).End();
    }
}

std::string appWriteBodySet(const UBodySet& aSet)
{
    FLineWriter out;
    if (!aSet.RefMeshPath.empty())
        out.Word("RefMesh").Word(aSet.RefMeshPath).End();
    // A group's parameters, atlases and slots are written before the next Group line, since none
    // of them names its group.
    for (const FBodyGroup& group : aSet.Groups)
    {
        out.Word("Group").Word(group.Name).End();
        for (const FString& parameter : group.ParameterNames)
            out.Word("Parameter").Word(parameter).End();
        for (const FTextureAtlas& atlas : group.Atlases)
            out.Word("Atlas").Word(atlas.ParameterName).Number(static_cast<long long>(atlas.Width))
                .Number(static_cast<long long>(atlas.Height)).End();
        for (const FBodySlot& slot : group.Slots)
            out.Word("Slot").Word(slot.Name).Number(slot.Left).Number(slot.Top).Number(slot.Right)
                .Number(slot.Bottom).End();
    }
    if (!aSet.AnimTreeName.empty())
        out.Word("AnimTree").Word(aSet.AnimTreeName).End();
    WriteAnimSets(out, "AnimSet", aSet.AnimSetEntries);
    for (const FName& node : aSet.TrackedNodeNames)
        out.Word("TrackNode").Word(node.ToString()).End();
    for (const FName& node : aSet.JumpSequenceNodeNames)
        out.Word("JumpNode").Word(node.ToString()).End();
    // A default FName means that no aim socket is set, and no line is written.
    if (aSet.AimSocketName != FName())
        out.Word("AimSocket").Word(aSet.AimSocketName.ToString()).End();
    return out.mText;
}

std::string appWriteBodyComponent(const UBodyComponent& aComponent)
{
    FLineWriter out;
    // Type 0 gets no line, so a component with type 0 and no visualizations gives an empty text.
    if (aComponent.WeaponType != 0)
        out.Word("Weapon").Number(static_cast<long long>(aComponent.WeaponType)).End();
    for (const FBodyVisualization& visualization : aComponent.Visualizations)
        WriteVisualization(out, visualization);
    return out.mText;
}

bool appSaveBodyFile(const FString& aPath, const char* aExtension, const std::string& aText, std::wstring& aError)
{
    std::filesystem::path file;
    std::string problem;
    if (!FObjectPath::Resolve(aPath, aExtension, file, problem))
    {
        aError = DRX::widen(problem);
        return false;
    }
    // The error code is not read here: if the folder is missing and cannot be made, opening the
    // stream below fails and reports it.
    std::error_code code;
    std::filesystem::create_directories(file.parent_path(), code);
    // The suffix is added to the full file name, so the temporary file lies in the target's own
    // folder and the rename does not cross volumes.
    std::filesystem::path temporary = file;
    temporary += ".saving";
    {
        // Binary mode keeps each newline as a single character on Windows as well; trunc drops
        // what an earlier save may have left under this name.
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream << aText;
        // Closed before the test because buffered text may reach the disk only now, and a full
        // disk would show up here. A failed open ends in the same test.
        stream.close();
        if (!stream)
        {
            std::filesystem::remove(temporary, code);
            aError = aPath + L": cannot be written";
            return false;
        }
    }
    // Replaces an existing target. Up to this call the old file has not been touched.
    std::filesystem::rename(temporary, file, code);
    if (code)
    {
        // This overwrites code with the result of the removal, which is why the rename's error is
        // tested first.
        std::filesystem::remove(temporary, code);
        aError = aPath + L": cannot be written";
        return false;
    }
    return true;
}
