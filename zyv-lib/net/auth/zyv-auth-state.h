#pragma once

// How far a connection has come with a server or a proxy, which says what the next request carries.
// Error texts name the numbers.
enum class ZyvAuthState {
    Unset = -1, // like None
    None = 0,
    Basic = 1,
    Digest = 2,
    NtlmNegotiate = 3,
    NtlmRespond = 4,
    NtlmDone = 5, // NTLM authenticates the socket, so further requests carry nothing
    PassportTicket = 6,
    PassportSignedInAgain = 7,
};
