#include "bench/autofill-document.h"

#include <nlohmann/json.hpp>

std::string MakeAutoFillDocument(int fieldCount) {
    constexpr struct {
        const char* tag;
        const char* type;
        const char* value;
    } kKinds[] = {
        {"input", "text", "Zo\u00EB M\u00FCller "},
        {"input", "hidden", "c2Vzc2lvbi10b2tlbi1vZi10aGUtcGFnZQ"},
        {"input", "password", nullptr},
        {"select", "select-one", "option-"},
        {"textarea", "textarea", "Ring twice.\nLeave it at the \"side door\" of number "},
    };
    nlohmann::ordered_json fields;
    for (int i = 0; i < fieldCount; ++i) {
        const auto& kind = kKinds[i % std::size(kKinds)];
        fields.push_back({{"sTagName", kind.tag},
                          {"sName", "field_" + std::to_string(i)},
                          {"sType", kind.type},
                          {"sValue", kind.value ? kind.value + std::to_string(i) : ""},
                          {"bInvisibleButCanChange", i % 7 == 0}});
    }
    return nlohmann::ordered_json{{"fields", fields}}.dump();
}
