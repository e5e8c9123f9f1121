// Feeds arbitrary bytes to the readers of dropped lists and of direct-save URLs, and checks
// what they accept: absolute paths without NUL that write back to the same URL, folders and
// names that cannot climb out of the folder.
#include <UriList.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"

namespace {

constexpr std::string_view kHost = "fuzzhost";

void CheckLocalPath(const std::string& path)
{
    Check(!path.empty() && path.front() == '/' && path.find('\0') == std::string::npos);
    const std::optional<std::string> url = server::FileUrlFromPath(path);
    Check(url.has_value());
    const server::FileUrl back = server::ParseFileUrl(*url, kHost);
    Check(back.kind == server::FileUrl::Kind::Local && back.path == path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& path : server::ParseUriList(text, kHost))
        CheckLocalPath(path);

    const server::FileUrl url = server::ParseFileUrl(text, kHost);
    if (url.kind == server::FileUrl::Kind::Local)
        CheckLocalPath(url.path);
    else
        Check(url.path.empty());

    const server::DirectSaveUrl place = server::ParseDirectSaveUrl(text, kHost);
    if (place.kind == server::DirectSaveUrl::Kind::Local) {
        Check(!place.folder.empty() && place.folder.front() == '/');
        Check(!place.name.empty() && place.name != "." && place.name != "..");
        Check(place.name.find('/') == std::string::npos && place.name.find('\0') == std::string::npos);
    } else {
        Check(place.folder.empty() && place.name.empty());
    }
    return 0;
}
