/*
 * Carries crash data from the dying process to a helper process and builds the package there.
 * Install registers two writers: writeEarly sends the fixed state block, writeLate the error
 * history. In the helper, planSnapshot chooses how much memory to capture from the early bytes,
 * and generateCrashReport decodes both parts, fills a CrashConfig and calls writePackage. The
 * history's field order is set in writeLate and repeated in decodeHistory, so the two must change
 * together.
 */
#include "common/DRXCrashReporter.h"

#include "common/DRXCrashPackage.h"
#include "common/DRXCrashState.h"
#include "common/DRXException.h"
#include "common/DRXFileSystem.h"
#include "common/DRXString.h"
#include "common/ErrorHistory.h"
#include "platform/os/OSCrashCapture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace DRX
{
    namespace
    {
        using Detail::CrashTimeState;

        // The error history keeps 10 entries; anything beyond this many, or
        // longer than a critical error's text buffer, is not a real history.
        constexpr std::uint32_t MaxHistoryEntries = 64;
        constexpr std::uint32_t MaxHistoryText = 16384 * 4;

        void writeEarly(OS::CrashSink& aSink)
        {
            // A raw copy is enough because the block holds only numbers and fixed arrays, no
            // pointers. The names' mutex is not taken: the crashed thread might hold it, and the
            // wait would never end.
            aSink.Append(&Detail::crashTimeState(), sizeof(CrashTimeState));
        }

        // Sends a four-byte length, then the bytes without a terminator, as readText expects: "ab"
        // sends 2 and two bytes.
        void appendText(OS::CrashSink& aSink, const std::wstring& aText)
        {
            const std::string text = narrow(aText);
            aSink.AppendValue(static_cast<std::uint32_t>(text.size()));
            aSink.Append(text.data(), text.size());
        }

        // Runs after the helper took its snapshot; uses the heap, which may
        // be corrupt: if this faults, the package goes without the history.
        void writeLate(OS::CrashSink& aSink)
        {
            const std::vector<ErrorHistoryEntry> entries = ErrorHistory::GetInstance().snapshot();
            aSink.AppendValue(static_cast<std::uint32_t>(entries.size()));
            for (const ErrorHistoryEntry& entry : entries)
            {
                aSink.AppendValue(entry.line);
                appendText(aSink, entry.file);
                appendText(aSink, entry.expression);
            }
        }

        // On a wrong size aState is left untouched, so a freshly constructed state keeps its
        // defaults, such as the folder CrashDumps.
        bool decodeState(const std::vector<std::uint8_t>& aEarly, CrashTimeState& aState)
        {
            if (aEarly.size() != sizeof(CrashTimeState))
                return false;
            std::memcpy(&aState, aEarly.data(), sizeof aState);
            if (aState.magic != CrashTimeState::Magic)
                return false;
            // The crash may have struck in the middle of a write, so the last element of each
            // array is forced to a terminator before the array is read as a string.
            for (auto* text : {&aState.targetDir[0], &aState.logDir[0]})
                text[CrashTimeState::PathCapacity - 1] = L'\0';
            aState.version[CrashTimeState::VersionCapacity - 1] = L'\0';
            aState.account[CrashTimeState::NameCapacity - 1] = L'\0';
            aState.character[CrashTimeState::NameCapacity - 1] = L'\0';
            return true;
        }

        class HistoryReader
        {
        public:
            explicit HistoryReader(const std::vector<std::uint8_t>& aBytes) : mBytes(aBytes) {}

            bool read(void* aOut, std::size_t aSize)
            {
                // Compares with the bytes left instead of adding to mAt, which could overflow. mAt
                // never passes the size, so the subtraction cannot wrap: with 10 bytes and mAt at
                // 8, a read of 4 fails and mAt stays at 8.
                if (aSize > mBytes.size() - mAt)
                    return false;
                std::memcpy(aOut, mBytes.data() + mAt, aSize);
                mAt += aSize;
                return true;
            }
            bool readText(std::wstring& aOut)
            {
                std::uint32_t size = 0;
                // The length was written from a possibly corrupt heap, so it is checked against
                // the limit and the bytes left before any text is built. Zero is valid and gives
                // an empty text.
                if (!read(&size, sizeof size) || size > MaxHistoryText || size > mBytes.size() - mAt)
                    return false;
                aOut = widen(std::string(reinterpret_cast<const char*>(mBytes.data()) + mAt, size));
                mAt += size;
                return true;
            }

        private:
            const std::vector<std::uint8_t>& mBytes;
            std::size_t mAt = 0;
        };

        // Whatever of the history arrived intact, newest first.
        std::vector<ErrorHistoryEntry> decodeHistory(const std::vector<std::uint8_t>& aLate)
        {
            std::vector<ErrorHistoryEntry> entries;
            HistoryReader reader(aLate);
            std::uint32_t count = 0;
            if (!reader.read(&count, sizeof count))
                return entries;
            for (std::uint32_t i = 0; i < count && i < MaxHistoryEntries; ++i)
            {
                ErrorHistoryEntry entry;
                // An entry cut short is dropped and ends the loop, since the start of the next one
                // is unknown; the entries before it are kept.
                if (!reader.read(&entry.line, sizeof entry.line) || !reader.readText(entry.file) ||
                    !reader.readText(entry.expression))
                    break;
                entries.push_back(std::move(entry));
            }
            return entries;
        }

        OS::SnapshotOptions planSnapshot(const std::vector<std::uint8_t>& aEarly)
        {
            CrashTimeState state;
            OS::SnapshotOptions options;
            // decodeState must come first in the condition: reportType counts only once the block
            // has passed its checks. Otherwise the option is false.
            options.mAllMemory = decodeState(aEarly, state) && state.reportType == 2;
            return options;
        }

        void logFailure(const std::wstring& aLogDir, const std::string& aText)
        {
            const std::string line = "Critical: Failed to generate crash report: " + aText + "\n";
            std::fputs(line.c_str(), stderr);
            // Append mode keeps what is already in the log. If the file cannot be opened, writing
            // to the stream does nothing and the line on standard error remains.
            std::ofstream log(narrow(joinPath(aLogDir, std::wstring(L"Launch.log"))), std::ios::app);
            log << line;
        }

        int generateCrashReport(const OS::CrashHelperInput& aInput)
        {
            CrashTimeState state;
            const bool haveState = decodeState(aInput.early, state);
            // Copied outside the try block because the handler below needs it to find the log.
            const std::wstring logDir = state.logDir;
            try
            {
                const std::wstring targetDir = state.targetDir;
                std::error_code error;
                std::filesystem::create_directories(std::filesystem::path(narrow(targetDir)), error);

                CrashConfig config;
                config.reportType = haveState ? state.reportType : 1;
                config.targetDir = targetDir;
                config.sku = L"ARV";
                config.buildConfig = L"ship";
                config.version = state.version[0] != L'\0' ? state.version : L"0.0.0.0";
                config.userName = std::wstring(state.account) + L"." + state.character;
                config.symbolPath = "lib/ship";
                config.exceptionPointers = &aInput.snapshot;
                // Each log keeps its file name as its entry name; writePackage passes over those
                // that do not exist.
                for (const wchar_t* name : {L"Launch.log", L"Appearance.log", L"Network.log", L"Interface.log"})
                    config.logFiles[name] = joinPath(logDir, std::wstring(name));
                config.errorHistory = decodeHistory(aInput.late);
                config.time = DateTime(DateTime::unixEpochDay, 0);
                // The time comes from the crash record, not the helper's clock: 86400 seconds
                // lands one day after the epoch day.
                config.time.addSeconds(aInput.snapshot.record.timeSeconds);

                config.validate();
                writePackage(config);
            }
            catch (const Exception& aError)
            {
                std::ostringstream text;
                aError.print(text);
                logFailure(logDir, text.str());
            }
            catch (...)
            {
            }
            return 1;
        }
    }

    bool CrashReporter::Install()
    {
        return OS::InstallCrashCapture({&writeEarly, &writeLate}, 1);
    }

    void CrashReporter::Uninstall()
    {
        OS::UninstallCrashCapture();
    }

    bool CrashReporter::SetFolders(const std::wstring& aTargetDir, const std::wstring& aLogDir)
    {
        // The terminator takes one element, so 4095 characters fit and 4096 are refused. Both
        // paths are checked before either is copied, so the folders change together or not at all.
        if (aTargetDir.size() >= CrashTimeState::PathCapacity || aLogDir.size() >= CrashTimeState::PathCapacity)
            return false;
        CrashTimeState& state = Detail::crashTimeState();
        Detail::copyToBuffer(state.targetDir, CrashTimeState::PathCapacity, aTargetDir.c_str());
        Detail::copyToBuffer(state.logDir, CrashTimeState::PathCapacity, aLogDir.c_str());
        return true;
    }

    void CrashReporter::SetVersion(const wchar_t* aVersion)
    {
        // Keeps at most 254 characters. Null or empty text leaves an empty version, which
        // generateCrashReport replaces.
        Detail::copyToBuffer(Detail::crashTimeState().version, CrashTimeState::VersionCapacity, aVersion);
    }

    void CrashReporter::RunHelperIfRequested()
    {
        OS::RunCrashHelperIfRequested(&GenerateCrashReport, &planSnapshot);
    }
}

int GenerateCrashReport(const OS::CrashHelperInput& aInput)
{
    return DRX::generateCrashReport(aInput);
}
