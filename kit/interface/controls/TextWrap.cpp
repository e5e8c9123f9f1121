/*
 * Breaks text into lines greedily. WrapText cuts the text at each "\n" and hands the pieces one by
 * one to WrapParagraph, which measures ever longer runs of whole words and appends the longest
 * that fits. A word too wide by itself is cut at the code point borders that NextCodePoint finds.
 */
#include "TextWrap.h"

namespace kit {

namespace {

    // Steps over UTF-8 continuation bytes (10xxxxxx): a two-byte character at index 3 gives 5. `i`
    // must lie inside the text.
    size_t NextCodePoint(std::string_view text, size_t i)
    {
        i++;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            i++;
        return i;
    }

    // Breaks one paragraph (no "\n" inside) and appends its lines.
    void WrapParagraph(std::string_view paragraph, float maxWidth, const TextMeasure& measure,
        std::vector<std::string>* lines)
    {
        if (paragraph.empty()) {
            lines->emplace_back();
            return;
        }
        size_t start = 0;
        while (start < paragraph.size()) {
            // The longest run of whole words from `start` that fits.
            size_t fitEnd = std::string_view::npos;
            size_t scan = start;
            while (scan <= paragraph.size()) {
                size_t wordEnd = paragraph.find(' ', scan);
                if (wordEnd == std::string_view::npos)
                    wordEnd = paragraph.size();
                // Repeated or trailing spaces give an empty word here. Skipping it keeps trailing
                // spaces out of the line: "ab " ends at 2, not 3.
                if (wordEnd > scan) {
                    // Measured from `start` each time, so the spaces between the words count too.
                    if (measure(paragraph.substr(start, wordEnd - start)) > maxWidth)
                        break;
                    fitEnd = wordEnd;
                }
                if (wordEnd == paragraph.size())
                    break;
                scan = wordEnd + 1;
            }
            size_t next;
            if (fitEnd != std::string_view::npos) {
                lines->emplace_back(paragraph.substr(start, fitEnd - start));
                next = fitEnd;
            } else {
                // Not even the first word fits: take as many code points as fit, at least one.
                size_t end = NextCodePoint(paragraph, start);
                while (end < paragraph.size() && paragraph[end] != ' ') {
                    const size_t further = NextCodePoint(paragraph, end);
                    if (measure(paragraph.substr(start, further - start)) > maxWidth)
                        break;
                    end = further;
                }
                lines->emplace_back(paragraph.substr(start, end - start));
                next = end;
            }
            while (next < paragraph.size() && paragraph[next] == ' ')
                next++;
            // At least one code point was taken above, so `start` moves on and the loop ends.
            start = next;
        }
    }

} // namespace

std::vector<std::string> WrapText(std::string_view text, float maxWidth, const TextMeasure& measure)
{
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    size_t start = 0;
    while (true) {
        // A text that ends in "\n" still gets a last, empty line: "a\n" gives "a" and "".
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            WrapParagraph(text.substr(start), maxWidth, measure, &lines);
            break;
        }
        WrapParagraph(text.substr(start, end - start), maxWidth, measure, &lines);
        start = end + 1;
    }
    return lines;
}

} // namespace kit
