/*
 * Collects the complaints of a world's ambient sounds as lines of text and shows them in a list.
 * The menu command runs CheckMapForErrors and hands its findings to OfferMapCheck, whose result
 * tells it whether to say that nothing was found.
 */
#include "editor/EditorMapCheck.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnWorld.h"
#include "world/sound/AAmbientSoundARV.h"

std::vector<FString> CheckMapForErrors(UWorld& aWorld)
{
    std::vector<FString> findings;
    std::vector<FMapCheckMessage> messages;
    for (FActorIterator it(aWorld); it; ++it)
    {
        const auto* sound = dynamic_cast<const AAmbientSound*>(*it);
        if (sound == nullptr)
            continue;
        // The vector is shared by all sounds; without clearing it, one sound's messages would be
        // listed again under the next one's name.
        messages.clear();
        sound->CheckForErrors(messages);
        for (const FMapCheckMessage& message : messages)
            findings.push_back(sound->GetName() + L": " + message.Text);
    }
    return findings;
}

bool OfferMapCheck(FEditorUI& aUI, const std::vector<FString>& aFindings)
{
    if (aFindings.empty())
        return false;
    for (const FString& finding : aFindings)
        debugf("Warning", "Map check: %s", appToUTF8(finding).c_str());
    FString title = Localize(L"UnrealEd", L"CheckMapForErrorsE", L"UnrealEd");
    // The title reuses the menu label, where an ampersand marks the shortcut letter; "&Check"
    // becomes "Check".
    std::erase(title, L'&');
    aUI.ShowList(title, aFindings);
    return true;
}

void BindMapCheck(FEditorRegistry& aRegistry)
{
    aRegistry.Commands.Bind(IDM_CHECK_MAP, [](FEditorCommandContext& aContext) {
        // Without a world the command ends silently, since "nothing wrong" would claim a check
        // that was not made.
        if (GWorld == nullptr)
            return;
        if (!OfferMapCheck(aContext.UI, CheckMapForErrors(*GWorld)))
            aContext.UI.ShowMessage(L"The map check found nothing wrong.");
    });
}
