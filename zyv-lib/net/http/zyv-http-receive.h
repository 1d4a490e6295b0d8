// Receives a body over either transport's byte source: into memory, where it stays below
// kZyvMemoryBodyLimit, or (with CZyvHttpConnection::ReceiveBodyToFile) into a file.
//
// Memory grows with the bytes that have come, never with what a peer announces.
#pragma once

#include "zyv-lib/net/http/zyv-http-byte-source.h"

// `length` is a byte count or one of CZyvHttpBody's reserved values. Without bReadToClose, a body of unknown
// length is not read at all.
bool ZyvHttpReceiveBody(CZyvHttpByteSource& source, bool bReadToClose, int64_t length, CZyvStringA& body,
                        int& code, CZyvString& error);

// Replaces the text by exactly that many bytes.
bool ZyvHttpReadFixedBody(CZyvHttpByteSource& source, int64_t length, CZyvStringA& text, int& code,
                          CZyvString& error);

// Replaces the data by the next chunk's; empty for the last chunk, whose closing line ends the body.
bool ZyvHttpReadChunk(CZyvHttpByteSource& source, CZyvStringA& data, int& code, CZyvString& error);

// The lines before and behind a chunk's data. `closedText` is the error when the peer closes instead.
bool ZyvHttpReadChunkStart(CZyvHttpByteSource& source, const wchar_t* closedText, int64_t& size, int& code,
                           CZyvString& error);
bool ZyvHttpReadChunkEnd(CZyvHttpByteSource& source, const wchar_t* closedText, int& code, CZyvString& error);

// For a body that ends before its announced length, in memory and in a file.
inline constexpr wchar_t kZyvBodyCutShort[] = L"socket closed while receiving message body";
inline constexpr wchar_t kZyvDownloadCutShort[] = L"Premature end of file while reading remote file";
