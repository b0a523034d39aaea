/*
 * Folds a name through ICU to one comparable UTF-8 text, or lower-cases its bytes when ICU reports
 * a failure.
 */
#include "utils/NameFold.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>

namespace utils {

std::string foldName(const std::string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    icu::UnicodeString folded;
    if (U_SUCCESS(status)) {
        folded = fold->normalize(icu::UnicodeString::fromUTF8(text), status);
    }
    // Both ICU calls write the same status, so this one test catches a missing normalizer as well
    // as a failed normalization.
    if (U_FAILURE(status)) {
        // Without the Unicode data at least the ASCII letters fold.
        std::string lower = text;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return lower;
    }
    std::string bytes;
    folded.toUTF8String(bytes);
    return bytes;
}

} // namespace utils
