// The records that an NPAPI browser and a plug-in exchange, in their 32-bit Windows layout.
// Every callback here uses the C calling convention.
#pragma once

#include <cstddef>
#include <cstdint>

using NPError = std::int16_t;
constexpr NPError NPERR_NO_ERROR = 0;
constexpr NPError NPERR_GENERIC_ERROR = 1;
constexpr NPError NPERR_INVALID_INSTANCE_ERROR = 2;
constexpr NPError NPERR_INVALID_FUNCTABLE_ERROR = 3;
constexpr NPError NPERR_OUT_OF_MEMORY_ERROR = 5;
constexpr NPError NPERR_INCOMPATIBLE_VERSION_ERROR = 8;
constexpr NPError NPERR_INVALID_PARAM = 9;

using NPReason = std::int16_t;
using NPBool = std::uint8_t;

// What a browser can ask of a plug-in; browsers also pass numbers that are not listed.
enum NPPVariable : std::int32_t {
    NPPVpluginNameString = 1,
    NPPVpluginDescriptionString = 2,
    NPPVpluginScriptableNPObject = 15,
};

// What a browser can tell a plug-in. None of it matters to us.
enum NPNVariable : std::int32_t {};

// Records that are only ever passed on by address.
struct NPStream;
struct NPSavedData;
struct NPPrint;

// One plug-in instance. The browser owns the record.
struct NPInstance {
    void* pdata; // the plug-in's own
    void* ndata; // the browser's own
};
using NPP = NPInstance*;

struct NPRect {
    std::uint16_t top, left, bottom, right;
};

enum NPWindowType : std::int32_t { NPWindowTypeWindow = 1, NPWindowTypeDrawable = 2 };

struct NPWindow {
    void* window; // an HWND
    std::int32_t x, y;
    std::uint32_t width, height;
    NPRect clipRect;
    NPWindowType type;
};

// The browser's token for a method or property name. Equal names have equal tokens.
using NPIdentifier = void*;

struct NPClass;

// The head of every script object. The browser fills both fields and keeps the count.
struct NPObject {
    NPClass* objectClass;
    std::uint32_t referenceCount;
};

// UTF-8 text, which need not end in a zero.
struct NPString {
    const char* utf8Characters;
    std::uint32_t utf8Length;
};

enum NPVariantType : std::uint32_t {
    NPVariantType_Void = 0,
    NPVariantType_Null = 1,
    NPVariantType_Bool = 2,
    NPVariantType_Int32 = 3,
    NPVariantType_Double = 4,
    NPVariantType_String = 5,
    NPVariantType_Object = 6,
};

// One script value. Arguments are borrowed; a result belongs to the caller.
struct NPVariant {
    NPVariantType type;
    union {
        bool boolValue;
        std::int32_t intValue;
        double doubleValue;
        NPString stringValue;
        NPObject* objectValue;
    } value;
};

// The first class version that has both `enumerate` and `construct`.
constexpr std::uint32_t kNPClassVersion = 3;

// How the browser reaches one kind of script object.
struct NPClass {
    std::uint32_t structVersion;
    NPObject* (*allocate)(NPP instance, NPClass* objectClass);
    void (*deallocate)(NPObject* object);
    void (*invalidate)(NPObject* object);
    bool (*hasMethod)(NPObject* object, NPIdentifier name);
    bool (*invoke)(NPObject* object, NPIdentifier name, const NPVariant* args, std::uint32_t count,
                   NPVariant* result);
    bool (*invokeDefault)(NPObject* object, const NPVariant* args, std::uint32_t count, NPVariant* result);
    bool (*hasProperty)(NPObject* object, NPIdentifier name);
    bool (*getProperty)(NPObject* object, NPIdentifier name, NPVariant* result);
    bool (*setProperty)(NPObject* object, NPIdentifier name, const NPVariant* value);
    bool (*removeProperty)(NPObject* object, NPIdentifier name);
    bool (*enumerate)(NPObject* object, NPIdentifier** names, std::uint32_t* count);
    bool (*construct)(NPObject* object, const NPVariant* args, std::uint32_t count, NPVariant* result);
};

static_assert(sizeof(void*) == 4 && sizeof(bool) == 1);
static_assert(sizeof(NPInstance) == 8 && offsetof(NPInstance, ndata) == 4);
static_assert(sizeof(NPWindow) == 32 && offsetof(NPWindow, clipRect) == 20 && offsetof(NPWindow, type) == 28);
static_assert(sizeof(NPObject) == 8 && offsetof(NPObject, referenceCount) == 4);
static_assert(sizeof(NPString) == 8 && offsetof(NPString, utf8Length) == 4);
static_assert(sizeof(NPVariant) == 16 && offsetof(NPVariant, value) == 8);
static_assert(sizeof(NPClass) == 52 && offsetof(NPClass, invoke) == 20 &&
              offsetof(NPClass, getProperty) == 32 && offsetof(NPClass, enumerate) == 44);
