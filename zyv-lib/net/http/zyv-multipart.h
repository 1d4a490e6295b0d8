// Writes a "multipart/form-data" body into an open file: the parts in order, then the end. A failure carries
// the file layer's code and text, and leaves what was written so far.
#pragma once

#include "zyv-lib/portable/io/zyv-file.h"

// A new GUID. Always true.
bool ZyvMultipartMakeBoundary(CZyvStringA& boundary);

// With an empty disposition the part has no such line.
bool ZyvMultipartWriteText(CZyvFileHandle& file, const CZyvStringA& boundary, const CZyvStringA& contentType,
                           const CZyvStringA& disposition, const CZyvStringA& text, int& code,
                           CZyvString& error);
bool ZyvMultipartWriteFile(CZyvFileHandle& file, const CZyvStringA& boundary, const CZyvStringA& contentType,
                           const CZyvStringA& disposition, const CZyvString& path, int& code,
                           CZyvString& error);
bool ZyvMultipartWriteEnd(CZyvFileHandle& file, const CZyvStringA& boundary, int& code, CZyvString& error);
