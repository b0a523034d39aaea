/*
 * Lends each thread its own strings by swapping them out and back, so no lock is needed and only
 * capacity survives between uses.
 */
#include "json/KeptText.h"

#include <utility>

namespace json {

namespace {

std::string& keptFor(KeptText::Use use) noexcept
{
    thread_local std::string list;
    thread_local std::string answer;
    return use == KeptText::Use::List ? list : answer;
}

} // namespace

std::string KeptText::take(Use use) noexcept
{
    std::string text;
    text.swap(keptFor(use));
    text.clear();
    return text;
}

void KeptText::giveBack(Use use, std::string&& text) noexcept
{
    std::string& kept = keptFor(use);
    if (text.capacity() <= KEPT_BYTES && text.capacity() > kept.capacity()) {
        kept.swap(text);
    }
    // Frees whichever room lost: the text's own when it was not kept, or the smaller one just
    // swapped out.
    std::string().swap(text);
}

} // namespace json
