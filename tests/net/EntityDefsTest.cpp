/*
 * Checks how EntityDescriptionMap builds entity types from definition files: their numbering,
 * inheritance, exposed method ids, arguments on the wire, digest and refusal messages. The path is
 * the same throughout: load opens the list of entities through a BWResource and hands it to the
 * map, which finds the other files through that same resource. Tests run on the sample content or
 * on the small set from smallDefinitions, which they write to a folder of their own and may change
 * first. That set is returned by value, so one test's changes do not reach another.
 */
#include "DataTypeTestSupport.h"
#include "ResourceTestFolder.h"

#include "common/DRXMD5.h"
#include "net/EntityDescriptionMap.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace DataTypeTest;

namespace
{
    // The tests below fix the sample's eight types by name and order, so adding or moving a type
    // there means changing them too.
    const std::string SampleRoot = std::string(ARV_CONTENT_DIR) + "/Res";

    std::string hex(const DRX::MD5Digest& aDigest)
    {
        std::ostringstream text;
        DRX::appendHexDigest(aDigest, text);
        return text.str();
    }

    // Parses the definitions under aRoot; aError gets the refusal.
    bool load(EntityDescriptionMap& aMap, const std::filesystem::path& aRoot, std::string& aError)
    {
        // A resource of its own for each call, not the process-wide instance, which takes one root
        // only; this way a test can load from several folders.
        const BWResource resource(aRoot);
        std::string readError;
        const DataSectionPtr entities = resource.openSection(EntityDescriptionMap::EntitiesFile, readError);
        if (!entities)
        {
            // The map is not touched when the list itself cannot be read.
            aError = readError;
            return false;
        }
        return aMap.parse(entities, resource, aError);
    }

    const EntityDescription& byName(const EntityDescriptionMap& aMap, std::string_view aName)
    {
        // aName has to be a type that the map knows: the EXPECT records a failure but does not
        // stop the function, and the description is dereferenced right after it.
        std::uint16_t index = 0xFFFF;
        EXPECT_TRUE(aMap.findTypeIndex(aName, index)) << aName;
        return *aMap.description(index);
    }

    // A small, complete set of definitions: two types, an interface, an alias.
    std::map<std::string, std::string> smallDefinitions()
    {
        // Derived takes onLevel from its parent Base and onChat from the interface Chat, while the
        // argument of poke uses the alias Ids. The exact spelling matters, spaces included: the
        // digest test searches for pieces of this text, and its pinned digest belongs to these
        // definitions.
        return {
            {"entities/entities.xml", "<root><Base/><Derived/></root>"},
            {"entities/defs/alias.xml", "<root><Ids> ARRAY <of> INT32 </of> </Ids></root>"},
            {"entities/defs/interfaces/Chat.def",
             "<root><ClientMethods><onChat><Args><Text> STRING </Text></Args></onChat></ClientMethods></root>"},
            {"entities/defs/Base.def",
             "<root><Properties><level><Type> INT32 </Type><Flags> ALL_CLIENTS </Flags></level></Properties>"
             "<ClientMethods><onLevel><Args><Level> INT32 </Level></Args></onLevel></ClientMethods>"
             "<CellMethods><hidden/><poke><Exposed/><Args><aIds> Ids </aIds></Args></poke></CellMethods></root>"},
            {"entities/defs/Derived.def",
             "<root><Parent> Base </Parent><Implements><Interface> Chat </Interface></Implements>"
             "<BaseMethods><logOff><Exposed/><Args><Disconnect> INT8 </Disconnect></Args></logOff></BaseMethods>"
             "</root>"},
        };
    }

    void writeAll(const ResourceTestFolder& aFolder, const std::map<std::string, std::string>& aFiles)
    {
        for (const auto& [path, contents] : aFiles)
            aFolder.write(path, contents);
    }
}

TEST(EntityDefsTest, TheSampleDefinitionsLoad)
{
    EntityDescriptionMap map;
    std::string error;
    ASSERT_TRUE(load(map, SampleRoot, error)) << error;
    // A type's place in this array is the type id that it must get.
    const char* const types[] = {"Account", "ARVSpawnableEntity", "ARVDuelMarker", "ARVBeing",
                                 "ARVMob",  "ARVPet",             "ARVPlayer",     "ARVGmPlayer"};
    ASSERT_EQ(8, map.size());
    for (std::uint16_t typeId = 0; typeId < 8; ++typeId)
    {
        SCOPED_TRACE(types[typeId]);
        EXPECT_EQ(typeId, map.descriptionIndexOfType(typeId));
        EXPECT_EQ(types[typeId], map.description(typeId)->name());
        EXPECT_EQ(typeId, map.description(typeId)->typeId());
    }
    // 8 is one past the last id; 0xFFFF is the answer for a type that does not exist.
    EXPECT_EQ(0xFFFF, map.descriptionIndexOfType(8));
    std::uint16_t index = 0;
    EXPECT_FALSE(map.findTypeIndex("", index));
    EXPECT_FALSE(map.findTypeIndex("ARVNobody", index));

    const EntityDescription& gm = byName(map, "ARVGmPlayer");
    // parentName gives the direct parent only: ARVGmPlayer leads to ARVPlayer, which leads to
    // ARVBeing. A type without a parent gives an empty name.
    EXPECT_EQ("ARVPlayer", gm.parentName());
    EXPECT_EQ("ARVBeing", byName(map, "ARVPlayer").parentName());
    EXPECT_EQ("", byName(map, "Account").parentName());
    // Both the account and the player get the cooked-data interface.
    EXPECT_TRUE(byName(map, "Account").clientMethods().find("onVersionInfo"));
    EXPECT_TRUE(gm.baseMethods().find("elementDataRequest"));
    EXPECT_TRUE(gm.cellMethods().find("gmGiveCash")->isExposed());
    EXPECT_TRUE(gm.cellMethods().find("debugStartMinigame"));
}

TEST(EntityDefsTest, InheritedMethodsKeepTheirIndexAndLongListsUseSubIndexes)
{
    EntityDescriptionMap map;
    std::string error;
    ASSERT_TRUE(load(map, SampleRoot, error)) << error;
    const EntityDescription::Methods& beingMethods = byName(map, "ARVBeing").clientMethods();
    const EntityDescription::Methods& gmMethods = byName(map, "ARVGmPlayer").clientMethods();
    // A derived type may add methods but must not renumber those it inherits, so the same index
    // means onLevelUpdate for both types.
    EXPECT_EQ(beingMethods.find("onLevelUpdate")->exposedIndex(), gmMethods.find("onLevelUpdate")->exposedIndex());

    // Up to 62 exposed methods fit without sub-indexes. With a shorter list the loop below would
    // pass without testing a single one.
    ASSERT_GT(gmMethods.exposedCount(), 62);
    // Ids from this one on are shared by several methods, which are told apart by a sub-index.
    const std::int32_t first = EntityMethods::firstSubIndexedId(gmMethods.exposedCount());
    for (std::int32_t i = 0; i < gmMethods.exposedCount(); ++i)
    {
        const MethodDescription* method = gmMethods.exposedMethod(i);
        ASSERT_NE(nullptr, method);
        EXPECT_EQ(i, method->exposedIndex());
        // The way back: the message id and the sub-index together have to lead to the index that
        // they were made from.
        EXPECT_EQ(i, gmMethods.exposedIndexOf(method->messageId(), method->subIndex()));
        EXPECT_LE(method->messageId(), 62);
        EXPECT_EQ(i >= first, method->subIndex() >= 0);
        // The sub-index travels as one byte after the message id. For a method without one the
        // stream stays empty, and decoding has to manage with the id alone.
        MemoryOStream subIndex;
        if (method->subIndex() >= 0)
            subIndex << static_cast<std::uint8_t>(method->subIndex());
        EXPECT_EQ(i, DecodeExposedMethodIndex(method->messageId(), gmMethods.exposedCount(), subIndex));
    }
    // The count is one past the last valid index, which gives null.
    EXPECT_EQ(nullptr, gmMethods.exposedMethod(gmMethods.exposedCount()));
}

TEST(EntityDefsTest, ExposedNumberingFollowsTheListSize)
{
    struct Numbering
    {
        std::int32_t exposed;
        std::int32_t first;
    };
    // The figures fit 62 ids, 0 to 61, and a sub-index of one byte. Up to 62 methods need no
    // sharing, so the first shared id is 62, past the end. From 63 on id 61 is shared, which
    // reaches 61 + 256 = 317 methods; 318 therefore needs id 60 as well. At the maximum every id
    // is shared, so the first one is 0.
    for (const Numbering& numbering : {Numbering{1, 62}, Numbering{62, 62}, Numbering{63, 61}, Numbering{126, 61},
                                       Numbering{318, 60}, Numbering{EntityMethods::MaxExposedMethods, 0}})
    {
        SCOPED_TRACE(numbering.exposed);
        EXPECT_EQ(numbering.first, EntityMethods::firstSubIndexedId(numbering.exposed));
    }
}

TEST(EntityDefsTest, EveryDeclaredMethodCarriesItsDefaultsThere_AndBack)
{
    EntityDescriptionMap map;
    std::string error;
    ASSERT_TRUE(load(map, SampleRoot, error)) << error;
    int methods = 0;
    for (std::int32_t index = 0; index < map.size(); ++index)
    {
        const EntityDescription& description = *map.description(index);
        for (const EntityDescription::Methods* list :
             {&description.clientMethods(), &description.baseMethods(), &description.cellMethods()})
        {
            // The lists include inherited methods, so a method is tried again in each type that
            // inherits it, and counted each time.
            for (std::int32_t i = 0; i < list->size(); ++i, ++methods)
            {
                const MethodDescription& method = *list->method(i);
                SCOPED_TRACE(description.name() + "." + method.name());
                // The two lists are walked side by side below, so they must be of equal length.
                ASSERT_EQ(method.argumentTypes().size(), method.argumentNames().size());
                MemoryOStream stream;
                // The tree is empty, so each argument writes its default. The wire carries no
                // argument names, so reading has to follow the same order.
                for (std::size_t a = 0; a < method.argumentTypes().size(); ++a)
                    method.argumentTypes()[a]->writeProperty(stream, Tree(), method.argumentNames()[a]);
                const Bytes wire = bytesOf(stream);
                Tree arguments;
                for (std::size_t a = 0; a < method.argumentTypes().size(); ++a)
                    method.argumentTypes()[a]->readProperty(arguments, method.argumentNames()[a], stream);
                EXPECT_FALSE(stream.error());
                // Reading must use up exactly what was written; a type that reads fewer bytes than
                // it writes would shift every argument after it.
                EXPECT_EQ(0, stream.remainingLength());
                MemoryOStream again;
                // Writing the values just read must give the same bytes, which shows that they
                // were stored in the tree under the right names and not merely skipped.
                for (std::size_t a = 0; a < method.argumentTypes().size(); ++a)
                    method.argumentTypes()[a]->writeProperty(again, arguments, method.argumentNames()[a]);
                EXPECT_EQ(wire, bytesOf(again));
            }
        }
    }
    // Guards against a pass on empty lists, where the loops above would check nothing.
    EXPECT_GT(methods, 400);
}

TEST(EntityDefsTest, TheDigestIsStableAndFollowsTheArguments)
{
    ResourceTestFolder folder;
    std::map<std::string, std::string> files = smallDefinitions();
    writeAll(folder, files);
    EntityDescriptionMap map;
    std::string error;
    ASSERT_TRUE(load(map, folder.resourceRoot(), error)) << error;
    // Pinned: the digest is part of the log-on; it must not change from one
    // build or run to the next for the same files.
    EXPECT_EQ("044e7bad24e751f6d825caddc35ba633", hex(map.digest()));

    EntityDescriptionMap sample;
    EntityDescriptionMap sampleAgain;
    ASSERT_TRUE(load(sample, SampleRoot, error)) << error;
    ASSERT_TRUE(load(sampleAgain, SampleRoot, error)) << error;
    // Two separate loads of the same files must agree, so the digest may not depend on anything
    // that differs between two maps, such as addresses.
    EXPECT_EQ(sample.digest(), sampleAgain.digest());
    EXPECT_NE(sample.digest(), map.digest());

    struct Change
    {
        const char* what;
        const char* from;
        const char* to;
    };
    // Each case changes one detail and must change the digest. For the alias only the type behind
    // Ids differs while the method still says Ids, so the digest has to follow the resolved type
    // and not the alias's name.
    for (const Change& change : {Change{"an argument's type", "<Level> INT32 </Level>", "<Level> INT16 </Level>"},
                                 Change{"an argument's name", "<Level> INT32 </Level>", "<Lvl> INT32 </Lvl>"},
                                 Change{"an exposure", "<poke><Exposed/>", "<poke>"},
                                 Change{"an alias", "ARRAY <of> INT32 </of>", "ARRAY <of> UINT32 </of>"}})
    {
        SCOPED_TRACE(change.what);
        ResourceTestFolder changed;
        std::map<std::string, std::string> changedFiles = files;
        bool replaced = false;
        for (auto& [path, contents] : changedFiles)
        {
            // Every file is searched, but only the first match in each is replaced.
            if (const auto at = contents.find(change.from); at != std::string::npos)
            {
                contents.replace(at, std::string_view(change.from).size(), change.to);
                replaced = true;
            }
        }
        // Without this, a piece of text that no longer occurs in smallDefinitions would leave the
        // files as they were, and the digest check would fail for a misleading reason.
        ASSERT_TRUE(replaced);
        writeAll(changed, changedFiles);
        EntityDescriptionMap other;
        // The changed files still have to load, so that the digest compared below is that of a
        // complete set.
        ASSERT_TRUE(load(other, changed.resourceRoot(), error)) << error;
        EXPECT_NE(map.digest(), other.digest());
    }
}

TEST(EntityDefsTest, PartsComeFromParentInterfaceAndOwnDeclarations)
{
    ResourceTestFolder folder;
    writeAll(folder, smallDefinitions());
    EntityDescriptionMap map;
    std::string error;
    ASSERT_TRUE(load(map, folder.resourceRoot(), error)) << error;
    const EntityDescription& derived = byName(map, "Derived");
    ASSERT_EQ(2, derived.clientMethods().size());
    // The parent's methods come first and the interface's after them, so onLevel is 0 and onChat
    // is 1.
    EXPECT_EQ("onLevel", derived.clientMethods().method(0)->name());
    EXPECT_EQ("onChat", derived.clientMethods().method(1)->name());
    EXPECT_EQ(1, derived.properties().size());
    EXPECT_EQ("ALL_CLIENTS", derived.properties()[0].flags());

    const EntityDescription::Methods& cell = derived.cellMethods();
    // A method without Exposed stays in the list but gets no message id, which reads as -1.
    EXPECT_FALSE(cell.find("hidden")->isExposed());
    EXPECT_EQ(-1, cell.find("hidden")->messageId());
    EXPECT_EQ(1, cell.exposedCount());
    // hidden is declared before poke and yet poke gets id 0: only exposed methods are numbered.
    EXPECT_EQ(0, cell.find("poke")->messageId());
    // The argument is declared as Ids; the description shows the type that the alias stands for.
    EXPECT_EQ("ARRAY of INT32", cell.find("poke")->argumentTypes()[0]->describe());
    const MethodDescription& logOff = *derived.baseMethods().find("logOff");
    EXPECT_EQ(MethodDescription::BASE, logOff.component());
    EXPECT_EQ(std::vector<std::string>{"Disconnect"}, logOff.argumentNames());
}

TEST(EntityDefsTest, BrokenDefinitionsAreRefusedWithTheirFileAndElement)
{
    struct Broken
    {
        const char* what;
        // Keyed by path, these contents replace a file of the small set or add one to it.
        std::map<std::string, std::string> changes;
        // The start of the expected message, not necessarily all of it.
        const char* error;
    };
    // A message names the file, then the element's path below the root, then the reason; when
    // another file is at fault, its own error follows in brackets. In the parent cycle Base is
    // loaded first and leads to Derived, whose Parent names Base again, so the error is placed in
    // Derived.def. The alias Later fails because Sooner is declared after it: an alias can use
    // only those above it.
    const std::vector<Broken> cases = {
        {"a listed type without a file",
         {{"entities/entities.xml", "<root><Base/><Missing/></root>"}},
         "entities/entities.xml: Missing: the entity type Missing has no readable definition "
         "(entities/defs/Missing.def: no such file)"},
        {"an unknown argument type",
         {{"entities/defs/Derived.def", "<root><ClientMethods><onX><Args><aY> NOPE </aY></Args></onX></ClientMethods>"
                                        "</root>"}},
         "entities/defs/Derived.def: ClientMethods/onX/Args/aY: 'NOPE' is not a usable data type"},
        {"a method inherited and declared again",
         {{"entities/defs/Derived.def", "<root><Parent>Base</Parent><ClientMethods><onLevel/></ClientMethods></root>"}},
         "entities/defs/Derived.def: ClientMethods/onLevel: the client method onLevel of Derived is declared twice"},
        {"a method of an interface that the type declares too",
         {{"entities/defs/Derived.def", "<root><Implements><Interface>Chat</Interface></Implements>"
                                        "<ClientMethods><onChat/></ClientMethods></root>"}},
         "entities/defs/Derived.def: ClientMethods/onChat: the client method onChat of Derived is declared twice"},
        {"an argument given twice",
         {{"entities/defs/Derived.def", "<root><CellMethods><m><Args><a>INT8</a><a>INT8</a></Args></m></CellMethods>"
                                        "</root>"}},
         "entities/defs/Derived.def: CellMethods/m/Args/a: the argument a is declared twice"},
        {"a parent cycle",
         {{"entities/defs/Base.def", "<root><Parent>Derived</Parent></root>"},
          {"entities/defs/Derived.def", "<root><Parent>Base</Parent></root>"}},
         "entities/defs/Derived.def: Parent: the entity type Base is its own ancestor"},
        {"a parent name that is a path",
         {{"entities/defs/Derived.def", "<root><Parent>../../secret</Parent></root>"}},
         "entities/defs/Derived.def: Parent: '../../secret' is not a usable entity type name"},
        {"a missing interface",
         {{"entities/defs/Derived.def", "<root><Implements><Interface>Nope</Interface></Implements></root>"}},
         "entities/defs/Derived.def: Implements/Interface: the interface Nope has no readable definition "
         "(entities/defs/interfaces/Nope.def: no such file)"},
        {"a type listed twice",
         {{"entities/entities.xml", "<root><Base/><Base/></root>"}},
         "entities/entities.xml: Base: the entity type Base is listed twice"},
        {"a property with unknown flags",
         {{"entities/defs/Derived.def", "<root><Properties><p><Type>INT8</Type><Flags>EVERYONE</Flags></p>"
                                        "</Properties></root>"}},
         "entities/defs/Derived.def: Properties/p: the property's Flags 'EVERYONE' are not one of the known words"},
        {"an alias that shadows a kind",
         {{"entities/defs/alias.xml", "<root><INT32> UINT8 </INT32></root>"}},
         "entities/defs/alias.xml: INT32: alias INT32 is the name of a data type kind"},
        {"an alias without a usable type",
         {{"entities/defs/alias.xml", "<root><Later> ARRAY <of> Sooner </of> </Later><Sooner> INT8 </Sooner></root>"}},
         "entities/defs/alias.xml: Later: alias Later has no usable type 'ARRAY'"},
        {"a definition that is not XML",
         {{"entities/defs/Base.def", "<root><Properties></root>"}},
         "entities/entities.xml: Base: the entity type Base has no readable definition (entities/defs/Base.def: "
         "not a readable XML document"},
    };
    for (const Broken& broken : cases)
    {
        SCOPED_TRACE(broken.what);
        ResourceTestFolder folder;
        // Each case starts from the full working set, so the refusal comes from its own change and
        // nothing else.
        std::map<std::string, std::string> files = smallDefinitions();
        for (const auto& [path, contents] : broken.changes)
            files[path] = contents;
        writeAll(folder, files);

        EntityDescriptionMap map;
        std::string error;
        // The map is first filled with the sample, so that there is something to keep when the
        // second load is refused.
        ASSERT_TRUE(load(map, SampleRoot, error)) << error;
        EXPECT_FALSE(load(map, folder.resourceRoot(), error));
        // Only the start is compared, as the last case stops where the XML parser's own detail may
        // follow.
        EXPECT_EQ(0u, error.find(broken.error)) << error;
        // A refused parse keeps what the map held.
        EXPECT_EQ(8, map.size());
    }
}
