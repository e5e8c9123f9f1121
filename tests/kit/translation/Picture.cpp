/*
 * Carries pictures between the tests' in-memory form, the big-endian bitmap stream that
 * translators take and give, and files that ImageMagick reads or writes. ToStream and
 * TranslateBytes lead from pixels to a translator's output, and FromStream checks such a stream's
 * header before it copies the rows back. ImageMagick gives a second reading of a file through a
 * pipe, and ExpectSamePicture holds one picture against another. Each function that runs
 * ImageMagick keeps its search for the command in a static, so it searches once per process.
 */
#include "Picture.h"

#include <Errors.h>
#include <MallocIO.h>
#include <MemoryIO.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

uint32 BigEndian(const uint8* p)
{
    return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
}

void PutBigEndian(uint8* p, uint32 value)
{
    // The highest byte goes first whatever the host's byte order: 0x2008 is written as 00 00 20
    // 08.
    for (int i = 0; i < 4; i++)
        p[i] = uint8(value >> (24 - 8 * i));
}

void PutFloat(uint8* p, float value)
{
    uint32 bits;
    // The bit pattern is copied, not the value converted: 4.0 goes out as 40 80 00 00.
    memcpy(&bits, &value, 4);
    PutBigEndian(p, bits);
}

std::vector<uint8> Contents(const BMallocIO& io)
{
    // The buffer belongs to the BMallocIO, a local of the callers, so the bytes are copied out
    // before it goes.
    const uint8* bytes = static_cast<const uint8*>(io.Buffer());
    return std::vector<uint8>(bytes, bytes + io.BufferLength());
}

// The first of the commands that exists, or empty.
std::string FindTool(std::initializer_list<const char*> candidates)
{
    for (const char* candidate : candidates) {
        std::string check = std::string("command -v ") + candidate + " >/dev/null 2>&1";
        if (system(check.c_str()) == 0)
            return candidate;
    }
    return std::string();
}

std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    // A pipe that can't be opened gives the same empty string as a command that prints nothing;
    // callers judge by the output alone.
    if (pipe == nullptr)
        return output;
    char buffer[65536];
    size_t got;
    // Appending by count keeps zero bytes, which raw pixel output is full of.
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

} // namespace

std::vector<uint8> ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(FIXTURE_DIR) + "/" + name, std::ios::binary);
    // A missing fixture marks the test as failed but doesn't stop it; the caller goes on with an
    // empty vector.
    EXPECT_TRUE(in.good()) << name;
    return std::vector<uint8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8> ToStream(const Picture& picture)
{
    std::vector<uint8> stream(32 + picture.pixels.size());
    PutBigEndian(&stream[0], 'bits');
    PutFloat(&stream[4], 0);
    PutFloat(&stream[8], 0);
    // The edges of a BRect are inclusive, so a picture 5 pixels wide has a right edge of 4.
    // FromStream adds the 1 back.
    PutFloat(&stream[12], float(picture.width) - 1);
    PutFloat(&stream[16], float(picture.height) - 1);
    PutBigEndian(&stream[20], picture.width * 4);
    PutBigEndian(&stream[24], picture.alpha ? 0x2008 : 0x0008);
    PutBigEndian(&stream[28], uint32(picture.pixels.size()));
    std::copy(picture.pixels.begin(), picture.pixels.end(), stream.begin() + 32);
    return stream;
}

Picture FromStream(const void* data, size_t size)
{
    const uint8* bytes = static_cast<const uint8*>(data);
    Picture picture;
    // The header takes 32 bytes, and all the reads below rely on having them.
    if (size < 32) {
        ADD_FAILURE() << "stream of " << size << " bytes";
        return picture;
    }
    EXPECT_EQ(BigEndian(bytes), uint32('bits'));
    float right, bottom;
    uint32 bits = BigEndian(bytes + 12);
    memcpy(&right, &bits, 4);
    bits = BigEndian(bytes + 16);
    memcpy(&bottom, &bits, 4);
    uint32 rowBytes = BigEndian(bytes + 20);
    uint32 colors = BigEndian(bytes + 24);
    uint32 dataSize = BigEndian(bytes + 28);
    picture = Picture(uint32(right) + 1, uint32(bottom) + 1, colors == 0x2008);
    EXPECT_TRUE(colors == 0x2008 || colors == 0x0008) << colors;
    EXPECT_EQ(rowBytes, picture.width * 4);
    EXPECT_EQ(dataSize, rowBytes * picture.height);
    // Both conditions guard the copy below: the first that the stream really holds dataSize bytes,
    // the second that the picture has room for them. The EXPECTs above only record a failure and
    // go on.
    if (size != 32 + size_t(dataSize) || dataSize != picture.pixels.size()) {
        ADD_FAILURE() << "stream of " << size << " bytes for " << dataSize << " bytes of rows";
        return Picture();
    }
    memcpy(picture.pixels.data(), bytes + 32, dataSize);
    return picture;
}

// The output is replaced whatever the status, so after a failure it holds what had been written by
// then.
status_t TranslateBytes(BTranslatorRoster* roster, translator_id id, const std::vector<uint8>& input,
    uint32 outType, std::vector<uint8>* output, BMessage* ioExtension)
{
    BMemoryIO source(static_cast<const void*>(input.data()), input.size());
    BMallocIO destination;
    status_t status = id == 0 ? roster->Translate(&source, nullptr, ioExtension, &destination, outType)
                              : roster->Translate(id, &source, ioExtension, &destination, outType);
    *output = Contents(destination);
    return status;
}

// Calls the given translator itself, without a roster, and passes neither a translator_info nor an
// extension.
status_t TranslateBytes(
    BTranslator* translator, const std::vector<uint8>& input, uint32 outType, std::vector<uint8>* output)
{
    BMemoryIO source(static_cast<const void*>(input.data()), input.size());
    BMallocIO destination;
    status_t status = translator->Translate(&source, nullptr, nullptr, outType, &destination);
    *output = Contents(destination);
    return status;
}

void ExpectSamePicture(const Picture& actual, const Picture& expected, int tolerance, AlphaRule rule)
{
    // At checks no bounds, so a difference in size has to end the comparison here. It ends this
    // function only; the calling test runs on.
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    if (rule == AlphaRule::kOpaque)
        EXPECT_FALSE(actual.alpha);
    else
        EXPECT_TRUE(actual.alpha);
    // Five bad pixels are enough to show a pattern; the loops stop there rather than flood the
    // log.
    int failures = 0;
    for (uint32 y = 0; y < expected.height && failures < 5; y++) {
        for (uint32 x = 0; x < expected.width && failures < 5; x++) {
            const uint8* a = actual.At(x, y);
            const uint8* e = expected.At(x, y);
            // The alpha wanted under the rule. For kBinary an expected 127 asks for 0 and 128 asks
            // for 255.
            uint8 alpha = rule == AlphaRule::kOpaque ? 255
                : rule == AlphaRule::kBinary         ? (e[3] < 128 ? 0 : 255)
                                                     : e[3];
            // The fourth byte of a B_RGB32 pixel carries no alpha, so any value passes there when
            // an opaque pixel is wanted.
            bool same = a[3] == alpha || (actual.alpha == false && alpha == 255);
            for (int c = 0; c < 3 && alpha != 0; c++)
                same = same && abs(int(a[c]) - int(e[c])) <= tolerance;
            if (!same) {
                failures++;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is BGRA " << int(a[0]) << " " << int(a[1])
                              << " " << int(a[2]) << " " << int(a[3]) << ", expected " << int(e[0]) << " "
                              << int(e[1]) << " " << int(e[2]) << " " << int(alpha);
            }
        }
    }
}

std::optional<Picture> ReadWithImageMagick(const std::string& path)
{
    static const std::string sConvert = FindTool({"magick", "convert"});
    if (sConvert.empty())
        return std::nullopt;
    // As a viewer shows the file: turned as its orientation says.
    std::string read = sConvert + " '" + path + "[0]' -auto-orient ";
    // The "[0]" in the read command picks the first image of a file that holds several, so one
    // size is printed.
    std::string size = RunCommand(read + "-format '%w %h' info: 2>/dev/null");
    uint32 width = 0, height = 0;
    // An unreadable file gives an empty Picture, not nullopt, so that callers can skip when the
    // tool is absent and fail when the read is.
    if (sscanf(size.c_str(), "%u %u", &width, &height) != 2)
        return Picture();
    std::string rgba = RunCommand(read + "-depth 8 rgba:- 2>/dev/null");
    Picture picture(width, height, false);
    // Four bytes a pixel are due, 60 for a 5 x 3 picture; a short or failed read is turned away
    // before the loop indexes it.
    if (rgba.size() != picture.pixels.size())
        return Picture();
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // ImageMagick writes red first and Picture keeps blue first, so the two change places.
        picture.pixels[i] = uint8(rgba[i + 2]);
        picture.pixels[i + 1] = uint8(rgba[i + 1]);
        picture.pixels[i + 2] = uint8(rgba[i]);
        picture.pixels[i + 3] = uint8(rgba[i + 3]);
        // Alpha is judged by the pixels: a file with an alpha channel that is opaque throughout
        // counts as having none.
        if (picture.pixels[i + 3] != 255)
            picture.alpha = true;
    }
    return picture;
}

bool ConvertWithImageMagick(const std::string& arguments)
{
    static const std::string sConvert = FindTool({"magick", "convert"});
    // The arguments reach the shell as they stand, so callers put their own quotes around paths.
    return !sConvert.empty() && system((sConvert + " " + arguments + " 2>/dev/null").c_str()) == 0;
}

std::string IdentifySize(const std::string& path)
{
    static const std::string sIdentify = FindTool({"identify"});
    if (sIdentify.empty())
        return std::string();
    return RunCommand(sIdentify + " -format '%w %h' '" + path + "[0]' 2>/dev/null");
}

std::string WriteTemporaryFile(const std::vector<uint8>& bytes, const std::string& extension)
{
    std::string pattern
        = (std::filesystem::temp_directory_path() / ("gyrelle-translation-XXXXXX" + extension)).string();
    // mkstemps replaces the XXXXXX in place, so pattern becomes the real file name. It must be
    // told the length of what follows the X's, 4 for ".png".
    int fd = mkstemps(pattern.data(), int(extension.size()));
    EXPECT_GE(fd, 0);
    if (fd >= 0) {
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
    }
    return pattern;
}
