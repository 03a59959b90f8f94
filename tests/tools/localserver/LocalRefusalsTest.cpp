// The local server's refusals: every error code it answers with has its
// text in the cooked error texts the client asks for, under its own id.
#include "tools/localserver/LocalRefusals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

TEST(LocalRefusals, EveryCodeHasItsCookedErrorText)
{
    std::set<int> seen;
    for (const LocalRefusals::Code code : LocalRefusals::All)
    {
        SCOPED_TRACE(static_cast<int>(code));
        EXPECT_TRUE(seen.insert(code).second) << "a code given twice";
        const std::filesystem::path file =
            std::filesystem::path(ARV_CONTENT_DIR) / "LocalServer" / "cooked" / "11" / (std::to_string(code) + ".xml");
        std::ifstream in(file);
        ASSERT_TRUE(in) << file;
        const std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(record.find("ErrorID=\"" + std::to_string(code) + "\""), std::string::npos) << record;
        EXPECT_NE(record.find("Text=\""), std::string::npos) << record;
    }
}
