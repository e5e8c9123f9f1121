// rsrc: lists the resources of a file (an ELF executable with a ".resources" section, or a
// bare resource table) and extracts one of them to a file or to standard output.
//
//   rsrc list <file>
//   rsrc get <file> <type> <id> [<output>]
//   rsrc get <file> <type> --name <name> [<output>]
//
// <type> is four characters ('ICON' or ICON) or a number (0x49434f4e). Without <output>, or
// with "-", the data goes to standard output. Errors are one line on standard error: exit
// status 1 for a file that cannot be read or a resource that is not there, 2 for a command
// line that makes no sense.
#include <File.h>
#include <Resources.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const int kFailed = 1;
const int kUsage = 2;

int Usage()
{
    fprintf(stderr,
        "usage: rsrc list <file>\n"
        "       rsrc get <file> <type> <id> [<output>]\n"
        "       rsrc get <file> <type> --name <name> [<output>]\n");
    return kUsage;
}

bool ParseType(const char* text, type_code* type)
{
    std::string code = text;
    if (code.size() == 6 && code.front() == '\'' && code.back() == '\'')
        code = code.substr(1, 4);
    if (code.size() == 4 && !(code[0] == '0' && (code[1] == 'x' || code[1] == 'X'))) {
        *type = 0;
        for (char c : code)
            *type = *type << 8 | uint8(c);
        return true;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || value > UINT32_MAX || text[0] == '-')
        return false;
    *type = type_code(value);
    return true;
}

bool ParseId(const char* text, int32* id)
{
    char* end = nullptr;
    errno = 0;
    const long long value = strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return false;
    *id = int32(value);
    return true;
}

// The four characters of a type code, with '.' for any that is not printable.
std::string TypeText(type_code type)
{
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const uint8 c = uint8(type >> shift);
        text += c >= 0x20 && c < 0x7f ? char(c) : '.';
    }
    return text + "'";
}

bool Open(const char* path, BFile* file, BResources* resources)
{
    status_t status = file->SetTo(path, B_READ_ONLY);
    if (status == B_OK) {
        status = resources->SetTo(file);
        if (status == B_ENTRY_NOT_FOUND) {
            fprintf(stderr, "rsrc: %s: no resources in this file\n", path);
            return false;
        }
    }
    if (status != B_OK) {
        fprintf(stderr, "rsrc: %s: %s\n", path, status_text(status));
        return false;
    }
    return true;
}

int List(const char* path)
{
    BFile file;
    BResources resources;
    if (!Open(path, &file, &resources))
        return kFailed;
    printf("%-6s  %-10s  %11s  %10s  %s\n", "type", "hex", "id", "size", "name");
    type_code type;
    int32 id;
    const char* name;
    size_t length;
    for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &length); i++)
        printf("%-6s  0x%08" PRIx32 "  %11" PRId32 "  %10zu  %s\n", TypeText(type).c_str(), type, id, length,
            name);
    return 0;
}

int Get(int argc, char** argv)
{
    // argv: get <file> <type> (<id> | --name <name>) [<output>]
    if (argc < 5)
        return Usage();
    const char* path = argv[2];
    type_code type;
    if (!ParseType(argv[3], &type)) {
        fprintf(stderr, "rsrc: not a type code: %s\n", argv[3]);
        return kUsage;
    }
    const bool byName = strcmp(argv[4], "--name") == 0;
    const int outputIndex = byName ? 6 : 5;
    if ((byName && argc < 6) || argc > outputIndex + 1)
        return Usage();
    int32 id = 0;
    if (!byName && !ParseId(argv[4], &id)) {
        fprintf(stderr, "rsrc: not a resource id: %s\n", argv[4]);
        return kUsage;
    }
    const char* output = argc > outputIndex ? argv[outputIndex] : "-";

    BFile file;
    BResources resources;
    if (!Open(path, &file, &resources))
        return kFailed;
    size_t length = 0;
    const void* data
        = byName ? resources.LoadResource(type, argv[5], &length) : resources.LoadResource(type, id, &length);
    if (data == nullptr) {
        if (byName)
            fprintf(stderr, "rsrc: %s: no resource %s named \"%s\"\n", path, TypeText(type).c_str(), argv[5]);
        else
            fprintf(stderr, "rsrc: %s: no resource %s %" PRId32 "\n", path, TypeText(type).c_str(), id);
        return kFailed;
    }

    if (strcmp(output, "-") == 0) {
        if (fwrite(data, 1, length, stdout) != length || fflush(stdout) != 0) {
            fprintf(stderr, "rsrc: standard output: %s\n", strerror(errno));
            return kFailed;
        }
        return 0;
    }
    BFile target(output, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
    status_t status = target.InitCheck();
    if (status == B_OK)
        status = target.WriteExactly(data, length);
    if (status != B_OK) {
        fprintf(stderr, "rsrc: %s: %s\n", output, status_text(status));
        return kFailed;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "list") == 0)
        return List(argv[2]);
    if (argc >= 2 && strcmp(argv[1], "get") == 0)
        return Get(argc, argv);
    return Usage();
}
