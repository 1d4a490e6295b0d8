#pragma once

#include "platform/com/KvDispatchImpl.h"

inline constexpr KvTypeLibrary kMshtmlLibrary{
    {0x3050F1C5, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}}, 4, 0};

// IDispatch for one of Internet Explorer's interfaces, from MSHTML's description of it.
template <typename Interface>
using CKvMshtmlDispatch = CKvDispatchImpl<Interface, kMshtmlLibrary>;
