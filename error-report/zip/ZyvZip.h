// Writes zip archives: create one, add entries one after another, close it. A handle belongs to one thread.
// There is no ZIP64: a call fails that would pass 4 GB or 65,535 entries.
#pragma once

#include "error-report/zip/ZyvZipTypes.h"

struct ZyvZipHandle;
using HZyvZip = ZyvZipHandle*;

// Null on failure. An open file is written from its current position. Without a block, a memory target gets
// one of its own. The password is ignored: entries are never encrypted.
HZyvZip ZyvZipCreate(const void* target, unsigned size, int targetKind, const char* password);
HZyvZip ZyvZipCreateFile(const wchar_t* fileName);

// A disk file is read from its start; for any other open handle, `size` is the expected size or 0.
// A memory block must not be empty. A failed entry is left out of the directory, and later ones may follow.
ZyvZipResult ZyvZipAdd(HZyvZip zip, const wchar_t* entryName, const void* source, unsigned size,
                       int sourceKind);
ZyvZipResult ZyvZipAddFile(HZyvZip zip, const wchar_t* entryName, const wchar_t* fileName);
ZyvZipResult ZyvZipAddMemory(HZyvZip zip, const wchar_t* entryName, const void* data, unsigned size);

// Finishes the archive and frees the handle, whether or not the directory could be written.
ZyvZipResult ZyvZipClose(HZyvZip zip);
