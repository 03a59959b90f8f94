/*
 * Carries one HTTPS POST at a time through libcurl's multi interface, in steps the caller sets
 * off. start hands the request to the multi handle, each poll moves it forward, and the poll that
 * sees it end lets finish turn libcurl's code and the HTTP status into a Result. Meanwhile
 * onReceiveData gathers the reply in mReply up to the configured limit. mInFlight links the calls:
 * start refuses while it is set, poll does nothing until it is, and the same handles serve the
 * next request.
 */
#include "net/login/LoginTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

struct LoginTransfer::Handles
{
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    // libcurl writes the text of a failed transfer here.
    char errorText[CURL_ERROR_SIZE] = {};

    // The easy handle has to leave the multi handle before either is cleaned up. The null tests
    // let this run after a constructor that failed half-way.
    ~Handles()
    {
        if (multi != nullptr && easy != nullptr)
            curl_multi_remove_handle(multi, easy);
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        if (multi != nullptr)
            curl_multi_cleanup(multi);
    }
};

namespace
{
    // libcurl's global set-up is not thread-safe: once, before the first handle.
    void initialiseCurl()
    {
        static std::once_flag once;
        std::call_once(once, [] {
            if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                throw std::runtime_error("LoginTransfer: libcurl could not be initialised");
        });
    }
}

LoginTransfer::LoginTransfer(const Settings& aSettings) : mHandles(std::make_unique<Handles>()), mSettings(aSettings)
{
    initialiseCurl();
    mHandles->easy = curl_easy_init();
    mHandles->multi = curl_multi_init();
    if (mHandles->easy == nullptr || mHandles->multi == nullptr)
        throw std::runtime_error("LoginTransfer: libcurl could not make a transfer");

    CURL* easy = mHandles->easy;
    // Each option is tried only while the earlier ones were accepted, so one refusal is enough to
    // fail the constructor. WRITEDATA stores this, so the object must stay at its address.
    bool ok = curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &LoginTransfer::onReceiveData) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, mHandles->errorText) == CURLE_OK;
    // An empty cookie file turns the cookie engine on without reading or
    // writing any file: the session's cookies stay in memory.
    ok = ok && curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(mSettings.timeoutMs)) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(mSettings.connectTimeoutMs)) == CURLE_OK;
    // Keeps libcurl from using signals for its time-outs, which do not suit a program with several
    // threads.
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (!mSettings.caCertPath.empty())
        ok = ok && curl_easy_setopt(easy, CURLOPT_CAINFO, mSettings.caCertPath.c_str()) == CURLE_OK;
    if (!ok)
        throw std::runtime_error("LoginTransfer: libcurl refused the transfer's settings");
}

LoginTransfer::~LoginTransfer() = default;

bool LoginTransfer::start(const std::string& aUrl, std::string aBody)
{
    if (mInFlight)
        return false;
    // POSTFIELDS keeps only a pointer, so the body is stored in the member and must stay unchanged
    // until the transfer ends.
    mBody = std::move(aBody);
    mReply.clear();
    mReplyTooLong = false;
    mHandles->errorText[0] = '\0';
    CURL* easy = mHandles->easy;
    if (curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(mBody.size())) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, mBody.data()) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_URL, aUrl.c_str()) != CURLE_OK ||
        curl_multi_add_handle(mHandles->multi, easy) != CURLM_OK)
        return false;
    mInFlight = true;
    return true;
}

std::optional<LoginTransfer::Result> LoginTransfer::poll()
{
    if (!mInFlight)
        return std::nullopt;
    int running = 0;
    CURLMcode step = CURLM_OK;
    do
        step = curl_multi_perform(mHandles->multi, &running);
    while (step == CURLM_CALL_MULTI_PERFORM);
    if (step != CURLM_OK)
    {
        curl_multi_remove_handle(mHandles->multi, mHandles->easy);
        mInFlight = false;
        return Result{false, {}, curl_multi_strerror(step)};
    }
    if (running > 0)
        return std::nullopt;

    // The one transfer has ended: its outcome is the multi handle's message.
    int code = CURLE_OK;
    int queued = 0;
    // The message has to be read before the easy handle is removed, since removal makes it
    // invalid.
    while (CURLMsg* message = curl_multi_info_read(mHandles->multi, &queued))
        if (message->msg == CURLMSG_DONE && message->easy_handle == mHandles->easy)
            code = message->data.result;
    curl_multi_remove_handle(mHandles->multi, mHandles->easy);
    mInFlight = false;
    return finish(code);
}

LoginTransfer::Result LoginTransfer::finish(int aCode)
{
    Result result;
    // Tested first, because stopping an oversized reply also comes back as a libcurl error with a
    // less useful text.
    if (mReplyTooLong)
    {
        result.error = "the reply is larger than " + std::to_string(mSettings.maxReplyBytes) + " bytes";
        return result;
    }
    if (aCode != CURLE_OK)
    {
        // The buffer, when filled, says more than the general text for the code; start empties it,
        // so a text from an earlier request cannot show up.
        result.error = mHandles->errorText[0] != '\0' ? mHandles->errorText : curl_easy_strerror(static_cast<CURLcode>(aCode));
        return result;
    }
    long status = 0;
    curl_easy_getinfo(mHandles->easy, CURLINFO_RESPONSE_CODE, &status);
    // Redirects are not followed, so a 302 ends here as a failure, while a 204 succeeds with an
    // empty reply.
    if (status < 200 || status > 299)
    {
        result.error = "HTTP status " + std::to_string(status);
        return result;
    }
    result.succeeded = true;
    result.reply = std::move(mReply);
    mReply.clear();
    return result;
}

std::size_t LoginTransfer::onReceiveData(char* aData, std::size_t aSize, std::size_t aCount, void* aTransfer)
{
    auto& transfer = *static_cast<LoginTransfer*>(aTransfer);
    const std::size_t bytes = aSize * aCount;
    // A reply arrives in as many blocks as the network gives: they are joined
    // and read as one document when the transfer has ended.
    if (bytes > transfer.mSettings.maxReplyBytes - std::min(transfer.mReply.size(), transfer.mSettings.maxReplyBytes))
    {
        transfer.mReplyTooLong = true;
        return 0; // ends the transfer with CURLE_WRITE_ERROR
    }
    transfer.mReply.append(aData, bytes);
    return bytes;
}
