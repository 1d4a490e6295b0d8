// Our JSON reader against nlohmann/json: on an AutoFill document of 10,000 fields, and on a page's lists of
// 200,000 short doubles and of as many integers. Both start from the UTF-8 that a browser hands over, so ours
// pays for its conversion to UTF-16, and both free their tree.
#include "bench/autofill-document.h"
#include "bench/measure.h"
#include "bench/rows.h"
#include "zyv-lib/portable/json/zyv-json-reader.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <nlohmann/json.hpp>

#include <random>
#include <string>

namespace {

constexpr int kFieldCount = 10'000;
constexpr int kNumberCount = 200'000;

CZyvJsonValuePtr ParseWithOurs(const std::string& document) {
    CZyvString text;
    CZyvString error;
    CZyvJsonValuePtr root;
    Expect(ZyvUtf8ToString(document.data(), document.size(), text, error) && ZyvJsonParse(text, root, error),
           "our reader refused the document");
    return root;
}

int CountFieldsWithOurs(const std::string& document) {
    CZyvJsonArray* fields = nullptr;
    const CZyvJsonValuePtr root = ParseWithOurs(document);
    return root->FindArrayAt(L"fields", fields) ? fields->GetItemCount() : 0;
}

// A page's list of numbers, a third of them negative. `append(document, below)` writes the digits of one,
// where `below(n)` draws from 0 to n - 1.
template <typename Append>
std::string MakeNumbersDocument(int count, Append append) {
    std::mt19937 random(1729);
    const auto below = [&](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    std::string document = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            document += ',';
        if (below(3) == 0)
            document += '-';
        append(document, below);
    }
    return document + "]";
}

template <typename Below>
void AppendRandomDigits(std::string& document, int count, Below& below) {
    for (int digit = 0; digit < count; ++digit)
        document += static_cast<char>('0' + below(10));
}

// Doubles as a page writes them: plain or with an exponent of either sign.
std::string MakeShortDoublesDocument(int count) {
    return MakeNumbersDocument(count, [](std::string& document, auto& below) {
        constexpr const char* kExponentMarks[] = {"e", "E", "e+"};
        const int form = below(4);
        if (form < 2) {
            const int fractionDigits = 1 + below(4);
            document += std::to_string(below(100'000)) + '.';
            AppendRandomDigits(document, fractionDigits, below);
        } else {
            document += std::to_string(1 + below(9)) + '.' + std::to_string(below(1000));
            document += form == 2 ? kExponentMarks[below(3)] : "e-";
            document += std::to_string(1 + below(15));
        }
    });
}

// Integers of the doubles' length, from 2 to 9 digits.
std::string MakeIntegersDocument(int count) {
    return MakeNumbersDocument(count, [](std::string& document, auto& below) {
        const int moreDigits = 1 + below(4);
        document += std::to_string(1 + below(99'999));
        AppendRandomDigits(document, moreDigits, below);
    });
}

template <typename Value>
bool HoldsOnly(const CZyvJsonValue& array, bool (CZyvJsonValue::*get)(Value&) const) {
    const CZyvJsonItems* items = nullptr;
    if (!array.GetItems(items))
        return false;
    for (const CZyvJsonValue* item : *items) {
        if (Value value{}; !(item->*get)(value))
            return false;
    }
    return true;
}

void BenchAutoFill() {
    const std::string document = MakeAutoFillDocument(kFieldCount);
    const auto ours = [&] {
        Expect(CountFieldsWithOurs(document) == kFieldCount, "our reader lost a field");
    };
    const auto peer = [&] {
        Expect(nlohmann::json::parse(document).at("fields").size() == kFieldCount,
               "nlohmann/json lost a field");
    };
    Report("json", TimeRatio(ours, peer), 1.0);
}

void BenchNumbers(const char* name, const std::string& document) {
    const auto ours = [&] {
        Expect(ParseWithOurs(document)->GetItemCount() == kNumberCount, "our reader lost a number");
    };
    const auto peer = [&] {
        Expect(nlohmann::json::parse(document).size() == kNumberCount, "nlohmann/json lost a number");
    };
    Report(name, TimeRatio(ours, peer), 1.0);
}

void BenchShortDoubles() {
    const std::string document = MakeShortDoublesDocument(kNumberCount);
    Expect(HoldsOnly(*ParseWithOurs(document), &CZyvJsonValue::GetDouble),
           "our reader read a number as no double");
    BenchNumbers("json-doubles", document);
}

void BenchIntegers() {
    const std::string document = MakeIntegersDocument(kNumberCount);
    Expect(HoldsOnly(*ParseWithOurs(document), &CZyvJsonValue::GetInt64),
           "our reader read a number as no integer");
    BenchNumbers("json-integers", document);
}

} // namespace

void BenchJson() {
    BenchAutoFill();
    BenchShortDoubles();
    BenchIntegers();
}
