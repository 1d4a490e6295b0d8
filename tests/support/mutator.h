// Damages sample inputs at random. The same seed always gives the same run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

class CMutator {
public:
    explicit CMutator(uint32_t seed) : m_random(seed) {}

    // A number from 0 to limit - 1.
    size_t Below(size_t limit) { return m_random() % limit; }

    template <class Range>
    const auto& Pick(const Range& choices) {
        return std::data(choices)[Below(std::size(choices))];
    }

    // The sample after one to four edits. Most new characters come from `alphabet`, if there is one.
    std::string Mutate(std::string_view sample, std::string_view alphabet = {}) {
        return Edited(sample, alphabet);
    }
    std::wstring Mutate(std::wstring_view sample, std::wstring_view alphabet = {}) {
        return Edited(sample, alphabet);
    }

private:
    enum Edit { kInsert, kOverwrite, kFlipBit, kErase, kRepeat, kCut, kEditCount };

    template <class T>
    std::basic_string<T> Edited(std::basic_string_view<T> sample, std::basic_string_view<T> alphabet) {
        std::basic_string<T> text(sample);
        for (size_t edits = 1 + Below(4); edits > 0; --edits) {
            const T fresh = alphabet.empty() || Below(4) == 0 ? static_cast<T>(m_random()) : Pick(alphabet);
            if (text.empty()) {
                text += fresh;
                continue;
            }
            const size_t at = Below(text.size());
            const size_t span = 1 + Below(8);
            switch (Below(kEditCount)) {
            case kInsert: text.insert(at + Below(2), 1, fresh); break;
            case kOverwrite: text[at] = fresh; break;
            case kFlipBit: text[at] ^= static_cast<T>(1 << Below(8 * sizeof(T))); break;
            case kErase: text.erase(at, span); break;
            case kRepeat: text.insert(Below(text.size()), text.substr(at, span)); break;
            case kCut: text.resize(at); break;
            }
        }
        return text;
    }

    std::mt19937 m_random;
};
