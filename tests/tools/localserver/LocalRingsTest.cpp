// The world file's ring section as the local server reads it: values that
// cannot place a ring or hold a passage are refused with their element.
#include "tools/localserver/LocalWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

TEST(LocalRings, BadRingPlacesRegionsAndPassagesAreRefusedByElement)
{
    const std::string content = ARV_CONTENT_DIR;
    std::ifstream sample(content + "/LocalServer/world.xml");
    std::stringstream text;
    text << sample.rdbuf();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("arv_local_rings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct Case
    {
        const char* mFind;
        const char* mReplace;
        const char* mError;
    };
    const Case cases[] = {
        {"<Ring> -3 0 -6 </Ring>", "<Ring> -3 0 </Ring>", "Rings/Gate: Ring is not three numbers"},
        {"<Location> 5 0 5 </Location> <Ring>", "<Location> 5 0 five </Location> <Ring>",
         "Rings/Gate: Location is not three numbers"},
        {"<Region> 9800 </Region>", "<Region> north </Region>", "Rings/Gate/Region: expected a whole number above 0"},
        {"<Seconds> 20 </Seconds>", "<Seconds> 0 </Seconds>", "Rings/Passage: Seconds: expected seconds above 0"},
        {"<Effect> 300 </Effect>", "", "Rings/Passage: no Effect"},
    };
    for (const Case& each : cases)
    {
        std::string world = text.str();
        const std::size_t at = world.find(each.mFind);
        ASSERT_NE(at, std::string::npos) << each.mFind;
        world.replace(at, std::string(each.mFind).size(), each.mReplace);
        std::ofstream(folder / "world.xml") << world;
        LocalWorld loaded;
        std::string error;
        EXPECT_FALSE(loaded.load(folder / "world.xml", content + "/Res", error)) << each.mReplace;
        EXPECT_NE(error.find(each.mError), std::string::npos) << error;
    }
    std::filesystem::remove_all(folder);
}
