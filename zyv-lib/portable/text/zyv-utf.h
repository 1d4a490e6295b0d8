// Conversion between UTF-16 and UTF-8 on buffers, without allocation. For every function:
//  - The input ends after `count` characters or at its first zero; a negative count means up to the zero.
//  - The output is always terminated, and `size` includes the terminator. Without an output (null, or a
//    size below 1) the function only counts.
//  - It returns the characters produced, not counting the terminator.
//  - Given `errorPos`, it stops at bad input and stores the index there (else -1). Without, it puts U+FFFD
//    in its place and goes on.
//  - `result` tells why it stopped.
#pragma once

enum class ZyvUtfResult {
    Success = 0,
    InvalidInput = 1,
    IncompleteInput = 2, // the input ends inside a sequence
    OutputFull = 3,
};

int ZyvUtf16ToUtf8(const wchar_t* input, int count, char* output, int size, ZyvUtfResult* result = nullptr,
                   int* errorPos = nullptr);

// The flags are reserved: pass 0.
int ZyvUtf8ToUtf16(const char* input, int count, wchar_t* output, int size, ZyvUtfResult* result = nullptr,
                   int* errorPos = nullptr, unsigned flags = 0);

// A copy that checks the surrogates. It stores no error position for incomplete input.
int ZyvUtf16ToUtf16(const wchar_t* input, int count, wchar_t* output, int size,
                    ZyvUtfResult* result = nullptr, int* errorPos = nullptr);

// The engines behind the above. Without bPairs, characters above U+FFFF are invalid input.
int ZyvUtf16ToUtf8Ex(const wchar_t* input, int count, char* output, int size, bool bPairs,
                     ZyvUtfResult* result, int* errorPos);
int ZyvUtf8ToUtf16Ex(const char* input, int count, bool bPairs, wchar_t* output, int size,
                     ZyvUtfResult* result, int* errorPos, unsigned flags);
int ZyvUtf16ToUtf16Ex(const wchar_t* input, int count, wchar_t* output, int size, ZyvUtfResult* result,
                      int* errorPos);
