#pragma once

// The room of the large texts a thread makes over and over (a long list's
// text, a whole answer), kept between uses. A text taken here starts empty
// with the room the thread's text of that use had when it was given back, so
// a long answer is not laid out in fresh memory every time: such memory is
// mapped anew, and each of its pages faulted in and cleared by the kernel,
// which cost a long list a fifth of its time. A thread keeps one text of
// each use, of at most KEPT_BYTES; a text with more room is freed when given
// back.
//
//     std::string text = json::KeptText::take(json::KeptText::Use::Answer);
//     ... append to text ...
//     json::KeptText::giveBack(json::KeptText::Use::Answer, std::move(text));

#include "json_export.h"

#include <cstddef>
#include <string>

namespace json {

class JSON_EXPORT KeptText {
public:
    enum class Use { List, Answer };

    static constexpr std::size_t KEPT_BYTES = std::size_t{2} * 1024 * 1024;

    // An empty text, with the room this thread kept for `use` (none at first).
    static std::string take(Use use) noexcept;
    // Keeps the text's room for this thread's next take(use), when it is no
    // more than KEPT_BYTES and more than the room kept already; the text is
    // left empty.
    static void giveBack(Use use, std::string&& text) noexcept;

    KeptText() = delete;
};

} // namespace json
