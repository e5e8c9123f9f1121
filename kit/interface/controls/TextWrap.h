// TextWrap: breaks a paragraph of UTF-8 text into lines that fit a width, for alerts and
// other multi-line labels.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Measures the width of a piece of text in pixels.
using TextMeasure = std::function<float(std::string_view)>;

// Splits `text` into lines no wider than `maxWidth` as `measure` tells. Explicit line breaks
// ("\n") always end a line. Lines break at spaces, which are dropped at the break; a word
// wider than the whole line is split between code points. An empty text gives no lines, an
// empty paragraph between two breaks an empty line. Every line holds at least one code point
// or is empty, so the result always ends, however narrow the width.
std::vector<std::string> WrapText(std::string_view text, float maxWidth, const TextMeasure& measure);

} // namespace kit
