#pragma once
// The phrases that tell why the updater refused one of its files, e.g.
// "does not exist": one table per file kind, the causes every file shares
// worded once, and one lookup.
#include <cstddef>

namespace zeltar {

template <typename Cause>
struct RefusalPhrase {
    Cause cause;
    const char* phrase;
};

constexpr const char* kAcceptedPhrase = "is accepted";
constexpr const char* kMissingPhrase = "does not exist";

template <typename Cause, size_t N>
const char* PhraseFor(const RefusalPhrase<Cause> (&phrases)[N], Cause cause) {
    for (const RefusalPhrase<Cause>& entry : phrases) {
        if (entry.cause == cause) return entry.phrase;
    }
    return "is refused";
}

}  // namespace zeltar
