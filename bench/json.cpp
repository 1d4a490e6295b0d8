// Our JSON reader against nlohmann/json on an AutoFill document of 10,000 fields. Both start from the UTF-8
// that a browser hands over, so ours pays for its conversion to UTF-16, and both free their tree.
#include "bench/autofill-document.h"
#include "bench/measure.h"
#include "bench/rows.h"
#include "zyv-lib/portable/json/zyv-json-reader.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

constexpr int kFieldCount = 10'000;

void ParseWithOurs(const std::string& document) {
    CZyvString text;
    CZyvString error;
    CZyvJsonValuePtr root;
    CZyvJsonArray* fields = nullptr;
    Expect(ZyvUtf8ToString(document.data(), document.size(), text, error) &&
               ZyvJsonParse(text, root, error) && root->FindArrayAt(L"fields", fields) &&
               fields->GetItemCount() == kFieldCount,
           "our reader lost a field");
}

void ParseWithPeer(const std::string& document) {
    Expect(nlohmann::json::parse(document).at("fields").size() == kFieldCount, "nlohmann/json lost a field");
}

} // namespace

void BenchJson() {
    const std::string document = MakeAutoFillDocument(kFieldCount);
    Report("json", TimeRatio([&] { ParseWithOurs(document); }, [&] { ParseWithPeer(document); }), 1.0);
}
