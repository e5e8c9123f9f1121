// File URLs and text/uri-list, the form in which drag and drop names files between programs.
// Everything here is pure text handling: what arrives is another program's data and is checked
// byte by byte; nothing touches the file system.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// What one URL names.
struct FileUrl
{
    enum class Kind {
        Local, // a file:// URL of this machine; `path` is the absolute, decoded path
        NotLocal, // a well-formed URL of another scheme, or a file:// URL of another host
        Invalid, // malformed: no scheme, a relative path, a bad or forbidden escape, a control
                 // byte (NUL included), a query or a fragment
    };
    Kind kind = Kind::Invalid;
    std::string path;
};

// Reads one URL. A file URL is local when its host is empty, "localhost" or `hostname`
// (compared without regard to case); "file:/path" without a host is local too. %XX escapes
// are decoded; an escaped NUL or "/" (%00, %2F) makes the URL invalid, as does a raw byte
// below 0x20 or 0x7F.
FileUrl ParseFileUrl(std::string_view url, std::string_view hostname);

// The local paths of a text/uri-list, in order. Lines end in CRLF or LF; blank lines and lines
// starting with '#' are skipped, spaces and tabs around a line are ignored, NUL bytes that
// terminate the whole list (some senders add one) are dropped. Every line that is not a local
// file URL is skipped.
std::vector<std::string> ParseUriList(std::string_view text, std::string_view hostname);

// The file URL ("file:///...") of an absolute path: every byte other than the unreserved
// ones (letters, digits, "-._~") and "/" is escaped. nullopt for a path that is not absolute
// or that holds a NUL byte.
std::optional<std::string> FileUrlFromPath(std::string_view path);

// A text/uri-list naming `paths` (each line ending in CRLF); nullopt when one of the paths
// has no file URL.
std::optional<std::string> FormatUriList(const std::vector<std::string>& paths);

// The longest file name the file system takes.
constexpr size_t kMaxFileNameBytes = 255;

// A name of a file inside a folder: not empty, at most kMaxFileNameBytes, no "/" or NUL, not
// "." or "..".
bool IsPlainFileName(std::string_view name);

// Where a direct-save target asks the file to be written: the URL split into its folder and
// a plain file name. NUL bytes that end the URL are dropped (pcmanfm writes the terminator of
// its C string into the property).
struct DirectSaveUrl
{
    enum class Kind {
        Local, // `folder` is absolute, `name` a plain file name
        NotLocal, // another host or scheme: this machine cannot write there
        Invalid, // malformed, or its last part is no plain file name
    };
    Kind kind = Kind::Invalid;
    std::string folder;
    std::string name;
};

DirectSaveUrl ParseDirectSaveUrl(std::string_view url, std::string_view hostname);

} // namespace server
