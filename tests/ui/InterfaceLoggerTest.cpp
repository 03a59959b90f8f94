// "Interface.log": the GUI library's lines up to the logger's level, the
// rest dropped unformatted; what comes before the file is named is kept.
#include "ui/ARVInterfaceLogger.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Feeds the logger events of several levels and compares its formatted lines, and then the file it
// leaves in a temporary folder, with what its level lets through. Events come both before and
// after the file is named, and the level is raised midway, so the order of the calls decides which
// lines are expected.
TEST(InterfaceLogger, WritesTheLibrarysLinesUpToItsLevelAndWhatCameBeforeTheFileWasNamed)
{
    std::tm time{};
    time.tm_mday = 5;
    // Months in std::tm count from 0 and years from 1900, so 2 prints as 03 and 127 as 2027.
    time.tm_mon = 2;
    time.tm_year = 127;
    time.tm_hour = 7;
    time.tm_min = 8;
    time.tm_sec = 9;
    EXPECT_EQ(ARVInterfaceLogger::FormatLine(time, CEGUI::Warnings, "a warning"), "05/03/2027 07:08:09 (Warn)\ta warning\n");
    EXPECT_EQ(ARVInterfaceLogger::FormatLine(time, CEGUI::Standard, "x"), "05/03/2027 07:08:09 (Std) \tx\n");

    const std::filesystem::path folder = ArvTest::TempPath("arv_interface_logger");
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "Interface.log";
    std::ofstream(file) << "the last session's log\n";
    {
        // The scope closes the logger before the file is read, so lines still buffered are written
        // by then.
        ARVInterfaceLogger logger;
        logger.logEvent("before the file", CEGUI::Standard);
        // Above the starting level, so it is dropped at once and does not turn up when the file is
        // named or the level raised.
        logger.logEvent("a detail before the file", CEGUI::Informative);
        logger.setLogFilename(file.string().c_str());
        logger.logEvent("an error", CEGUI::Errors);
        logger.logEvent("a window made", CEGUI::Informative);
        logger.setLoggingLevel(CEGUI::Informative);
        logger.logEvent("a window kept", CEGUI::Informative);
    }
    std::ifstream in(file);
    std::vector<std::string> lines;
    // Cuts off the date and time, which change with each run: 10 characters, a space, 8 more and a
    // space make 20.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.size() > 20 ? line.substr(20) : line);
    EXPECT_EQ(lines, (std::vector<std::string>{"(Std) \tbefore the file", "(Error)\tan error", "(Info) \ta window kept"}))
        << "the file starts anew, without what the level dropped";
    std::filesystem::remove_all(folder);
}

TEST(InterfaceLogger, AWarningReachesTheFileAtOnceWithTheLinesBeforeIt)
{
    const std::filesystem::path folder = ArvTest::TempPath("arv_interface_logger_flush");
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "Interface.log";
    // Opens the file afresh on each call while the logger still holds it, so it sees only what has
    // really been written out.
    const auto text = [&file] {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ARVInterfaceLogger logger;
    logger.setLogFilename(file.string().c_str());
    logger.logEvent("an image made", CEGUI::Standard);
    // The warning has to push out the ordinary line before it too, keeping the two in order.
    logger.logEvent("a scheme missing", CEGUI::Warnings);
    std::string written = text();
    EXPECT_NE(written.find("an image made"), std::string::npos) << written;
    EXPECT_NE(written.find("a scheme missing"), std::string::npos) << written;
    logger.logEvent("a window made", CEGUI::Standard);
    // An ordinary line may wait in the buffer, so it is looked for only after an explicit flush.
    logger.flush();
    written = text();
    EXPECT_NE(written.find("a window made"), std::string::npos) << written;
    std::filesystem::remove_all(folder);
}
