// SessionAccountHost: what the session adds to the program's account host in
// place of the cooked character definitions, which are not built yet: one
// sample definition in every character creation, so that the scripted
// player can create a character. The program's host (GameAccountEngineHost)
// does the rest; the addition goes when this object does. Game thread only.
#pragma once

class SessionAccountHost final
{
public:
    SessionAccountHost();
    ~SessionAccountHost();
    SessionAccountHost(const SessionAccountHost&) = delete;
    SessionAccountHost& operator=(const SessionAccountHost&) = delete;
};
