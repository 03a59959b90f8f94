// FrontEndMap: the character screens stand on a map of their own ([URL]
// CharacterSelectMap, "Maps/CharacterSelect" unless set): its preview
// dummies show the account's characters and the one being created, and its
// level script moves the camera between them. The map is loaded when the
// server binds the account (and again when another map loaded while the
// account stays bound); once it stands, the selected character is shown
// again, since the list may have come before its previews existed. When
// the sign-in comes back from the character screens (their "gotoLogin"),
// the program returns to the default map.
// Game thread only.
#pragma once

class Event_World_Loaded;
struct Event_Player_Created;
struct Event_UI_LoginFailed;

class FrontEndMap
{
public:
    // Made once, for the program's life.
    static void Install();

    void onPlayerCreated(const Event_Player_Created* aEvent, void* aSubject);
    void onWorldLoaded(Event_World_Loaded* aEvent, void* aSubject);
    void onSignInShown(const Event_UI_LoginFailed* aEvent, void* aSubject);

private:
    static void TravelToFrontEnd();
    // Set from the sign-in's return until the next account: the account may
    // still be bound while the default map loads.
    bool mLeaving = false;
};
