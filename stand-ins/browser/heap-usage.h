#pragma once

#include <cstddef>

namespace standin {

// The bytes in the allocated blocks of all heaps of this process, the plug-in's and COM's included.
size_t HeapBytesInUse();

} // namespace standin
