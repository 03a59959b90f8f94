#include "AudioTestSupport.h"

#include "platform/audio/OpenALConfiguration.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>
#include <thread>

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

// The milliseconds of sound in the wave file so far (its size past the
// header over the header's byte rate), or -1 while it holds no header.
double WrittenMilliseconds()
{
    std::ifstream in(WaveFile(), std::ios::binary);
    // The writer's header: RIFF, its "fmt " chunk (an extensible one is 40
    // bytes), then "data"; well inside the first 256 bytes.
    char header[256] = {};
    in.read(header, sizeof header);
    const std::string_view bytes(header, static_cast<std::size_t>(in.gcount()));
    const std::size_t format = bytes.find("fmt ");
    const std::size_t data = bytes.find("data");
    if (format == std::string_view::npos || data == std::string_view::npos || format + 20 > bytes.size())
        return -1.0;
    std::uint32_t byteRate = 0;
    std::memcpy(&byteRate, header + format + 16, sizeof byteRate);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(WaveFile(), error);
    if (error || byteRate == 0 || size < data + 8)
        return -1.0;
    return static_cast<double>(size - (data + 8)) * 1000.0 / byteRate;
}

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

void WaitForSound(int aMilliseconds)
{
    const double before = WrittenMilliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(aMilliseconds));
    // A device opened just now has its header still in the writer's buffer:
    // its sound is then counted from the file's start.
    const double start = before < 0.0 ? 0.0 : before;
    // Bounded: a writer that falls this far behind fails the test's check.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 * aMilliseconds + 5000);
    // The file grows a buffer at a time (tens of milliseconds of sound); a
    // writer that added nothing for this long has stopped (its device closed).
    constexpr std::chrono::milliseconds Stopped{1000};
    double last = before;
    auto grew = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < limit)
    {
        const double written = WrittenMilliseconds();
        // Done, or no writer (no device, or a folder in the file's place).
        if (written >= start + aMilliseconds || !std::filesystem::is_regular_file(WaveFile()))
            return;
        const auto now = std::chrono::steady_clock::now();
        if (written != last)
            grew = now, last = written;
        else if (now - grew > Stopped)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void UseNoDevice()
{
    UseWaveWriter();
    std::error_code error;
    std::filesystem::remove(WaveFile(), error);
    std::filesystem::create_directory(WaveFile(), error);
}

} // namespace AudioTest
