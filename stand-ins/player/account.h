#pragma once

#include "stand-ins/common/product-watcher.h"

namespace standin {

// Prints who did what, one line each, in the order in which it happened.
class CAccount : public CProductWatcher {
public:
    // A call by the script, and beneath it what the add-on saw and which calls came back to the page.
    void Script(std::string_view text) const { PrintLine("script  ", text); }
    void Page(std::string_view text) const { PrintLine("  page    ", text); }
    void OnNote(std::string_view text) override { PrintLine("  add-on  ", text); }
    bool WantsNotes() const override { return true; }

    // The script's own words, in full.
    void Print(std::string_view text) const;

private:
    // Cuts the text short when it would not fit a line.
    void PrintLine(std::string_view speaker, std::string_view text) const;
};

} // namespace standin
