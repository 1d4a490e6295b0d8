#include "stand-ins/common/ie-reader.h"

#include <servprov.h>

namespace standin {
namespace {

template <typename Interface>
void ReadAttributes(const CZyvComPtr<IHTMLElement>& element, Field& field) {
    const auto control = Query<Interface>(element);
    field.type = ReadText(control, &Interface::get_type);
    field.name = ReadText(control, &Interface::get_name);
    field.value = ReadText(control, &Interface::get_value);
}

Field ReadField(const CZyvComPtr<IHTMLElement>& element) {
    Field field;
    if (!element)
        return field;
    element->get_sourceIndex(&field.sourceIndex);
    field.tag = ReadText(element, &IHTMLElement::get_tagName);
    if (field.tag == "select")
        ReadAttributes<IHTMLSelectElement>(element, field);
    else if (field.tag == "textarea")
        ReadAttributes<IHTMLTextAreaElement>(element, field);
    else
        ReadAttributes<IHTMLInputElement>(element, field);
    return field;
}

template <typename Collection>
LONG LengthOf(const CZyvComPtr<Collection>& collection) {
    LONG length = 0;
    return collection && SUCCEEDED(collection->get_length(&length)) ? length : 0;
}

} // namespace

Frame FrameOf(IUnknown* siteOrWindow) {
    Frame frame;
    if (const auto services = Query<IServiceProvider>(siteOrWindow))
        services->QueryService(IID_IWebBrowserApp, IID_IWebBrowser2, frame.ReceiveVoid());
    return frame;
}

CZyvComPtr<IHTMLDocument2> DocumentOf(const Frame& frame) {
    CZyvComPtr<IDispatch> document;
    if (frame)
        frame->get_Document(document.Receive());
    return Query<IHTMLDocument2>(document);
}

std::string UrlOf(const Frame& frame) {
    return ReadText(frame, &IWebBrowser2::get_LocationURL);
}

std::string ReadyStateOf(const Frame& frame) {
    return ReadText(DocumentOf(frame), &IHTMLDocument2::get_readyState);
}

std::vector<Frame> InnerFramesOf(const Frame& frame) {
    CZyvComPtr<IHTMLFramesCollection2> windows;
    if (const auto document = DocumentOf(frame))
        document->get_frames(windows.Receive());

    std::vector<Frame> frames;
    for (LONG i = 0, length = LengthOf(windows); i < length; ++i) {
        CZyvVariant index(i), window;
        if (SUCCEEDED(windows->item(&index, window.Receive())) && window.vt == VT_DISPATCH)
            frames.push_back(FrameOf(window.pdispVal));
    }
    return frames;
}

CZyvComPtr<IHTMLElementCollection> ElementsOf(const Frame& frame) {
    CZyvComPtr<IHTMLElementCollection> elements;
    if (const auto document = DocumentOf(frame))
        document->get_all(elements.Receive());
    return elements;
}

std::vector<Field> ReadFields(const CZyvComPtr<IHTMLElementCollection>& elements) {
    std::vector<Field> fields(LengthOf(elements));
    for (size_t i = 0; i < fields.size(); ++i) {
        CZyvComPtr<IDispatch> item;
        elements->item(CZyvVariant(static_cast<LONG>(i)), CZyvVariant(), item.Receive());
        fields[i] = ReadField(Query<IHTMLElement>(item));
    }
    return fields;
}

std::string Describe(const Field& field) {
    return std::to_string(field.sourceIndex) + " " + field.tag + " type=" + Quote(field.type) +
           " name=" + Quote(field.name) + " value=" + Quote(field.value);
}

} // namespace standin
