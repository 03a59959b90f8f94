#include "AudioTestSupport.h"

#include "platform/audio/OpenALConfiguration.h"

#include <gtest/gtest.h>

namespace AudioTest
{

namespace
{
// The process's folder for its configuration and wave file; removed with it.
const TempFolder& ProcessFolder()
{
    static const TempFolder folder;
    return folder;
}

std::filesystem::path WaveFile() { return ProcessFolder().path() / "out.wav"; }

// The library reads its configuration once, when the process's first device
// opens: a test that starts the program in this process (its sign-in music)
// would otherwise fix it before a later test asks for the wave writer.
class WaveWriterEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { UseWaveWriter(); }
};
[[maybe_unused]] ::testing::Environment* const GWaveWriter =
    ::testing::AddGlobalTestEnvironment(new WaveWriterEnvironment);
} // namespace

std::filesystem::path UseWaveWriter()
{
    const std::filesystem::path config = ProcessFolder().path() / "alsoft.conf";
    if (!std::filesystem::exists(config))
        ProcessFolder().write("alsoft.conf", WaveWriterConfig(WaveFile()));
    FMOD::SetProcessConfiguration(config.string());
    std::error_code error;
    if (std::filesystem::is_directory(WaveFile(), error))
        std::filesystem::remove(WaveFile(), error);
    return WaveFile();
}

void UseNoDevice()
{
    UseWaveWriter();
    std::error_code error;
    std::filesystem::remove(WaveFile(), error);
    std::filesystem::create_directory(WaveFile(), error);
}

} // namespace AudioTest
