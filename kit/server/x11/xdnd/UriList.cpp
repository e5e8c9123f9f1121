/*
 * Converts between local paths and file URLs, one at a time or as the line-based lists that
 * programs exchange in drag and drop. Both parsers go through ParseFileUrl, which sorts a URL into
 * local, not local or malformed and leaves the percent escapes to DecodePath. ParseUriList keeps
 * the local paths of a list, while ParseDirectSaveUrl splits a single path into folder and file
 * name. In the other direction FormatUriList builds its lines with FileUrlFromPath. The functions
 * keep no state between calls.
 */
#include "UriList.h"

namespace server {

namespace {

    bool IsAlpha(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    bool IsDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    int HexValue(char c)
    {
        if (IsDigit(c))
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    char Lower(char c)
    {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }

    bool EqualNoCase(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); i++) {
            if (Lower(a[i]) != Lower(b[i]))
                return false;
        }
        return true;
    }

    bool IsControl(char c)
    {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character without the cast.
        const unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    }

    // The length of the scheme before ':' (RFC 3986: a letter, then letters, digits, "+-."),
    // 0 when `url` does not start with one.
    size_t SchemeLength(std::string_view url)
    {
        if (url.empty() || !IsAlpha(url[0]))
            return 0;
        for (size_t i = 1; i < url.size(); i++) {
            const char c = url[i];
            if (c == ':')
                return i;
            if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.')
                return 0;
        }
        return 0;
    }

    // Decodes the path part of a file URL; nullopt when it holds anything a local path cannot.
    std::optional<std::string> DecodePath(std::string_view raw)
    {
        std::string path;
        path.reserve(raw.size());
        for (size_t i = 0; i < raw.size(); i++) {
            const char c = raw[i];
            // Only raw bytes are tested here: a newline written as %0A is decoded and kept, since
            // a file name may contain one.
            if (IsControl(c) || c == '?' || c == '#')
                return std::nullopt;
            if (c != '%') {
                path += c;
                continue;
            }
            // Both digits must be there: in "%4" at the end, i + 2 equals the size and the path is
            // refused.
            if (i + 2 >= raw.size())
                return std::nullopt;
            const int high = HexValue(raw[i + 1]);
            const int low = HexValue(raw[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            const char decoded = char(high * 16 + low);
            // A NUL would cut the path short in C calls, and a decoded slash (%2F) would turn one
            // name into two path components.
            if (decoded == '\0' || decoded == '/')
                return std::nullopt;
            path += decoded;
            i += 2;
        }
        return path;
    }

    std::string_view Trim(std::string_view s)
    {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        return s;
    }

} // namespace

FileUrl ParseFileUrl(std::string_view url, std::string_view hostname)
{
    FileUrl result;
    // Checked before the scheme, so that a URL with a raw control character is not reported as
    // merely not local.
    for (char c : url) {
        if (IsControl(c))
            return result;
    }
    const size_t schemeLength = SchemeLength(url);
    if (schemeLength == 0)
        return result;
    if (!EqualNoCase(url.substr(0, schemeLength), "file")) {
        result.kind = FileUrl::Kind::NotLocal;
        return result;
    }
    std::string_view rest = url.substr(schemeLength + 1);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return result;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !EqualNoCase(host, "localhost")
            && (hostname.empty() || !EqualNoCase(host, hostname))) {
            // A host we cannot reach is no reason to look further, unless the URL is
            // malformed anyway.
            result.kind = DecodePath(rest.substr(slash)) ? FileUrl::Kind::NotLocal : FileUrl::Kind::Invalid;
            return result;
        }
        rest.remove_prefix(slash);
    } else if (!rest.starts_with("/")) {
        return result;
    }
    std::optional<std::string> path = DecodePath(rest);
    if (!path)
        return result;
    result.kind = FileUrl::Kind::Local;
    result.path = std::move(*path);
    return result;
}

std::vector<std::string> ParseUriList(std::string_view text, std::string_view hostname)
{
    // Trailing NULs go first, as ParseFileUrl would otherwise refuse the last line for its control
    // character.
    while (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    std::vector<std::string> paths;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Removed before trimming, because Trim stops at a carriage return.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == '#')
            continue;
        FileUrl url = ParseFileUrl(line, hostname);
        // Lines that are malformed or not local are dropped without a sign, so the result can be
        // shorter than the list, or empty. Order and duplicates are kept.
        if (url.kind == FileUrl::Kind::Local)
            paths.push_back(std::move(url.path));
    }
    return paths;
}

std::optional<std::string> FileUrlFromPath(std::string_view path)
{
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // Enough for the worst case, where each byte becomes three characters.
    url.reserve(url.size() + path.size() * 3);
    for (char c : path) {
        if (IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += c;
        } else {
            // Unsigned, so that the shift gives an index from 0 to 15: a space, 0x20, becomes
            // "%20".
            const unsigned char u = static_cast<unsigned char>(c);
            url += '%';
            url += kHex[u >> 4];
            url += kHex[u & 0xf];
        }
    }
    return url;
}

// One path that cannot be a URL fails the whole list, so no file goes missing unnoticed; no paths
// at all give an empty string, not nullopt.
std::optional<std::string> FormatUriList(const std::vector<std::string>& paths)
{
    std::string list;
    for (const std::string& path : paths) {
        std::optional<std::string> url = FileUrlFromPath(path);
        if (!url)
            return std::nullopt;
        list += *url;
        list += "\r\n";
    }
    return list;
}

// The length limit counts bytes, not characters.
bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name.size() <= kMaxFileNameBytes && name != "." && name != ".."
        && name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

DirectSaveUrl ParseDirectSaveUrl(std::string_view url, std::string_view hostname)
{
    while (!url.empty() && url.back() == '\0')
        url.remove_suffix(1);
    DirectSaveUrl result;
    FileUrl file = ParseFileUrl(url, hostname);
    if (file.kind == FileUrl::Kind::NotLocal)
        result.kind = DirectSaveUrl::Kind::NotLocal;
    if (file.kind != FileUrl::Kind::Local)
        return result;
    // A local path starts with a slash, so one is always found. "/tmp/a.txt" gives the folder
    // "/tmp" and the name "a.txt".
    const size_t slash = file.path.rfind('/');
    std::string name = file.path.substr(slash + 1);
    // The name is tested after decoding, so "%2E%2E" is refused like "..", and so is the empty
    // name of a URL that ends in a slash.
    if (!IsPlainFileName(name))
        return result;
    result.kind = DirectSaveUrl::Kind::Local;
    // For "/a.txt" the slash is at 0 and the part before it would be empty, so the root is named
    // outright.
    result.folder = slash == 0 ? std::string("/") : file.path.substr(0, slash);
    result.name = std::move(name);
    return result;
}

} // namespace server
