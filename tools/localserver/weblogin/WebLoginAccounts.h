// The accounts and worlds the local web login service knows, read once from
// an XML file of the content (content/LocalServer/accounts.xml):
//
//   <LocalServer>
//     <Account>
//       <Name> tester </Name>                 1 to 30 characters
//       <PasswordDigest> 40 hex digits </PasswordDigest>   SHA-1 of the password
//       <AccountId> 1001 </AccountId>          unsigned 32-bit
//       <ExpireDate> 1893456000 </ExpireDate>  Unix seconds
//       <Value> <Name> Email </Name> <Value> ... </Value> </Value>   0 or more
//     </Account>
//     <World>
//       <Name> Localhost </Name>               1 to 64 characters
//       <Fullness> LOW </Fullness>             DOWN, LOW, MEDIUM or HIGH
//       <Busy> LOW </Busy>
//     </World>
//   </LocalServer>
//
// Passwords are never stored: only the digest the client sends. That digest
// is what the service checks, so the file is as secret as the passwords
// would be and is never logged. Immutable once read: any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct WebLoginAccount
{
    std::string name;
    std::string passwordDigest; // 40 upper-case hexadecimal characters
    std::uint32_t accountId = 0;
    std::int64_t expireDate = 0;
    std::vector<std::pair<std::string, std::string>> values;
};

struct WebLoginWorld
{
    std::string name;
    std::int32_t fullness = 0; // 0 DOWN .. 3 HIGH
    std::int32_t busy = 0;
};

class WebLoginAccounts
{
public:
    // Bounds of the file, far above a test world's needs: they keep a broken
    // or hostile file from holding the service's memory.
    static constexpr std::uintmax_t MaxFileBytes = 1 << 20;
    static constexpr std::size_t MaxAccounts = 1000;
    static constexpr std::size_t MaxWorlds = 64;
    static constexpr std::size_t MaxValuesPerAccount = 32;
    static constexpr std::size_t MaxAccountNameLength = 30;
    static constexpr std::size_t MaxWorldNameLength = 64;

    // Throws std::runtime_error naming the file and the element at fault.
    static WebLoginAccounts load(const std::filesystem::path& aPath);
    static WebLoginAccounts parse(std::string_view aText, std::string_view aFileName);

    // Null when unknown; names compare exactly.
    const WebLoginAccount* findAccount(std::string_view aName) const;
    const WebLoginWorld* findWorld(std::string_view aName) const;
    const std::vector<WebLoginAccount>& accounts() const { return mAccounts; }
    const std::vector<WebLoginWorld>& worlds() const { return mWorlds; }

private:
    std::vector<WebLoginAccount> mAccounts;
    std::vector<WebLoginWorld> mWorlds;
};
