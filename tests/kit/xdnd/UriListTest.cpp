// File URLs and text/uri-list: what other programs send is read strictly, what we send
// reads back exactly.
#include <gtest/gtest.h>

#include <UriList.h>

#include <string>
#include <vector>

using server::DirectSaveUrl;
using server::FileUrl;

namespace {

// The parser is handed this name, so the results do not depend on the machine that runs the tests.
constexpr const char* kHost = "myhost";

std::string Bytes(const char* text, size_t size)
{
    return std::string(text, size);
}

} // namespace

TEST(UriListTest, ReadsFileUrls)
{
    // Escapes decode to bytes: %C3%A9 becomes the two bytes C3 A9. An escaped slash is refused
    // because decoding it would add a path separator, and an escaped NUL because no path can hold
    // one. Raw ? and # are refused instead of being cut off with what follows. The literal before
    // "A" is split because \xac would otherwise take the A as a further hex digit.
    const struct
    {
        std::string url;
        std::string hostname;
        FileUrl::Kind kind;
        std::string path;
    } cases[] = {
        {"file:///tmp/a.png", kHost, FileUrl::Kind::Local, "/tmp/a.png"},
        {"file://localhost/tmp/a.png", kHost, FileUrl::Kind::Local, "/tmp/a.png"},
        {"file://LocalHost/tmp/a.png", kHost, FileUrl::Kind::Local, "/tmp/a.png"},
        {"file://myhost/tmp/a.png", kHost, FileUrl::Kind::Local, "/tmp/a.png"},
        {"file://MYHOST/tmp/a.png", kHost, FileUrl::Kind::Local, "/tmp/a.png"},
        {"FILE:///tmp/a.png", kHost, FileUrl::Kind::Local, "/tmp/a.png"},
        {"file:/tmp/a.png", kHost, FileUrl::Kind::Local, "/tmp/a.png"},
        {"file:///", kHost, FileUrl::Kind::Local, "/"},
        {"file:////server/share", kHost, FileUrl::Kind::Local, "//server/share"},
        {"file:///tmp/a%20b%C3%A9.png", kHost, FileUrl::Kind::Local, "/tmp/a b\xc3\xa9.png"},
        {"file:///tmp/%e2%82%ac%41", kHost, FileUrl::Kind::Local,
            "/tmp/\xe2\x82\xac"
            "A"},
        {"file:///tmp/a%0Ab", kHost, FileUrl::Kind::Local, "/tmp/a\nb"},
        {"file:///tmp/100%25", kHost, FileUrl::Kind::Local, "/tmp/100%"},
        {"file:///tmp/raw\xc3\xa9", kHost, FileUrl::Kind::Local, "/tmp/raw\xc3\xa9"},
        // Other machines and other schemes.
        {"file://otherhost/tmp/a.png", kHost, FileUrl::Kind::NotLocal, ""},
        {"file://myhost.example.org/tmp/a.png", kHost, FileUrl::Kind::NotLocal, ""},
        {"file://myhost/tmp/a.png", "", FileUrl::Kind::NotLocal, ""},
        {"http://example.com/a.png", kHost, FileUrl::Kind::NotLocal, ""},
        {"smb://server/share/a.png", kHost, FileUrl::Kind::NotLocal, ""},
        // Malformed, or not a local path at all.
        {"file:tmp/a.png", kHost, FileUrl::Kind::Invalid, ""},
        {"file://", kHost, FileUrl::Kind::Invalid, ""},
        {"file://localhost", kHost, FileUrl::Kind::Invalid, ""},
        {"/tmp/a.png", kHost, FileUrl::Kind::Invalid, ""},
        {"tmp/a.png", kHost, FileUrl::Kind::Invalid, ""},
        {"1file:///tmp/a.png", kHost, FileUrl::Kind::Invalid, ""},
        {"", kHost, FileUrl::Kind::Invalid, ""},
        {"file:///tmp/a%", kHost, FileUrl::Kind::Invalid, ""},
        {"file:///tmp/a%4", kHost, FileUrl::Kind::Invalid, ""},
        {"file:///tmp/a%zz", kHost, FileUrl::Kind::Invalid, ""},
        {"file:///tmp/a%00b", kHost, FileUrl::Kind::Invalid, ""},
        {"file:///tmp/a%2Fb", kHost, FileUrl::Kind::Invalid, ""},
        {"file:///tmp/a%2fb", kHost, FileUrl::Kind::Invalid, ""},
        {Bytes("file:///tmp/a\0b", 15), kHost, FileUrl::Kind::Invalid, ""},
        {"file:///tmp/a\tb", kHost, FileUrl::Kind::Invalid, ""},
        {"file:///tmp/a\x7f", kHost, FileUrl::Kind::Invalid, ""},
        {"file:///tmp/a.png?size=2", kHost, FileUrl::Kind::Invalid, ""},
        {"file:///tmp/a.png#top", kHost, FileUrl::Kind::Invalid, ""},
        {"file://otherhost/tmp/a%zz", kHost, FileUrl::Kind::Invalid, ""},
    };
    for (const auto& c : cases) {
        // The trace names the row in a failure, and EXPECT lets the remaining rows run.
        SCOPED_TRACE(c.url);
        const FileUrl url = server::ParseFileUrl(c.url, c.hostname);
        EXPECT_EQ(url.kind, c.kind);
        EXPECT_EQ(url.path, c.path);
    }
}

TEST(UriListTest, ReadsTheLocalFilesOfAList)
{
    const struct
    {
        std::string list;
        std::vector<std::string> paths;
    } cases[] = {
        {"file:///a\r\nfile:///b\r\n", {"/a", "/b"}},
        {"file:///a\nfile:///b\n", {"/a", "/b"}},
        {"file:///a\r\nfile:///b", {"/a", "/b"}},
        {"# a comment\r\nfile:///a\r\n\r\n#file:///b\r\nfile:///c\r\n", {"/a", "/c"}},
        {"  file:///a \t\r\n", {"/a"}},
        {"http://example.com/x\r\nfile://otherhost/y\r\nfile:///z\r\n", {"/z"}},
        {"file:///a\r\nrelative\r\nfile:///b%zz\r\nfile:///c\r\n", {"/a", "/c"}},
        {Bytes("file:///a\r\n\0", 12), {"/a"}},
        {Bytes("file:///a\0\0", 11), {"/a"}},
        {Bytes("file:///a\0b\r\nfile:///c\r\n", 23), {"/c"}},
        {"file:///a\rfile:///b\r\n", {}},
        {"", {}},
        {"\r\n\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(server::ParseUriList(c.list, kHost), c.paths);
    }
}

// Letters, digits, slash and - . _ ~ stay as they are; the other bytes in these rows become % and
// two uppercase hex digits. In "/a#b?c%d" all three marks are escaped, since the reader would
// refuse a raw # or ? and take %d for an escape. A relative or empty path, or one holding a NUL,
// has no URL.
TEST(UriListTest, WritesFileUrls)
{
    const struct
    {
        std::string path;
        std::optional<std::string> url;
    } cases[] = {
        {"/tmp/a.png", "file:///tmp/a.png"},
        {"/tmp/a b.png", "file:///tmp/a%20b.png"},
        {"/tmp/\xc3\xa9", "file:///tmp/%C3%A9"},
        {"/a#b?c%d", "file:///a%23b%3Fc%25d"},
        {"/Aa-._~9", "file:///Aa-._~9"},
        {"/", "file:///"},
        {"relative.png", std::nullopt},
        {"", std::nullopt},
        {Bytes("/a\0b", 4), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(server::FileUrlFromPath(c.path), c.url);
    }
}

TEST(UriListTest, WrittenUrlsReadBackAsTheSamePath)
{
    // Holds each byte value except NUL once, 255 in all: NUL cannot be written, and the slash is
    // already there at the start.
    std::string everyByte = "/";
    for (int b = 1; b < 256; b++) {
        if (b != '/')
            everyByte += char(b);
    }
    // The literal %20 must come back as those three characters and not as a space, so its percent
    // sign is written as %25. The dots and doubled slashes show that paths are not normalised.
    const std::vector<std::string> paths = {everyByte, "/tmp/a b/c%20d", "//x/./../y/", "/\n\r#?%"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::optional<std::string> url = server::FileUrlFromPath(path);
        // The URL is dereferenced next, so a missing one has to end the test here.
        ASSERT_TRUE(url.has_value());
        const FileUrl back = server::ParseFileUrl(*url, kHost);
        EXPECT_EQ(back.kind, FileUrl::Kind::Local);
        EXPECT_EQ(back.path, path);
    }
    // The list adds splitting into lines: the path holding \n and \r survives only because both
    // are escaped.
    const std::optional<std::string> list = server::FormatUriList(paths);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(server::ParseUriList(*list, kHost), paths);
}

// Each line ends in CRLF, the last included. No paths give an empty string, not nullopt, whereas
// one path that cannot be written fails the whole list; reading, by contrast, skips the bad lines.
TEST(UriListTest, WritesLists)
{
    EXPECT_EQ(
        server::FormatUriList({"/a", "/b c"}), std::optional<std::string>("file:///a\r\nfile:///b%20c\r\n"));
    EXPECT_EQ(server::FormatUriList({}), std::optional<std::string>(""));
    EXPECT_EQ(server::FormatUriList({"/a", "relative"}), std::nullopt);
}

// The last slash parts folder from name, and a file directly under the root keeps "/" as its
// folder. The name is judged after decoding, so %2E%2E is refused just like "..", as are "." and
// an empty name. One trailing raw NUL is tolerated, but an escaped one or one in the middle is
// not.
TEST(UriListTest, SplitsADirectSaveUrlIntoFolderAndPlainName)
{
    const struct
    {
        std::string url;
        DirectSaveUrl::Kind kind;
        std::string folder, name;
    } cases[] = {
        {"file://myhost/tmp/dir/pic.tga", DirectSaveUrl::Kind::Local, "/tmp/dir", "pic.tga"},
        {"file:///tmp/dir/my%20pic.tga", DirectSaveUrl::Kind::Local, "/tmp/dir", "my pic.tga"},
        {"file:///pic.tga", DirectSaveUrl::Kind::Local, "/", "pic.tga"},
        {"file:///tmp/.hidden", DirectSaveUrl::Kind::Local, "/tmp", ".hidden"},
        {"file:///tmp/dir/", DirectSaveUrl::Kind::Invalid, "", ""},
        {"file:///tmp/..", DirectSaveUrl::Kind::Invalid, "", ""},
        {"file:///tmp/.", DirectSaveUrl::Kind::Invalid, "", ""},
        {"file:///tmp/%2E%2E", DirectSaveUrl::Kind::Invalid, "", ""},
        {"file:///tmp/a%2Fb", DirectSaveUrl::Kind::Invalid, "", ""},
        {"file:///tmp/a%00", DirectSaveUrl::Kind::Invalid, "", ""},
        {Bytes("file:///tmp/pic.tga\0", 20), DirectSaveUrl::Kind::Local, "/tmp", "pic.tga"},
        {Bytes("file:///tmp/pic\0.tga", 20), DirectSaveUrl::Kind::Invalid, "", ""},
        {"pic.tga", DirectSaveUrl::Kind::Invalid, "", ""},
        {"", DirectSaveUrl::Kind::Invalid, "", ""},
        {"file://otherhost/tmp/pic.tga", DirectSaveUrl::Kind::NotLocal, "", ""},
        {"sftp://myhost/tmp/pic.tga", DirectSaveUrl::Kind::NotLocal, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const DirectSaveUrl place = server::ParseDirectSaveUrl(c.url, kHost);
        EXPECT_EQ(place.kind, c.kind);
        // Refused rows expect both parts empty, so a rejected URL must not leave half a result
        // behind.
        EXPECT_EQ(place.folder, c.folder);
        EXPECT_EQ(place.name, c.name);
    }
}
