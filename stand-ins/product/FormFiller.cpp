#include "stand-ins/product/FormFiller.h"

#include "platform/product/KavitaneJSHost.h"

namespace standin {
namespace {

struct SavedValue {
    std::string_view fieldType;
    const wchar_t* value;
};

constexpr SavedValue kSampleLogin[] = {
    {"text", L"Zo\u00EB"},
    {"email", L"zoe@example.test"},
    {"password", L"not-a-real-password"},
};

void FillFrame(const Frame& frame) {
    const auto host = Query<IKavitaneJSHost>(frame);
    for (const Field& field : ReadFields(ElementsOf(frame))) {
        for (const SavedValue& saved : kSampleLogin) {
            if (field.type != saved.fieldType || !field.value.empty())
                continue;
            CZyvVariant name(ToWide(field.name)), value(saved.value);
            host->CallJS(CZyvBstr(L"setFieldValue").Get(), VARIANT_TRUE, &name, &value, nullptr, nullptr,
                         nullptr, nullptr);
        }
    }
}

} // namespace

void FillForms(const Frame& topFrame) {
    FillFrame(topFrame);
    for (const Frame& frame : InnerFramesOf(topFrame))
        FillFrame(frame);
}

std::string SubmitForm(const Frame& frame) {
    CZyvVariant answer;
    if (const auto host = Query<IKavitaneJSHost>(frame))
        host->CallJS(CZyvBstr(L"submitForm").Get(), VARIANT_FALSE, nullptr, nullptr, nullptr, nullptr,
                     nullptr, &answer);
    return Describe(&answer);
}

} // namespace standin
