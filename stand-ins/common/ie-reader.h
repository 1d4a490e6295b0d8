// Reads pages the way an Internet Explorer add-on does, through IE's interfaces alone.
// Safe from any thread. Whatever cannot be read comes back empty.
#pragma once

#include "stand-ins/common/com-object.h"
#include "stand-ins/common/text.h"

#include <exdisp.h>
#include <mshtml.h>

#include <vector>

namespace standin {

using Frame = CZyvComPtr<IWebBrowser2>;

struct Field {
    LONG sourceIndex = -1;
    std::string tag, type, name, value;
};

// The text that a property getter gives.
template <typename Interface, typename Getter>
std::string ReadText(const CZyvComPtr<Interface>& object, Getter getter) {
    CZyvBstr text;
    return object && SUCCEEDED((object.Get()->*getter)(text.Receive())) ? ToUtf8(text.View()) : "";
}

// The web browser behind an add-on's site or behind a window.
Frame FrameOf(IUnknown* siteOrWindow);

CZyvComPtr<IHTMLDocument2> DocumentOf(const Frame& frame);
std::string UrlOf(const Frame& frame);
std::string ReadyStateOf(const Frame& frame);
// A window whose browser goes between the listing and the look at it gives a null frame.
std::vector<Frame> InnerFramesOf(const Frame& frame);
CZyvComPtr<IHTMLElementCollection> ElementsOf(const Frame& frame);
std::vector<Field> ReadFields(const CZyvComPtr<IHTMLElementCollection>& elements);

// For example: 0 input type="text" name="user" value=""
std::string Describe(const Field& field);

} // namespace standin
