// The password digest the login request carries.
//
// The service never sees the password itself: the request carries the SHA-1
// digest of its bytes. That digest is what the service checks, so it is as
// secret as the password: never log it or keep it beyond the request body.
// Pure functions: any thread.
#pragma once

#include <string>
#include <string_view>

// SHA-1 over the password's bytes (no terminating zero), as 40 upper-case
// hexadecimal characters; an empty password gives the digest of empty input.
std::string LoginPasswordDigest(std::string_view aPassword);
