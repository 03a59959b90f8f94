/*
 * Checks how a script file's XML becomes a list of steps, and what happens when the text is wrong.
 * Each test writes a file through the fixture, reads it into a fresh document and looks at the
 * steps, the skipped-element notes or the problem text. Faults fall into two groups: those that
 * refuse the whole file, leaving no steps and a problem that names it, and missing attributes,
 * which drop a single element with a note while reading goes on. Values stay as text at this
 * stage.
 */
#include "PIEScriptTestSupport.h"

#include "editor/pie/PIEScriptDocument.h"

namespace
{
    // A complete step on exactly one line. The closing newline matters to the test that checks
    // line numbers in the skip notes.
    const std::string Step = "<Kismet Sequence=\"Pkg.Seq\" Event=\"DESIGNER_1\" Source=\"Dummy1\"/>\n";
}

TEST_F(PIEScriptTest, ReaderKeepsEnabledStepsInOrderAndTakesTheFirstOfARepeatedElement)
{
    PIEScriptDocument document;
    ASSERT_TRUE(document.read(Script(
        "<KismetBlock Enabled=\"0\">\n"
        "  <Kismet Enabled=\"true\" Sequence=\"Off.Seq\" Event=\"DESIGNER_1\" Source=\"Dummy1\"/>\n"
        "</KismetBlock>\n"
        "<KismetBlock>\n"
        "  <Kismet Sequence=\"A.One\" Event=\"ABILITY_BEGIN\" Source=\"Player\">\n"
        "    <ImpactTime>250.9</ImpactTime>\n"
        "    <TimeDelta>0.5</TimeDelta><TimeDelta>7</TimeDelta>\n"
        "    <Targets><Primary Name=\"Dummy1\"/><Secondary Name=\"Dummy2\"/><Secondary Name=\"Player\"/></Targets>\n"
        "    <NameValuePairs><Pair Name=\"Speed\" Value=\"3\"/><Pair Name=\"Tag\" Value=\"x\"/></NameValuePairs>\n"
        "    <Unknown><Deep/></Unknown>\n"
        "  </Kismet>\n"
        "  <Kismet Enabled=\"false\" Sequence=\"A.Two\" Event=\"DESIGNER_2\" Source=\"Player\"/>\n"
        "</KismetBlock>\n")))
        << document.mProblem;
    // Disabled steps stay in the list with their flag off, so all three are present. The first one
    // says Enabled="true" itself, but its block is disabled and that wins.
    ASSERT_EQ(document.mKismets.size(), 3u);
    EXPECT_FALSE(document.mKismets[0].mEnabled);
    const PIEScriptKismet& one = document.mKismets[1];
    EXPECT_TRUE(one.mEnabled);
    EXPECT_EQ(one.mSequence, L"A.One");
    // The second TimeDelta, 7, is ignored. The value is still the text from the file, as is the
    // 250.9 below; turning it into a number is left to the compile.
    EXPECT_EQ(one.mTimeDelta, L"0.5");
    EXPECT_EQ(one.mImpactTime, L"250.9");
    EXPECT_EQ(one.mPrimary, L"Dummy1");
    EXPECT_EQ(one.mSecondaries, (std::vector<std::wstring>{L"Dummy2", L"Player"}));
    EXPECT_EQ(one.mPairs, (SequenceNameValues{{L"Speed", L"3"}, {L"Tag", L"x"}}));
    EXPECT_FALSE(document.mKismets[2].mEnabled);
    // A step without a TimeDelta has no value here instead of a default, so the compile can tell
    // an absent delay from a written one.
    EXPECT_FALSE(document.mKismets[2].mTimeDelta);
}

TEST_F(PIEScriptTest, ReaderRefusesFilesItCannotReadWhole)
{
    struct Case
    {
        const char* mName;
        // The whole file, written without the fixture's root element, because some cases need a
        // wrong or broken root.
        std::string mText;
    };
    const Case cases[] = {
        {"not well-formed", "<PIEScript><KismetBlock></PIEScript>"},
        {"another root", "<Script/>"},
        {"bad boolean", "<PIEScript><KismetBlock Enabled=\"maybe\"/></PIEScript>"},
        {"targets without a primary",
         "<PIEScript><KismetBlock><Kismet Sequence=\"P.S\" Event=\"DESIGNER_1\" Source=\"Dummy1\">"
         "<Targets><Secondary Name=\"Dummy2\"/></Targets></Kismet></KismetBlock></PIEScript>"},
        {"empty targets",
         "<PIEScript><KismetBlock><Kismet Sequence=\"P.S\" Event=\"DESIGNER_1\" Source=\"Dummy1\">"
         "<Targets/></Kismet></KismetBlock></PIEScript>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        PIEScriptDocument document;
        EXPECT_FALSE(document.read(File(c.mText)));
        // In the two target cases the step has all its own attributes and is still not kept: a
        // refused file leaves nothing behind.
        EXPECT_TRUE(document.mKismets.empty());
        // The name is the default one of the fixture's File, and each case overwrites the file of
        // the case before.
        EXPECT_NE(document.mProblem.find("script.xml"), std::string::npos) << document.mProblem;
    }
    PIEScriptDocument missing;
    EXPECT_FALSE(missing.read((mFolder / "none.xml").string()));
    PIEScriptDocument empty;
    // An empty body still gets the XML declaration and a root element, so this is a valid script
    // of zero steps and not a failure.
    EXPECT_TRUE(empty.read(Script("")));
    EXPECT_TRUE(empty.mKismets.empty());
}

// A script file was read without a limit: a FIFO blocked the editor and a
// huge file filled its memory.
TEST_F(PIEScriptTest, ReaderRefusesAFifoAndAnOversizedFileWithoutReadingThem)
{
    const std::filesystem::path fifo = mFolder / "fifo.xml";
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. The
    // read can return only if the reader turns the FIFO down without waiting.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PIEScriptDocument fromFifo;
    EXPECT_FALSE(fromFifo.read(fifo.string()));
    EXPECT_NE(fromFifo.mProblem.find("fifo.xml"), std::string::npos);

    std::string huge = "<PIEScript>";
    // Padding with spaces brings the text to one byte over the limit, and the closing tag adds
    // more. The document is otherwise well-formed, so its size is the reason for the refusal.
    huge.resize(DRX::MaxDocumentBytes + 1, ' ');
    PIEScriptDocument fromHuge;
    EXPECT_FALSE(fromHuge.read(File(huge + "</PIEScript>")));
}

TEST_F(PIEScriptTest, ReaderSkipsElementsMissingARequiredAttributeNamingTheirLine)
{
    PIEScriptDocument document;
    ASSERT_TRUE(document.read(Script("<KismetBlock>\n" + Step +
                                     "<Kismet Event=\"DESIGNER_1\" Source=\"Dummy1\"/>\n"
                                     "<Kismet Sequence=\"P.S\" Event=\"DESIGNER_1\" Source=\"Dummy1\">\n"
                                     "  <Targets><Primary/></Targets></Kismet>\n"
                                     "<Kismet Sequence=\"P.S\" Event=\"DESIGNER_1\" Source=\"Dummy1\">\n"
                                     "  <Targets><Primary Name=\"Dummy2\"/><Secondary/></Targets>\n"
                                     "  <NameValuePairs><Pair Name=\"A\"/><Pair Name=\"B\" Value=\"2\"/></NameValuePairs>\n"
                                     "</Kismet>\n" +
                                     Step + "</KismetBlock>\n")));
    // Five steps are written and two are skipped whole: the one without a Sequence and the one
    // whose Primary has no Name.
    ASSERT_EQ(document.mKismets.size(), 3u);
    // A Secondary or Pair lacking an attribute drops out alone. Its step stays, and so does the
    // complete pair beside it.
    EXPECT_TRUE(document.mKismets[1].mSecondaries.empty());
    EXPECT_EQ(document.mKismets[1].mPairs, (SequenceNameValues{{L"B", L"2"}}));
    ASSERT_EQ(document.mSkipped.size(), 4u);
    EXPECT_NE(document.mSkipped[0].find(":5: \"Kismet\" without \"Sequence\" is skipped"), std::string::npos)
        << document.mSkipped[0];
    EXPECT_NE(document.mSkipped[1].find(":6: \"Kismet\" without a \"Name\" of its \"Primary\""), std::string::npos)
        << document.mSkipped[1];
    EXPECT_NE(document.mSkipped[2].find(":9: \"Secondary\" without \"Name\""), std::string::npos)
        << document.mSkipped[2];
    EXPECT_NE(document.mSkipped[3].find(":10: \"Pair\" without \"Value\""), std::string::npos)
        << document.mSkipped[3];
}
