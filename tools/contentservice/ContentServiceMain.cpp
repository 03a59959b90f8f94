// arv-contentservice: the content service for development and tests, on
// 127.0.0.1 only.
//
//   arv-contentservice --data <folder> --run-folder <folder> [--port <n>]
//                      [--max-seconds <n>] [--fault <Operation>=<fault|cutoff|hang|refuse>]...
//                      [--fault-detail <text>]
//
// The files of --data are copied into --run-folder, which the service then
// reads and writes. --port 0 (the default) takes a free port; the port is
// announced on stdout ("arv-contentservice: service on 127.0.0.1:<port>",
// then "arv-contentservice: ready"). One connection at a time, requests of
// at most 16 MiB; the service exits after --max-seconds (default 600) or
// when its parent goes.
#include "tools/contentservice/ContentService.h"

#include "UnRPCBinding.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
    // The largest request the service reads: a whole chunked world's spec is far below.
    constexpr std::size_t MaxRequestBytes = 16u << 20;
    // Pending connections beyond the one being served.
    constexpr int Backlog = 8;
    // A whole test session fits; a forgotten service does not linger.
    constexpr int DefaultMaxSeconds = 600;
    // A cut-off answer stops after this many bytes, headers included: past
    // the envelope (about 500 bytes), inside the records of a list answer.
    constexpr std::size_t CutOffBytes = 1500;

    struct FOptions
    {
        std::string Data;
        std::string RunFolder;
        int Port = 0;
        int MaxSeconds = DefaultMaxSeconds;
    };

    bool ParseFault(const std::string& aValue)
    {
        const std::size_t equals = aValue.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string kind = aValue.substr(equals + 1);
        EInjectedFault fault = EInjectedFault::None;
        if (kind == "fault")
            fault = EInjectedFault::Fault;
        else if (kind == "cutoff")
            fault = EInjectedFault::CutOff;
        else if (kind == "hang")
            fault = EInjectedFault::Hang;
        else if (kind == "refuse")
            fault = EInjectedFault::Refuse;
        else
            return false;
        GContentService().Faults[aValue.substr(0, equals)] = fault;
        return true;
    }

    bool ParseInt(const char* aText, int aMin, int aMax, int& aValue)
    {
        char* end = nullptr;
        const long value = std::strtol(aText, &end, 10);
        if (end == aText || *end != '\0' || value < aMin || value > aMax)
            return false;
        aValue = static_cast<int>(value);
        return true;
    }

    bool ParseArguments(int aArgc, char** aArgv, FOptions& aOptions)
    {
        for (int i = 1; i < aArgc; ++i)
        {
            const std::string name = aArgv[i];
            if (i + 1 >= aArgc)
                return false;
            const char* value = aArgv[++i];
            if (name == "--data")
                aOptions.Data = value;
            else if (name == "--run-folder")
                aOptions.RunFolder = value;
            else if (name == "--port")
            {
                if (!ParseInt(value, 0, 65535, aOptions.Port))
                    return false;
            }
            else if (name == "--max-seconds")
            {
                if (!ParseInt(value, 1, 24 * 3600, aOptions.MaxSeconds))
                    return false;
            }
            else if (name == "--fault")
            {
                if (!ParseFault(value))
                    return false;
            }
            else if (name == "--fault-detail")
                GContentService().FaultDetail = value;
            else
                return false;
        }
        return !aOptions.Data.empty() && !aOptions.RunFolder.empty();
    }

    bool CopyData(const FOptions& aOptions, std::string& aError)
    {
        std::error_code error;
        std::filesystem::create_directories(aOptions.RunFolder, error);
        if (!error)
            std::filesystem::copy(aOptions.Data, aOptions.RunFolder,
                                  std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive, error);
        if (error)
            aError = aOptions.Data + " -> " + aOptions.RunFolder + ": " + error.message();
        return !error;
    }

    // The operation a request names by its SOAPAction.
    std::string ActionOf(struct soap* aSoap)
    {
        return aSoap->action != nullptr ? aSoap->action : "";
    }

    // Sends the answer's bytes until the cut-off point when one is asked for.
    int (*GDefaultSend)(struct soap*, const char*, size_t) = nullptr;
    std::size_t GSent = 0;

    int CuttingSend(struct soap* aSoap, const char* aBytes, size_t aLength)
    {
        if (!GContentService().bCutOffAnswer)
            return GDefaultSend(aSoap, aBytes, aLength);
        const std::size_t room = GSent < CutOffBytes ? CutOffBytes - GSent : 0;
        const std::size_t length = std::min(room, aLength);
        GSent += aLength;
        return length > 0 ? GDefaultSend(aSoap, aBytes, length) : SOAP_OK;
    }

    // Refused connections are closed before the request is read.
    int RefusingParse(struct soap* aSoap);
    int (*GDefaultParse)(struct soap*) = nullptr;
    int RefusingParse(struct soap* aSoap)
    {
        const int status = GDefaultParse(aSoap);
        if (status == SOAP_OK && InjectedFault(ActionOf(aSoap)) == EInjectedFault::Refuse)
            return SOAP_EOF;
        return status;
    }
}

FContentService& GContentService()
{
    static FContentService service;
    return service;
}

EInjectedFault InjectedFault(const std::string& aOperation)
{
    const auto found = GContentService().Faults.find(aOperation);
    return found != GContentService().Faults.end() ? found->second : EInjectedFault::None;
}

int main(int aArgc, char** aArgv)
{
    FOptions options;
    if (!ParseArguments(aArgc, aArgv, options))
    {
        std::fprintf(stderr, "usage: arv-contentservice --data <folder> --run-folder <folder> [--port <n>] "
                             "[--max-seconds <n>] [--fault <Operation>=<fault|cutoff|hang|refuse>]... [--fault-detail <text>]\n");
        return 2;
    }
    std::string error;
    if (!CopyData(options, error) || !GContentService().Store.Load(options.RunFolder, error))
    {
        std::fprintf(stderr, "arv-contentservice: %s\n", error.c_str());
        return 1;
    }
    GContentService().RunFolder = options.RunFolder;
    LoadCurrentWorld();
    // Records' "id" attributes are data, not multi-reference ids.
    struct soap* soap = soap_new2(SOAP_XML_TREE, SOAP_IO_LENGTH | SOAP_XML_TREE);
    soap_set_namespaces(soap, UnRPC_namespaces);
    soap->bind_flags = SO_REUSEADDR;
    soap->recv_maxlength = MaxRequestBytes;
    soap->accept_timeout = 1;
    soap->recv_timeout = 10;
    soap->send_timeout = 10;
    if (!soap_valid_socket(soap_bind(soap, "127.0.0.1", options.Port, Backlog)))
    {
        std::fprintf(stderr, "arv-contentservice: cannot listen on 127.0.0.1:%d\n", options.Port);
        return 1;
    }
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    getsockname(soap->master, reinterpret_cast<sockaddr*>(&bound), &length);
    std::printf("arv-contentservice: service on 127.0.0.1:%u\n", static_cast<unsigned>(ntohs(bound.sin_port)));
    std::printf("arv-contentservice: ready\n");
    std::fflush(stdout);

    GDefaultSend = soap->fsend;
    soap->fsend = CuttingSend;
    GDefaultParse = soap->fparse;
    soap->fparse = RefusingParse;
    const pid_t parent = getppid();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.MaxSeconds);
    GContentService().HangSeconds = std::min(GContentService().HangSeconds, options.MaxSeconds);
    while (std::chrono::steady_clock::now() < deadline && getppid() == parent)
    {
        if (!soap_valid_socket(soap_accept(soap)))
            continue;
        GContentService().bCutOffAnswer = false;
        GSent = 0;
        UnRPC::UnRPC_serve(soap);
        soap_destroy(soap);
        soap_end(soap);
    }
    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap);
    return 0;
}
