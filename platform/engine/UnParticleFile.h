// Particle files: a particle system template as text of our own, read by
// the asset loader and written back the same (what the editor saves):
//
//   ARVParticles 1
//   # sparks where a blow lands
//   SoundEventName="Game/Effects/Spark"
//   SoundOffset=0
//   StartOffset=0
//   Begin Emitter Name=Sparks
//     Texture=Particles.Sprites.Spark
//     BurstCount=40
//     Lifetime=(Min=0.3,Max=0.6)
//     VelocityMin=(X=-200,Y=-200,Z=100)
//     ...
//   End Emitter
//
// UTF-8, one statement a line, leading blanks ignored; "Key=Value" lines
// with the value formats of map files (UnMapValue.h). The system's keys
// come before its emitters; an emitter's keys are those of UParticleEmitter
// (UnParticles.h): Texture, SpawnRate, BurstCount, Duration, Loops,
// StartDelay, Lifetime, VelocityMin, VelocityMax, Acceleration,
// SpawnExtent, Size=(Start=,End=), ColorStart, ColorEnd, MaxParticles,
// SoundEventName, SoundOffset. An unknown key, a bad or out-of-range value
// or a misplaced line refuses the file with its name and line. At most
// MaxEmitters emitters. Main thread only (the emitters are engine objects).
#pragma once

#include "platform/engine/Core.h"

#include <string>

class UParticleSystem;

struct FParticleFileLimits
{
    // An effect has a handful; a bound on what a file can make.
    static constexpr std::size_t MaxEmitters = 16;
    static constexpr std::size_t MaxFileBytes = 64 * 1024;
};

// Fills aSystem (without emitters) from aText: its sound keys and emitters,
// each emitter's texture loaded by path. False with aError, aSystem then
// left without emitters.
bool ParseParticleText(const std::string& aText, const std::string& aFileName, UParticleSystem& aSystem,
                       std::string& aError);
// The file text of aSystem; ParseParticleText of it gives it back.
std::string WriteParticleText(const UParticleSystem& aSystem);
