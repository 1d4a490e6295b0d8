// Receives a body from a socket into memory, where it must stay below kZyvMemoryBodyLimit.
#pragma once

#include "zyv-lib/net/transport/zyv-socket.h"

// `length` is a byte count or one of CZyvHttpBody's reserved values. Without bReadToClose, a body of unknown
// length is not read at all.
bool ZyvHttpReceiveBody(CZyvSocket& socket, bool bReadToClose, int64_t length, CZyvStringA& body, int& code,
                        CZyvString& error);

// Replaces the text by exactly that many bytes.
bool ZyvHttpReadFixedBody(CZyvSocket& socket, int64_t length, CZyvStringA& text, int& code,
                          CZyvString& error);
// The last chunk is the empty one. Trailers are refused.
bool ZyvHttpReadChunk(CZyvSocket& socket, CZyvStringA& data, int& code, CZyvString& error);

// The lines before and behind a chunk's data. `closedText` is the error when the peer closes instead.
bool ZyvHttpReadChunkStart(CZyvSocket& socket, const wchar_t* closedText, int64_t& size, int& code,
                           CZyvString& error);
bool ZyvHttpReadChunkEnd(CZyvSocket& socket, const wchar_t* closedText, int& code, CZyvString& error);

// For a body that ends before its announced length, in memory and in a file.
inline constexpr wchar_t kZyvBodyCutShort[] = L"socket closed while receiving message body";
inline constexpr wchar_t kZyvDownloadCutShort[] = L"Premature end of file while reading remote file";
