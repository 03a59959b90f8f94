// The web login service's XML documents, as the client writes and reads
// them through the ARVLogin schema binding (schemas/ARVLogin*.xsd).
//
// Every document is one bare XML element, the whole body of an HTTP POST or
// of its answer: no SOAP envelope, no id/href. The writer declares the
// binding's namespace table on the root; the reader resolves prefixes by
// namespace name, so any prefix bound to the service's namespaces reads, and
// an unprefixed child matches by its local name.
//
// Reading follows the binding's lenient rules: a missing attribute leaves its
// value absent (also where the schema says required), unknown attributes and
// elements are ignored, but a value that does not parse as its type, an
// element of the SOAP envelope namespace, a choice without an alternative or
// a missing child that must occur once make the whole reply unreadable.
// What a reply holds is copied into plain values: nothing of the parse
// outlives the call.
//
// Each call uses a fresh gSOAP context of its own: any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One "Shard" of the world list.
struct LoginShard
{
    std::optional<std::string> name;      // "ServerName"
    std::optional<std::int32_t> fullness; // load: 0 "DOWN", 1 "LOW", 2 "MEDIUM", 3 "HIGH"
    std::optional<std::int32_t> busy;
};

// One "AccountNVP" pair.
struct LoginNameValue
{
    std::optional<std::string> name;  // "drxbase:Name"
    std::optional<std::string> value; // "drxbase:Value"
};

// "drxbase:ErrorBase".
struct LoginServiceError
{
    std::int32_t number = 0;          // "drxbase:ErrorNum"; 0 when absent
    std::optional<std::string> text;  // "drxbase:ErrorStr"
};

// "arvLogin:ServerLocationType". The login key, ticket and session key are
// secrets of the session: never log them.
struct LoginServerLocation
{
    std::optional<std::string> ip;     // "IP": dotted quad or host name
    std::uint32_t port = 0;            // "Port"
    std::uint32_t loginKey = 0;        // "BWMailBox"
    std::vector<std::uint8_t> sessionKey; // "SessionKey"
    std::optional<std::string> ticket; // "Ticket" of "TICKET"
};

enum class LoginReplyKind
{
    Unreadable,           // no element of the schema, or not readable as one
    LoginSuccess,         // "arvLogin:ARVLoginResponse" / "ARVLoginSuccess"
    LoginError,           // "arvLogin:ARVLoginResponse" / "ARVLoginError"
    ServerLocation,       // "arvLogin:ARVServerLocationResponse" / "ServerLocation"
    ServerSelectionError, // "arvLogin:ARVServerLocationResponse" / "ServerSelectionError"
    OtherType,            // another element of the schema
};

struct LoginReply
{
    LoginReplyKind kind = LoginReplyKind::Unreadable;
    // The binding's type number of the root element (OtherType; 0 when none).
    int typeNumber = 0;
    // LoginSuccess.
    std::int64_t expireDate = 0; // "ExpireDate", Unix seconds
    std::uint32_t accountId = 0;
    std::vector<LoginNameValue> accountValues;
    std::vector<LoginShard> shards;
    // LoginError and ServerSelectionError.
    LoginServiceError error;
    // ServerLocation.
    LoginServerLocation location;
};

class LoginMessages
{
public:
    // Limits of a reply the reader accepts, far above what the service sends:
    // nesting depth (the replies are five levels deep), entries of one list
    // (worlds, account pairs) and characters of one value.
    static constexpr unsigned MaxDepth = 16;
    static constexpr std::size_t MaxListEntries = 4096;
    static constexpr long MaxValueLength = 65536;

    // "arvLogin:ARVLoginRequest" with AccountName, Password (the password
    // digest), SKU "ARV" and ProtocolDigest, as a UTF-8 document. Empty when
    // the runtime fails (out of memory).
    static std::string writeLoginRequest(std::string_view aAccountName, std::string_view aPasswordDigest,
                                         std::string_view aProtocolDigest);
    // "arvLogin:ARVSelectServerRequest" with ServerSelection (also when empty).
    static std::string writeSelectServerRequest(std::string_view aWorldName);

    // Reads the document in aText up to its first zero byte.
    static LoginReply readReply(std::string_view aText);
};
