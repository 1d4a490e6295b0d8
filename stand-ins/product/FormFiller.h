#pragma once

#include "stand-ins/common/ie-reader.h"

namespace standin {

// Walks the top frame and its inner frames and has the page fill every empty login field that it knows,
// through an asynchronous "setFieldValue" (name, value). Safe from any thread.
void FillForms(const Frame& topFrame);

// Calls "submitForm" synchronously and returns its answer. For the plug-in thread only.
std::string SubmitForm(const Frame& frame);

} // namespace standin
