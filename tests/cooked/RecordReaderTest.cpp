// The cooked records as the element classes read them: the lenient reading
// rules against small documents, what each class derives from its record,
// which classes survive a purge, and the sample records of the local server.
#include "tests/cooked/CookedTestSupport.h"

#include "cooked/CookedRecordReader.h"
#include "net/login/CharCreationDefinition.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

using namespace CookedTest;
namespace fs = std::filesystem;

namespace
{
    // The element comes back even when the load failed, so aLoaded is the only sign of success; a
    // caller checks it before it trusts the members. The counted handle owns the new element,
    // which goes with the last handle to it.
    template <class T>
    DRX::RefCountedObj<T> Load(const std::string& aRecord, bool& aLoaded)
    {
        DRX::RefCountedObj<T> element(new T);
        std::istringstream stream(aRecord);
        aLoaded = element->load(stream);
        return element;
    }

    // The children that most items here start from. RequirementsSet has to be among them, because
    // an item without one does not load. The values matter to the tests: MaxStackSize 5 is
    // compared directly, and IsSellable and IsUnique each set a flag.
    const std::string Sets = R"(<InventorySet MaxStackSize="5" IsSellable="true" IsDeletable="false"/><RequirementsSet IsUnique="true"/>)";

    // Children passed in replace Sets rather than add to them, so a caller that wants both joins
    // them itself, and the place where it joins them decides the order in the document.
    std::string Item(const std::string& aAttributes, const std::string& aChildren = Sets)
    {
        return "<COOKED_ITEM " + aAttributes + ">" + aChildren + "</COOKED_ITEM>";
    }

    // Button ids run from 0 to aButtons - 1 inside a single screen. The count is the one thing
    // that differs between the dialog that reads, with five buttons, and the one that fails, with
    // six.
    std::string DialogRecord(int aButtons)
    {
        std::string buttons;
        for (int i = 0; i < aButtons; ++i)
            buttons += "<Buttons ButtonID=\"" + std::to_string(i) + "\" ButtonType=\"1\" Text=\"b\"/>";
        return "<COOKED_DIALOG DialogID=\"4\"><Screens ScreenID=\"1\" Text=\"s\">" + buttons + "</Screens></COOKED_DIALOG>";
    }

    // IsStatic is left out on purpose: one rule expects the failure that follows, another appends
    // it. The text must begin with the ten characters of "<ID>1</ID>", because the rule with the
    // long id cuts them off with substr(10) and puts its own ID in front.
    const std::string Interaction = "<ID>1</ID><MinimapAsset>m</MinimapAsset><MinimapPriority>1</MinimapPriority>"
                                    "<BodySetAsset>b</BodySetAsset><BodySetPriority>1</BodySetPriority>"
                                    "<CursorAsset>c</CursorAsset><CursorPriority>1</CursorPriority>";

    struct Rule
    {
        const char* name;
        std::function<bool(std::string&)> load; // the record's class reads it; the reason on a mismatch
        std::string record;
        // The result load must return. Where it is false the member check does not run, so such a
        // row needs no check.
        bool reads;
    };

    // Turns a class, a record and an optional check into one callable of a common type, so that
    // rows for different classes fit in one table. The record and the check are captured by value,
    // since the arguments are gone by the time the loop calls it.
    template <class T>
    std::function<bool(std::string&)> With(const std::string& aRecord, std::function<bool(const T&)> aCheck = {})
    {
        return [aRecord, aCheck](std::string& aWhy) {
            bool loaded = false;
            const auto element = Load<T>(aRecord, loaded);
            // A failed load leaves aWhy empty and is reported by the return value alone. That
            // keeps the two outcomes apart: a wrong result shows in the returned bool, wrong
            // members in the reason.
            if (loaded && aCheck && !aCheck(*element))
                aWhy = "the members are not as expected";
            return loaded;
        };
    }

    class RecordReader : public CookedFixture
    {
    };
}

TEST_F(RecordReader, ReadingRules)
{
    // The two lists stand ahead of InventorySet and RequirementsSet here, while the other items
    // put Sets first. A reader that expected a fixed sequence would miss the lists or refuse the
    // record.
    const std::string reordered = Item("ID=\"3\"", R"(<DisciplineList DisciplineID="8"/><Moniker MonikerID="9"/>)" + Sets);
    // Sets already brings MaxStackSize 5 and the appended child says 9, so reading 5 proves that
    // the second child does not overwrite the first.
    const std::string twice = Item("ID=\"3\"", Sets + R"(<InventorySet MaxStackSize="9"/>)");
    // The Moniker cuts the containers into the runs 1, 2 and 3. The expected list is {1, 2, 3}; a
    // reader that began the list again at the second run would end with {3}.
    const std::string runs = Item("ID=\"3\"", Sets + "<ContainerSet>1</ContainerSet><ContainerSet>2</ContainerSet>"
                                                     "<Moniker MonikerID=\"4\"/><ContainerSet>3</ContainerSet>");
    // Several rows mark the two sides of a limit: five buttons read and six fail, and PulseCount
    // 70000 lies above 65535, the most an unsigned 16-bit number holds. An empty value depends on
    // the type: an empty int reads as 0, while an empty float or empty flags fail the record.
    const std::vector<Rule> rules = {
        {"children in another order", With<DBInvItem>(reordered, [](const DBInvItem& e) {
             return e.mMaxStackSize == 5 && e.mDisciplines == std::vector<std::int32_t>{8} && e.mMonikers == std::vector<std::int32_t>{9};
         }), reordered, true},
        {"a repeated single child: the first wins", With<DBInvItem>(twice, [](const DBInvItem& e) { return e.mMaxStackSize == 5; }), twice, true},
        {"list runs split by another child join", With<DBInvItem>(runs, [](const DBInvItem& e) {
             return e.mContainers == std::vector<std::int32_t>{1, 2, 3};
         }), runs, true},
        {"an unknown child with content is skipped",
         With<CookedSpecialWordsType>(R"(<COOKED_SPECIAL_WORDS><SpecialWord SpecialWord="a"/><Other><Deep x="1">t</Deep></Other><SpecialWord SpecialWord="b"/></COOKED_SPECIAL_WORDS>)",
                                      [](const CookedSpecialWordsType& e) {
                                          // The unknown child stands between the two words and has
                                          // a nested element, an attribute and text. It must be
                                          // skipped as a whole, up to its own end tag, or "b"
                                          // would not be found.
                                          return e.mWords.size() == 2 && e.mWords[0].mWord == L"a" && e.mWords[1].mWord == L"b";
                                      }),
         "", true},
        {"a child in the SOAP envelope namespace fails",
         With<CookedTextType>(R"(<COOKED_TEXT Text="x"><SOAP-ENV:Header xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"/></COOKED_TEXT>)"),
         "", false},
        {"an empty int reads as 0", With<CookedTextType>(R"(<COOKED_TEXT MonikerID="" Text="t"/>)", [](const CookedTextType& e) { return e.mMonikerId == 0; }), "", true},
        {"an empty float fails", With<DBEffect>(R"(<COOKED_EFFECT EffectId="1" PulseDuration=""/>)"), "", false},
        {"digits followed by a letter fail", With<DBInvItem>(Item("ID=\"12a\"")), "", false},
        {"five buttons read", With<::Dialog>(DialogRecord(5), [](const ::Dialog& e) { return e.mScreens.at(0).mButtons.size() == 5; }), "", true},
        {"six buttons fail", With<::Dialog>(DialogRecord(6)), "", false},
        {"INF and NaN", With<DBGateInfo>(R"(<COOKED_ARCWAY yaw="-INF" pitch="INF" roll="NaN"/>)", [](const DBGateInfo& e) {
             // The infinities are compared with the float limits, so the largest finite value
             // would pass as well. NaN compares unequal to everything, itself included, and
             // therefore needs isnan.
             return e.mYaw <= -FLT_MAX && e.mPitch >= FLT_MAX && std::isnan(e.mRoll);
         }), "", true},
        {"an empty float attribute fails", With<DBGateInfo>(R"(<COOKED_ARCWAY xPos=""/>)"), "", false},
        {"all 64 flag bits", With<CookedTextType>(R"(<COOKED_TEXT Flags="18446744073709551615"/>)", [](const CookedTextType& e) {
             // The value is 2 to the power of 64 minus 1. It would not fit a signed 64-bit number,
             // so the flags have to be parsed as unsigned.
             return e.mFlags == UINT64_MAX;
         }), "", true},
        {"empty flags fail", With<CookedTextType>(R"(<COOKED_TEXT Flags=""/>)"), "", false},
        {"text beyond ASCII", With<CookedTextType>("<COOKED_TEXT Text=\"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80\"/>", [](const CookedTextType& e) {
             // The three characters take two, three and four bytes in UTF-8, and the last lies
             // above U+FFFF. Together they cover each multi-byte length the decoder has to handle.
             return e.mText == L"Caf\u00E9 \u20AC \U0001F680";
         }), "", true},
        {"a prefixed root reads like an unprefixed one", With<CookedTextType>(R"(<x:COOKED_TEXT xmlns:x="urn:elsewhere" Text="p"/>)", [](const CookedTextType& e) {
             // The prefix is bound to a namespace unrelated to the records, and the root is still
             // accepted. That differs from the child in the SOAP envelope namespace above, which
             // makes the whole record fail.
             return e.mText == L"p";
         }), "", true},
        {"an absent attribute leaves none", With<CookedTextType>(R"(<COOKED_TEXT MonikerID="4"/>)", [](const CookedTextType& e) {
             return e.mText.empty() && e.mMonikerId == 4;
         }), "", true},
        {"another root fails", With<CookedErrorTextType>(R"(<COOKED_TEXT Text="x"/>)"), "", false},
        {"an empty mission fails (HistoryText is required)", With<Mission>("<COOKED_MISSION MissionID=\"1\"/>"), "", false},
        {"a nil HistoryText satisfies it", With<Mission>(R"(<COOKED_MISSION xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><HistoryText xsi:nil="true"/></COOKED_MISSION>)",
                                                         [](const Mission& e) { return e.mHistoryText.empty(); }), "", true},
        {"a deep step without its log text fails the mission",
         With<Mission>("<COOKED_MISSION><HistoryText>h</HistoryText><Steps StepID=\"1\"><StepDisplayLogText>s</StepDisplayLogText></Steps><Steps StepID=\"2\"/></COOKED_MISSION>"),
         "", false},
        {"an item without its requirements fails", With<DBInvItem>(Item("ID=\"1\"", R"(<InventorySet MaxStackSize="5"/>)")), "", false},
        {"an interaction without IsStatic fails", With<ARV::InteractionData>("<COOKED_INTERACTIONS>" + Interaction + "</COOKED_INTERACTIONS>"), "", false},
        {"an 18-digit interaction id", With<ARV::InteractionData>("<COOKED_INTERACTIONS><ID>123456789012345678</ID>" + Interaction.substr(10) + "<IsStatic>1</IsStatic></COOKED_INTERACTIONS>",
                                                                  [](const ARV::InteractionData& e) { return e.mId == static_cast<std::int32_t>(123456789012345678ull & 0xFFFFFFFFu); }),
         "", true},
        {"a discipline without Row fails", With<ARV::Discipline>("<COOKED_DISCIPLINE><ID>1</ID><Name>n</Name><Icon>i</Icon><AppliedScienceID>1</AppliedScienceID><RacialParadigmID>1</RacialParadigmID><RacialParadigmLevel>1</RacialParadigmLevel><TechCompetency>1</TechCompetency><Column>1</Column></COOKED_DISCIPLINE>"), "", false},
        {"a nil discipline name reads empty, ids in order",
         With<ARV::Discipline>(R"(<COOKED_DISCIPLINE xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><RequiredDisciplineIDs>3</RequiredDisciplineIDs><Column>2</Column><Row>1</Row><TechCompetency>1</TechCompetency><RacialParadigmLevel>1</RacialParadigmLevel><RacialParadigmID>1</RacialParadigmID><AppliedScienceID>1</AppliedScienceID><Icon>i</Icon><Name xsi:nil="true"/><ID>7</ID><RequiredDisciplineIDs>1</RequiredDisciplineIDs><RequiredDisciplineIDs>2</RequiredDisciplineIDs></COOKED_DISCIPLINE>)",
                               [](const ARV::Discipline& e) {
                                   // The children come in reverse, with one RequiredDisciplineIDs
                                   // first and two last. The ids stay in document order, {3, 1,
                                   // 2}, and are not sorted. The nil Name counts as present and
                                   // reads as empty, whereas the missing Row of the rule before
                                   // fails the record.
                                   return e.mId == 7 && e.mName.empty() && e.mRow == 1 && e.mColumn == 2 &&
                                          e.mRequiredDisciplines == std::vector<std::int32_t>{3, 1, 2};
                               }),
         "", true},
        {"a 16-bit count above its range fails", With<DBEffect>(R"(<COOKED_EFFECT PulseCount="70000"/>)"), "", false},
        {"a signed 16-bit level of -5 reads", With<Mission>(R"(<COOKED_MISSION Level="-5"><HistoryText/></COOKED_MISSION>)", [](const Mission& e) { return e.mLevel == -5; }), "", true},
        {"a boolean element as 1, and not as a word",
         With<ARV::Blueprint>("<COOKED_BLUPRINT><ID>1</ID><ProductID>2</ProductID><Quantity>1</Quantity><DisciplineID>1</DisciplineID><IsAlloy>1</IsAlloy><RequiresElementaryComponents>false</RequiresElementaryComponents></COOKED_BLUPRINT>",
                              [](const ARV::Blueprint& e) { return e.mBlueprintFlags == ARV::Blueprint::FlagAlloy && e.mComponentSets.empty(); }),
         "", true},
        {"a boolean word other than true or false fails",
         With<ARV::Blueprint>("<COOKED_BLUPRINT><ID>1</ID><ProductID>2</ProductID><Quantity>1</Quantity><DisciplineID>1</DisciplineID><IsAlloy>yes</IsAlloy><RequiresElementaryComponents>false</RequiresElementaryComponents></COOKED_BLUPRINT>"),
         "", false},
        {"an empty set of definitions", With<CookedCharCreationProxy>("<COOKED_CHAR_CREATION/>"), "", true},
        {"deeply nested unknown content is skipped",
         With<CookedSpecialWordsType>("<COOKED_SPECIAL_WORDS>" + [] { std::string s; for (int i = 0; i < 40; ++i) s += "<x>"; for (int i = 0; i < 40; ++i) s += "</x>"; return s; }() + "</COOKED_SPECIAL_WORDS>"),
         "", true},
        {"a document cut short fails", With<CookedTextType>("<COOKED_SPECIAL_WORDS><SpecialWord"), "", false},
    };
    for (const Rule& rule : rules)
    {
        SCOPED_TRACE(rule.name);
        std::string why;
        EXPECT_EQ(rule.load(why), rule.reads);
        // The reason is empty unless a record loaded and its check refused the members, so this
        // holds for the rows that are meant to fail too.
        EXPECT_EQ(why, "");
    }
}

TEST_F(RecordReader, ItemFlagsFollowTheRecord)
{
    struct Case
    {
        const char* attributes;
        std::uint32_t flags;
    };
    // The first two rows differ only in quality: at 1999 the elementary flag is dropped, at 2000
    // it is set. The third shows that the quality alone does not set it. The last mixes "true" and
    // "1", which both count as true.
    const std::vector<Case> cases = {
        {"QualityID=\"1999\" IsElementaryComponent=\"true\"", 0},
        {"QualityID=\"2000\" IsElementaryComponent=\"true\"", DBInvItem::FlagElementaryComponent},
        {"QualityID=\"2000\" IsElementaryComponent=\"false\"", 0},
        {"IsKicker=\"true\" IsResearchable=\"1\" IsReverseEngineerable=\"true\"",
         DBInvItem::FlagKicker | DBInvItem::FlagResearchable | DBInvItem::FlagReverseEngineerable},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.attributes);
        bool loaded = false;
        // Both sets are present but empty. With the default Sets the sellable and unique flags
        // would be added, and the comparison would no longer show what the attributes alone give.
        const auto item = Load<DBInvItem>(Item(each.attributes, R"(<InventorySet/><RequirementsSet/>)"), loaded);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(item->mItemFlags, each.flags);
    }
    bool loaded = false;
    const auto item = Load<DBInvItem>(
        Item("ID=\"9\"", Sets + R"(<ItemEventSet EventID="5" AbilityID="0"/><ItemEventSet EventID="3" AbilityID="12"/><ItemEventSet EventID="3" AbilityID="12"/><MeleeRanges MinRange="1" MaxRange="2"/>)"),
        loaded);
    ASSERT_TRUE(loaded);
    // Both flags come from the children in Sets, not from attributes of the item. IsDeletable is
    // "false" there and adds no bit.
    EXPECT_EQ(item->mItemFlags, DBInvItem::FlagSellable | DBInvItem::FlagUnique);
    // Events keep the order of the document and are not merged: the pair 3 and 12 appears twice,
    // and the event with ability 0 is kept as well.
    EXPECT_EQ(item->mItemEvents, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{5, 0}, {3, 12}, {3, 12}}));
    EXPECT_EQ(item->mMeleeRange, DBInvItem::Range(1, 2));
    // A missing range leaves the optional unset, which a reader of the item can tell apart from a
    // range of 0 to 0.
    EXPECT_FALSE(item->mRangedRange.has_value());
}

TEST_F(RecordReader, EffectGateBlueprintAndKismetDerivations)
{
    bool loaded = false;
    // The number is 4294967296 + 4097, that is bit 32 plus 0x1001, so it shows what happens to
    // flags that do not fit the 32 bits compared below.
    const auto effect = Load<DBEffect>(R"(<COOKED_EFFECT EffectId="3" Flags="4294971393" PulseDuration="1.5"/>)", loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(effect->mFlags, 0x1001u); // bits 0 and 12 kept, bit 32 not
    EXPECT_TRUE(effect->isBeneficial());
    EXPECT_TRUE(effect->isHidden());
    EXPECT_EQ(effect->mDelay, 0);

    const auto gate = Load<DBGateInfo>(R"(<COOKED_ARCWAY id="8" address1="300" address6="-1" addressOrigin="7" xPos="1.25"/>)", loaded);
    ASSERT_TRUE(loaded);
    // Symbols count from 0 while the attributes count from 1, and a symbol keeps the low eight
    // bits of its attribute: 300 - 256 = 44 for address1, and -1 becomes 255 for address6.
    EXPECT_EQ(gate->getAddressSymbol(0), 44);
    EXPECT_EQ(gate->getAddressSymbol(5), 255);
    // The record gives no value for the seventh symbol, so it is 0. The origin, 7, has its own
    // accessor and does not slip into this place.
    EXPECT_EQ(gate->getAddressSymbol(6), 0);
    EXPECT_EQ(GetGateOriginSymbol(gate), 7);
    EXPECT_EQ(GetGateX(gate), 1.25f);
    // The free functions accept an empty handle and answer with 0 or an empty name, so a caller
    // can ask without testing for a gate first.
    EXPECT_EQ(GetGateAddressSymbol({}, 0), 0);
    EXPECT_EQ(GetGateName({}), L"");

    const auto blueprint = Load<ARV::Blueprint>(
        "<COOKED_BLUPRINT><ID>1</ID><ProductID>2</ProductID><Quantity>1</Quantity><DisciplineID>1</DisciplineID><IsAlloy>false</IsAlloy>"
        "<RequiresElementaryComponents>true</RequiresElementaryComponents><BlueprintComponentSets><BlueprintComponentList ItemID=\"7\" Quantity=\"2\"/>"
        "<BlueprintComponentList ItemID=\"7\" Quantity=\"5\"/><BlueprintComponentList ItemID=\"8\" Quantity=\"1\"/></BlueprintComponentSets>"
        "<BlueprintComponentSets/></COOKED_BLUPRINT>",
        loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(blueprint->mBlueprintFlags, ARV::Blueprint::FlagRequiresElementaryComponents);
    // The second set has no components but still takes its place, so the positions of the sets
    // match the record. The size is asserted because the next lines index into the vector.
    ASSERT_EQ(blueprint->mComponentSets.size(), 2u);
    // Item 7 is listed with quantity 2 and then 5. The first entry stays and the quantities are
    // not added up, so the set holds 7 with 2 and 8 with 1.
    EXPECT_EQ(blueprint->mComponentSets[0], (std::map<std::int32_t, std::int32_t>{{7, 2}, {8, 1}}));
    EXPECT_TRUE(blueprint->mComponentSets[1].empty());

    // Declared outside the block so that the handle to the set is gone before the last check. The
    // sequence is counted on its own, and this handle has to be enough to keep it.
    DRX::RefCountedObj<CookedKismetEventSequenceData> kept;
    {
        const auto set = Load<CookedKismetEventSetData>(
            R"(<COOKED_KISMET_EVENT_SET EventSetID="6"><KismetInstance KismetScriptName="A"><KismetScriptNVPs Name="n"/></KismetInstance><KismetInstance KismetScriptName="B"/></COOKED_KISMET_EVENT_SET>)",
            loaded);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(set->mSequences.size(), 2u);
        EXPECT_EQ(set->mSequences[0]->mScriptName, L"A");
        // The parameter has a name but no value in the record. It is kept with an empty value
        // instead of being dropped.
        EXPECT_EQ(set->mSequences[0]->mParameters, (std::vector<std::pair<std::wstring, std::wstring>>{{L"n", L""}}));
        EXPECT_TRUE(set->mSequences[1]->mParameters.empty());
        kept = set->mSequences[1];
    }
    EXPECT_EQ(kept->mScriptName, L"B"); // outlives its set
}

TEST_F(RecordReader, InteractionsEnterThePriorityMapsAndLoadAllRunsOnce)
{
    const auto record = [](int aId, int aMinimap, int aCursor) {
        return "<COOKED_INTERACTIONS><ID>" + std::to_string(aId) + "</ID><MinimapAsset>m</MinimapAsset><MinimapPriority>" +
               std::to_string(aMinimap) + "</MinimapPriority><BodySetAsset>b</BodySetAsset><BodySetPriority>0</BodySetPriority>"
               "<CursorAsset>c</CursorAsset><CursorPriority>" + std::to_string(aCursor) + "</CursorPriority><IsStatic>false</IsStatic></COOKED_INTERACTIONS>";
    };
    // The category is moved into the registry, which owns it from then on, so the reference is
    // obtained by looking the category up again. It is valid for as long as the registry keeps the
    // category.
    auto& category = *[] {
        using Category = CookedCategoryOf<ARV::InteractionData>::Type;
        LibCategoryRegistry::GetInstance().insert(std::make_unique<Category>(std::wstring(L"CookedInteractions.pak")));
        return LibCategoryRegistry::findCategoryOf<ARV::InteractionData>();
    }();
    ASSERT_TRUE(category.WriteStreamToFile(L"_1", record(1, 10, 5)));
    ASSERT_TRUE(category.WriteStreamToFile(L"_2", record(2, 20, 5)));
    // The load runs once per process, so this must be the first call of loadAll in the process;
    // after an earlier call the two records written above would not reach the maps.
    ASSERT_TRUE(ARV::InteractionData::loadAll());
    EXPECT_TRUE(ARV::InteractionData::isAllLoaded());
    // The minimap priorities 10 and 20 differ, so both interactions can be found. The cursor
    // priority is 5 for both, and there the second replaces the first.
    EXPECT_EQ(ARV::InteractionData::byMinimapPriority().at(10)->mId, 1);
    EXPECT_EQ(ARV::InteractionData::byMinimapPriority().at(20)->mId, 2);
    EXPECT_EQ(ARV::InteractionData::cursorMap().at(5)->mId, 2); // the later one
    // Once per process: a new entry is not loaded by asking again.
    ASSERT_TRUE(category.WriteStreamToFile(L"_3", record(3, 30, 6)));
    ARV::InteractionData::loadAll();
    // Counted rather than fetched with at, which would throw for the missing key.
    EXPECT_EQ(ARV::InteractionData::byMinimapPriority().count(30), 0u);
}

TEST_F(RecordReader, OnlyTextsSpecialWordsAndTheCraftingTreeSurviveAPurge)
{
    // The single handle stands for the one a category's map holds. A class that still answers
    // false here is kept by a purge even though nobody else uses the element. The handle also
    // frees the element when the lambda returns.
    const auto unreferenced = [](CookedElementBase* aElement) {
        DRX::RefCountedObj<CookedElementBase> mapOnly(aElement);
        return aElement->isUnreferenced();
    };
    EXPECT_FALSE(unreferenced(new CookedTextType));
    EXPECT_FALSE(unreferenced(new CookedSpecialWordsType));
    EXPECT_FALSE(unreferenced(new ARV::RacialParadigm));
    EXPECT_FALSE(unreferenced(new ARV::AppliedScience));
    EXPECT_FALSE(unreferenced(new ARV::Discipline));
    // Error texts can be purged although ordinary texts cannot, so the two text classes must not
    // be treated alike.
    EXPECT_TRUE(unreferenced(new CookedErrorTextType));
    EXPECT_TRUE(unreferenced(new ARV::Blueprint));
    EXPECT_TRUE(unreferenced(new DBInvItem));
    EXPECT_TRUE(unreferenced(new DBEffect));
    EXPECT_TRUE(unreferenced(new ARV::InteractionData));
}

TEST_F(RecordReader, CharacterDefinitionsAreReadInOrderAndNeedAnAccount)
{
    std::ifstream file(fs::path(ARV_CONTENT_DIR) / "LocalServer/cooked/7/1.xml");
    std::stringstream record;
    record << file.rdbuf();
    std::vector<CharCreationDefinition> definitions;
    ASSERT_TRUE(CookedCharCreationProxy::readDefinitions(record, definitions));
    ASSERT_EQ(definitions.size(), 4u); // two alignments, two archetypes, two genders
    EXPECT_EQ(definitions[0].charDefId, 1);
    EXPECT_EQ(definitions[0].alignmentId, 1);
    // Compared as an optional, so a body set missing from the record would differ from one that is
    // present but empty.
    EXPECT_EQ(definitions[0].bodySet, std::optional<std::wstring>(L"Characters.HumanMale.HumanMale"));
    ASSERT_EQ(definitions[0].visualGroups.size(), 4u); // head, torso, legs, hands
    EXPECT_EQ(definitions[0].visualGroups[0].choices.size(), 2u);
    EXPECT_EQ(definitions[0].visualGroups[0].choices[1].component, std::optional<std::wstring>(L"Characters.HumanMale.HeadB"));
    EXPECT_EQ(definitions[1].genderId, 2);
    EXPECT_EQ(definitions[1].bodySet, std::optional<std::wstring>(L"Characters.HumanFemale.HumanFemale"));
    // Without a local player bound to an account, the load hands nothing over and succeeds.
    bool loaded = false;
    // str() returns the whole text no matter how far readDefinitions has read the stream, so the
    // same record can be loaded a second time without opening the file again.
    Load<CookedCharCreationProxy>(record.str(), loaded);
    EXPECT_TRUE(loaded);
}

TEST_F(RecordReader, ARecordWrittenByTheBindingReadsBack)
{
    CookedData::CookedData__ArcwayType gate;
    gate.id = 77;
    gate.address3 = 300;
    // One third has no exact decimal form, and neither it nor the yaw below survives a short one.
    // They come back equal only if the writer puts out enough digits, nine significant ones for
    // any float.
    gate.xPos = 1.0f / 3.0f;
    gate.yaw = -123.456789f;
    // An array, because C++ does not let a pointer to non-const characters point at a literal.
    static wchar_t name[] = L"Gate \u00C4";
    gate.name = name;
    const std::string document = Detail::WriteCookedRecord(gate, "COOKED_ARCWAY");
    ASSERT_FALSE(document.empty());
    bool loaded = false;
    const auto element = Load<DBGateInfo>(document, loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(element->mId, 77u);
    EXPECT_EQ(element->mName, L"Gate \u00C4");
    // address3 is symbol 2, and the 300 written above is again cut to its low eight bits when the
    // symbol is asked for, which gives 44.
    EXPECT_EQ(element->getAddressSymbol(2), 44);
    EXPECT_EQ(element->mX, 1.0f / 3.0f);
    EXPECT_EQ(element->mYaw, -123.456789f);
}

TEST_F(RecordReader, EverySampleRecordOfTheLocalServerLoads)
{
    const fs::path folder = fs::path(ARV_CONTENT_DIR) / "LocalServer" / "cooked";
    std::map<int, std::function<bool(const std::string&)>> loaders;
// Each row of the included list expands to one assignment, so a category added to the list gets
// its loader here without further work. The macro is undefined afterwards because the list is
// meant to be expanded with a different definition elsewhere.
#define COOKED_CATEGORY(aId, aElement, aArchive) \
    loaders[aId] = [](const std::string& aRecord) { bool loaded = false; Load<aElement>(aRecord, loaded); return loaded; };
#include "cooked/CookedCategories.def"
#undef COOKED_CATEGORY
    std::size_t records = 0;
    std::set<int> categories;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        if (entry.path().extension() != ".xml")
            continue;
        SCOPED_TRACE(entry.path().string());
        // The folder directly above the record names its category: cooked/7/1.xml belongs to
        // category 7. std::stoi throws when that name does not start with a number, so a record
        // placed straight in the cooked folder would end the test.
        const int category = std::stoi(entry.path().parent_path().filename().string());
        std::ifstream file(entry.path());
        std::stringstream record;
        record << file.rdbuf();
        // Checked before the call because operator[] would insert an empty function for an unknown
        // category, and calling that throws.
        ASSERT_EQ(loaders.count(category), 1u);
        EXPECT_TRUE(loaders[category](record.str()));
        categories.insert(category);
        ++records;
    }
    // These counts keep the loop honest: with an empty folder it would check nothing and the test
    // would pass. The set counts each category once, however many records it has.
    EXPECT_EQ(categories.size(), 19u); // one record of each root type at least
    EXPECT_GE(records, 19u);
}

// A thread reads every record with one context: what a failed read left
// (input cut short, a refused child, a limit) must not reach the next read,
// and a read made inside another's copy gets a context of its own.
TEST_F(RecordReader, AReadAfterAFailedOneAndAReadInsideAnotherAreWhole)
{
    // Each record fails in a different way: input that ends inside an attribute, a refused child,
    // a text one character over the limit, and a wrong root. Each may leave the reader in a
    // different state.
    const std::vector<std::string> failing = {
        "<COOKED_TEXT Text=\"cut",
        R"(<COOKED_TEXT Text="x"><SOAP-ENV:Header xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"/></COOKED_TEXT>)",
        "<COOKED_TEXT Text=\"" + std::string(Detail::CookedRecordMaxTextLength + 1, 'a') + "\"/>",
        R"(<COOKED_ERROR_TEXT Text="other root"/>)",
    };
    for (const std::string& bad : failing)
    {
        SCOPED_TRACE(bad.substr(0, 40));
        // Starts as true so that the expectation below cannot be met by the initial value.
        bool loaded = true;
        Load<CookedTextType>(bad, loaded);
        EXPECT_FALSE(loaded);
        // Read straight after the failure on the same thread, with values that occur in none of
        // the failing records, so anything carried over would show.
        const auto good = Load<CookedTextType>(R"(<COOKED_TEXT MonikerID="6" Text="after"/>)", loaded);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(good->mText, L"after");
        EXPECT_EQ(good->mMonikerId, 6);
    }

    std::istringstream outer(R"(<COOKED_TEXT Text="outer"/>)");
    std::wstring inner;
    const bool read = Detail::ReadCookedRecord<CookedData::CookedData__ObjectTextType>(outer, "COOKED_TEXT", [&](const auto& aRecord) {
        bool loaded = false;
        // The text is copied out before the temporary handle releases the element at the end of
        // the statement.
        inner = Load<CookedTextType>(R"(<COOKED_TEXT Text="inner"/>)", loaded)->mText;
        EXPECT_TRUE(loaded);
        // Asked for after the inner read has finished. If both reads shared one context, the inner
        // one could have released or replaced the text that the outer record points to.
        EXPECT_EQ(Detail::CookedText(aRecord.Text), L"outer"); // the outer record outlives the inner read
    });
    EXPECT_TRUE(read);
    EXPECT_EQ(inner, L"inner");
}

// An ordinary record leaves the read nothing to resolve, so its end is
// skipped; records with the encoding's id and href still read as they did,
// and so does the next one.
TEST_F(RecordReader, AReadWithoutIdsSkipsTheEndAndOneWithIdsStillReads)
{
    // Both answers are taken inside the callback, while the record and its context are still
    // there. If the read fails before that point, the two outputs keep their former values.
    const auto read = [](const std::string& aRecord, std::wstring& aText, bool& aToResolve) {
        std::istringstream stream(aRecord);
        return Detail::ReadCookedRecord<CookedData::CookedData__ObjectTextType>(stream, "COOKED_TEXT", [&](const auto& aRead) {
            aText = Detail::CookedText(aRead.Text);
            aToResolve = Detail::HasReferencesToResolve(*aRead.soap);
        });
    };
    std::wstring text;
    bool toResolve = true;
    ASSERT_TRUE(read(R"(<COOKED_TEXT MonikerID="6" Text="plain"/>)", text, toResolve));
    EXPECT_EQ(text, L"plain");
    EXPECT_FALSE(toResolve);
    ASSERT_TRUE(read(R"(<COOKED_TEXT id="t1" MonikerID="7" Text="with id"/>)", text, toResolve));
    EXPECT_EQ(text, L"with id");
    // The id t1 belonged to the record before, and nothing in this document defines it. The record
    // is still read from its own attributes and the dangling reference does not fail it.
    ASSERT_TRUE(read(R"(<COOKED_TEXT href="#t1" MonikerID="7" Text="with href"/>)", text, toResolve));
    EXPECT_EQ(text, L"with href");
    for (int each = 0; each < 3; ++each)
    {
        ASSERT_TRUE(read(R"(<COOKED_TEXT MonikerID="8" Text="after"/>)", text, toResolve));
        EXPECT_EQ(text, L"after");
        // The records with id and href must leave nothing behind: the plain ones that follow
        // report again that there is nothing to resolve.
        EXPECT_FALSE(toResolve);
    }
}
