// The avatar-set editor's Component page without its windows: the stored
// avatar sets, the body set, the body-slot and name filters, the available
// and applied body components and the three colours, loaded from and saved
// to the content service, each change composed at once into the preview.
//
// The page owns its lists; every list entry carries the object it names and
// shows its own name (BodyAssets.h), the lists sorted without regard to
// case. The view (WxAnimSetViewer) draws the lists after PageChanged and
// passes the user's choices in by position. Messages go to the engine's
// message box, shown as they read. Service calls block, one at a time,
// through aProxy (AvatarSetClient.h).
// Main thread only.
#pragma once

#include "editor/content/AvatarSetClient.h"
#include "player/appearance/AppearanceLoader.h"
#include "player/appearance/BodySet.h"

#include <array>
#include <cstdint>
#include <vector>

class USkeletalMeshComponent;

// What the page asks of its window.
class FAvatarSetPageHost
{
public:
    virtual ~FAvatarSetPageHost() = default;
    // The preview's mesh component; null: nothing is composed.
    virtual USkeletalMeshComponent* GetPreviewComponent() = 0;
    // The preview holds a new composed mesh: refresh the view and its planes.
    virtual void PreviewComposed() {}
    // Lists, selections, colours or the label changed.
    virtual void PageChanged() {}
    // Brings the generic browser pane to the front, synced to aObject;
    // false when the editor has no such pane.
    virtual bool ShowInBrowser(UObject& aObject)
    {
        static_cast<void>(aObject);
        return false;
    }
};

class AvatarSetPage
{
public:
    enum EColor : std::size_t
    {
        Primary = 0,
        Secondary = 1,
        Skin = 2,
        NumColors = AvatarColorCount,
    };
    // The configuration keys of each colour's presets, in EColor order.
    static constexpr std::array<const wchar_t*, NumColors> PresetKeys{L"Primary", L"Secondary", L"Skin"};
    static constexpr const wchar_t* NoSlotFilter = L"<None>";

    struct FSlotEntry
    {
        FString Name;
        // Null for "<None>".
        const FBodySlot* Slot = nullptr;
    };

    AvatarSetPage(FAvatarSetPageHost& aHost, UnRPC::UnRPC& aProxy);

    // The opening additions: the stored avatar-set names, every loaded body
    // set, aInitial made current when given.
    void Open(UBodySet* aInitial = nullptr);

    // Choices by position in the lists as shown; out of range: none.
    void ChooseBodySet(std::size_t aIndex);
    void ChooseSlotFilter(std::size_t aIndex);
    void SetNameFilter(const FString& aText);
    void AddComponents(const std::vector<std::size_t>& aAvailable);
    void RemoveComponents(const std::vector<std::size_t>& aApplied);
    void SetColor(EColor aWhich, const FAvatarColor& aColor);
    // The dialog's custom colours of a colour button (its preset key).
    FAvatarCustomColors CustomColors(EColor aWhich) const;
    void LoadAvatarSet(const FString& aName);
    void SaveAvatarSet(const FString& aName);
    // The first of aAvailable shown in the generic browser.
    void ViewComponent(const std::vector<std::size_t>& aAvailable);
    void Compose();

    const std::vector<FString>& GetAvatarSets() const { return mAvatarSets; }
    const std::vector<UBodySet*>& GetBodySets() const { return mBodySets; }
    // The body-set list's selected entry; npos: none.
    std::size_t GetSelectedBodySet() const { return mSelectedBodySet; }
    UBodySet* GetCurrentBodySet() const { return mCurrentBodySet; }
    const std::vector<FSlotEntry>& GetSlotFilter() const { return mSlotFilter; }
    std::size_t GetSelectedSlotFilter() const { return mSelectedSlot; }
    const FString& GetNameFilter() const { return mNameFilter; }
    const std::vector<UBodyComponent*>& GetAvailable() const { return mAvailable; }
    const std::vector<UBodyComponent*>& GetApplied() const { return mApplied; }
    const FAvatarColor& GetColor(EColor aWhich) const { return mColors[aWhich]; }
    // The avatar set last loaded; empty before.
    const FString& GetLoadedSet() const { return mLoadedSet; }

    static constexpr std::size_t None = static_cast<std::size_t>(-1);

private:
    void SetCurrentBodySet(UBodySet* aSet);
    void FillSlotFilter();
    void RefreshAvailable();
    void AddComponent(UBodyComponent* aComponent);
    bool ComponentListed(const UBodyComponent& aComponent) const;
    void Changed() { mHost.PageChanged(); }

    FAvatarSetPageHost& mHost;
    UnRPC::UnRPC& mProxy;
    std::vector<FString> mAvatarSets;
    std::vector<UBodySet*> mBodySets;
    std::size_t mSelectedBodySet = None;
    UBodySet* mCurrentBodySet = nullptr;
    std::vector<FSlotEntry> mSlotFilter;
    std::size_t mSelectedSlot = None;
    BodySlotCollector::SlotTable mSlotTable;
    FString mNameFilter;
    std::vector<UBodyComponent*> mAvailable;
    std::vector<UBodyComponent*> mApplied;
    std::array<FAvatarColor, NumColors> mColors{};
    FString mLoadedSet;
};
