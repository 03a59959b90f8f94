/*
 * Checks a particle effect on its way from text to simulation to drawn vertices, with one effect
 * text, SparkFile, shared by the three tests. Two of them write it into scratch content, load it
 * by name, and put it on an actor through Spawn; ticking then moves it, and the world's draw list
 * shows the result. The third hands text straight to the parser, to check the round trip and the
 * error messages. Content has to be in place before the load, and a component needs its template
 * before the ticks.
 */
#include "WorldTestSupport.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnParticleFile.h"
#include "platform/engine/UnParticles.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnWorldRenderer.h"

namespace
{
    using ParticlesTest = WorldTest::WorldFixture;

    // The tests' expected numbers come from this text. VelocityMin equals VelocityMax, Lifetime
    // has equal ends and SpawnExtent is zero, so no range is left to chance and positions and
    // deaths can be worked out by hand. A change to a value here moves the counts, sizes and
    // colours expected below.
    constexpr const char* SparkFile = "ARVParticles 1\n"
                                      "# sparks\n"
                                      "SoundEventName=\"Game/Effects/Spark\"\n"
                                      "SoundOffset=0.25\n"
                                      "StartOffset=0\n"
                                      "Begin Emitter Name=Sparks\n"
                                      "  Texture=Particles.Sprites.Glow\n"
                                      "  SpawnRate=10\n"
                                      "  BurstCount=4\n"
                                      "  Duration=1\n"
                                      "  Loops=2\n"
                                      "  StartDelay=0\n"
                                      "  Lifetime=(Min=0.5,Max=0.5)\n"
                                      "  VelocityMin=(X=100,Y=0,Z=0)\n"
                                      "  VelocityMax=(X=100,Y=0,Z=0)\n"
                                      "  Acceleration=(X=0,Y=0,Z=-100)\n"
                                      "  SpawnExtent=(X=0,Y=0,Z=0)\n"
                                      "  Size=(Start=10,End=30)\n"
                                      "  ColorStart=(R=1,G=1,B=1,A=1)\n"
                                      "  ColorEnd=(R=1,G=0,B=0,A=0)\n"
                                      "  MaxParticles=64\n"
                                      "  SoundEventName=\"\"\n"
                                      "  SoundOffset=0\n"
                                      "End Emitter\n";

    // A system of one emitter, on a component of an actor at aLocation.
    UParticleSystemComponent* Spawn(ULevel& aLevel, UParticleSystem* aTemplate, const FVector& aLocation)
    {
        // The actor's location is where the particles start. The component is attached before it
        // gets its template, and after this sequence it is expected to be active with no further
        // call.
        AActor* actor = aLevel.SpawnActor<AActor>(NAME_None, aLocation);
        auto* component = ConstructObject<UParticleSystemComponent>(UParticleSystemComponent::StaticClass(), actor);
        actor->AttachComponent(component);
        component->SetTemplate(aTemplate);
        return component;
    }
}

// Follows one effect for up to 2.5 s in steps of 0.1 s. Emission lasts two loops of 1 s, and a
// particle lives 0.5 s, so the last one can die no later than about 2.5 s.
TEST_F(ParticlesTest, AnEmitterBurstsAndSpawnsOverItsLoopsAndTheSystemEndsWhenItsLastParticleDies)
{
    UseScratchContent();
    CopySample("Particles/Sprites/Glow.png");
    WriteFile("Particles/Effects/Spark.upart", SparkFile);
    // The dotted name stands for the path under the scratch content: Particles.Effects.Spark is
    // read from Particles/Effects/Spark.upart.
    UParticleSystem* spark = appLoadParticleSystem(L"Particles.Effects.Spark");
    ASSERT_NE(spark, nullptr);
    ASSERT_EQ(spark->Emitters.size(), 1u);
    EXPECT_FALSE(spark->bPlaceholder);
    EXPECT_EQ(spark->SoundEventName, L"Game/Effects/Spark");
    UParticleSystemComponent* component = Spawn(*ULevel::GetCurrent(), spark, {500.0f, 0.0f, 100.0f});
    ASSERT_TRUE(component->bIsActive);

    // BurstCount gives 4 particles at once, and SpawnRate 10 over 0.1 s gives 1 more, so 5 are
    // expected.
    TickParticleSystems(0.1f);
    // The burst and one of the rate's: moving along X, falling, from the actor.
    ASSERT_EQ(component->CountParticles(), 5u);
    // A burst particle has flown 0.1 s at 100 units a second, from X 500 to 510. The reference
    // points into the emitter's own particles, so it is read before the next tick adds or removes
    // some.
    const FParticle& first = component->EmitterInstances[0].Particles[0];
    EXPECT_NEAR(first.Location.X, 510.0f, 0.01f);
    EXPECT_LT(first.Location.Z, 100.0f);
    for (int tick = 0; tick < 4; ++tick)
        TickParticleSystems(0.1f);
    EXPECT_EQ(component->CountParticles(), 4u) << "the burst died at 0.5 s; the rate's four live";
    // Ten more ticks reach 1.5 s, half a second into the second loop. An effect that ignored Loops
    // would have emitted its last at 1 s and be empty about now.
    for (int tick = 0; tick < 10; ++tick)
        TickParticleSystems(0.1f);
    EXPECT_TRUE(component->bIsActive) << "the second loop's particles";
    // The bound of ten ticks ends at 2.5 s, so a system that never finishes fails the checks below
    // instead of hanging the test.
    for (int tick = 0; tick < 10 && component->bIsActive; ++tick)
        TickParticleSystems(0.1f);
    EXPECT_FALSE(component->bIsActive);
    EXPECT_TRUE(component->bSystemFinished);
    EXPECT_EQ(component->CountParticles(), 0u);
}

// Builds the draw list for a camera 500 units from the system and works out the first sprite's
// size and colour at half its life.
TEST_F(ParticlesTest, ParticlesAreDrawnAsCameraFacingSpritesThatGrowAndFadeOverTheirLife)
{
    UseScratchContent();
    CopySample("Particles/Sprites/Glow.png");
    WriteFile("Particles/Effects/Spark.upart", SparkFile);
    UParticleSystemComponent* component =
        Spawn(*ULevel::GetCurrent(), appLoadParticleSystem(L"Particles.Effects.Spark"), {500.0f, 0.0f, 100.0f});
    // At 0.25 s of a 0.5 s life the values lie halfway: size from 10 to 30 gives 20, green from 1
    // to 0 gives 0.5, and alpha from 1 to 0 gives 0.5.
    TickParticleSystems(0.25f); // the burst, half its life gone
    FSceneViewInit init;
    init.ViewLocation = {0.0f, 0.0f, 100.0f}; // looking along X at the system
    FWorldDrawList list;
    BuildWorldDrawList(*mWorld, FSceneView(init), list);
    ASSERT_EQ(list.ParticleBatches.size(), 1u);
    const FWorldParticleBatch& batch = list.ParticleBatches[0];
    EXPECT_NE(batch.Texture, nullptr);
    // A sprite is two triangles, thus six vertices a particle. The count is taken from the
    // component, so the particles added by the spawn rate are covered too.
    EXPECT_EQ(batch.NumVertices, component->CountParticles() * 6);
    ASSERT_EQ(list.ParticleVertices.size(), batch.NumVertices);
    // The burst's first particle: 20 units wide at half its life, facing
    // the view (its corners differ in Y and Z only), half faded to red.
    const FParticleVertex& corner = list.ParticleVertices[0];
    // Vertices 0 and 2 are opposite corners of the square, vertex 0 having the lower Y and Z, so
    // their difference gives the full width and height.
    const FParticleVertex& opposite = list.ParticleVertices[2];
    EXPECT_NEAR(opposite.Position.Y - corner.Position.Y, 20.0f, 0.01f);
    EXPECT_NEAR(opposite.Position.Z - corner.Position.Z, 20.0f, 0.01f);
    EXPECT_NEAR(opposite.Position.X, corner.Position.X, 0.01f);
    EXPECT_NEAR(corner.Color.G, 0.5f, 0.01f);
    EXPECT_NEAR(corner.Color.A, 0.5f, 0.01f);
    EXPECT_TRUE(list.Sprites.empty()) << "not drawn as the template's one sprite as well";
}

TEST_F(ParticlesTest, AParticleFileReadsBackWhatItWritesAndABadOneIsRefusedWithItsLine)
{
    UseScratchContent();
    auto* system = ConstructObject<UParticleSystem>();
    std::string error;
    ASSERT_TRUE(ParseParticleText(SparkFile, "Spark.upart", *system, error)) << error;
    const std::string written = WriteParticleText(*system);
    auto* again = ConstructObject<UParticleSystem>();
    ASSERT_TRUE(ParseParticleText(written, "Again.upart", *again, error)) << error;
    // The second writing is compared with the first and not with SparkFile, since the source text
    // holds a comment line that need not come back.
    EXPECT_EQ(WriteParticleText(*again), written);
    // Guards against a key that writer and parser both drop: the two writings would still agree,
    // but this line would be gone.
    EXPECT_NE(written.find("  Lifetime=(Min=0.5,Max=0.5)\n"), std::string::npos) << written;

    const std::string emitter = "ARVParticles 1\nBegin Emitter Name=E\n";
    const struct
    {
        std::string text;
        const char* error;
    } cases[] = {
        {"ARVMap 1\n", "Bad.upart:1: not a particle file (its first line is \"ARVParticles 1\")"},
        {emitter + "  Colour=(R=1,G=1,B=1,A=1)\nEnd Emitter\n", "Bad.upart:3: unknown key 'Colour'"},
        {emitter + "  Lifetime=(Min=2,Max=1)\nEnd Emitter\n", "Bad.upart:3: bad value '(Min=2,Max=1)' of 'Lifetime'"},
        {emitter + "  MaxParticles=100000\nEnd Emitter\n", "Bad.upart:3: bad value '100000' of 'MaxParticles'"},
        {emitter + "  Texture=../Secrets\nEnd Emitter\n", "Bad.upart:3: bad value '../Secrets' of 'Texture'"},
        {emitter + "Begin Emitter Name=F\n", "Bad.upart:3: \"Begin Emitter\" inside an emitter"},
        {emitter, "Bad.upart:2: the emitter E is not ended"},
        {emitter + "End Emitter\nSoundOffset=1\n", "Bad.upart:4: the system's keys come before its emitters"},
        {"ARVParticles 1\nBegin Emitter Name=../x\n", "Bad.upart:2: an emitter is \"Begin Emitter Name=<letters, digits, '_' or '-'>\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A new system for each case, so that an empty emitter list below can't be owed to an
        // earlier one. It must stay empty even where a whole emitter was read before the error, as
        // with the late SoundOffset.
        auto* bad = ConstructObject<UParticleSystem>();
        EXPECT_FALSE(ParseParticleText(c.text, "Bad.upart", *bad, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(bad->Emitters.empty());
    }
    std::string many = "ARVParticles 1\n";
    // The loop includes its limit and so writes one emitter too many: with a limit of 16, E0 to
    // E16 make 17.
    for (std::size_t i = 0; i <= FParticleFileLimits::MaxEmitters; ++i)
        many += "Begin Emitter Name=E" + std::to_string(i) + "\nEnd Emitter\n";
    EXPECT_FALSE(ParseParticleText(many, "Many.upart", *ConstructObject<UParticleSystem>(), error));
    EXPECT_NE(error.find("more than 16 emitters"), std::string::npos) << error;

    // A broken file leaves a placeholder system: named in the log, drawn as nothing.
    WriteFile("Particles/Effects/Broken.upart", "ARVParticles 1\nNoSuchKey=1\n");
    // The loader differs from the parser here: it still returns a system, marked by bPlaceholder
    // and without emitters, so a caller can't tell a broken file by a null pointer.
    UParticleSystem* broken = appLoadParticleSystem(L"Particles.Effects.Broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->bPlaceholder);
    EXPECT_TRUE(broken->Emitters.empty());
}
