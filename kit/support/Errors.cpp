// Texts of the status codes, and the mapping from C library error values.
#include <Errors.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Pairs a status code with either a C library error or a text of its own; errnum decides which one
// status_text() uses.
struct CodeText
{
    int32_t code;
    int errnum; // the C library error the code stands for, or 0
    const char* text; // the kit's own text when errnum is 0
};

// Order matters to status_from_errno(), which takes the first row with a matching errnum. On Linux
// EWOULDBLOCK and EAGAIN are the same value, so that error gives B_WOULD_BLOCK, and the
// B_NO_MORE_THREADS row serves only to find a text.
constexpr CodeText kCodes[] = {
    {B_OK, 0, "No error"},
    {B_ERROR, 0, "General error"},
    {B_NO_MEMORY, ENOMEM, nullptr},
    {B_IO_ERROR, EIO, nullptr},
    {B_PERMISSION_DENIED, EACCES, nullptr},
    {B_BAD_INDEX, 0, "Index out of range"},
    {B_BAD_TYPE, 0, "Bad type"},
    {B_BAD_VALUE, EINVAL, nullptr},
    {B_MISMATCHED_VALUES, 0, "Mismatched values"},
    {B_NAME_NOT_FOUND, 0, "Name not found"},
    {B_NAME_IN_USE, 0, "Name in use"},
    {B_TIMED_OUT, ETIMEDOUT, nullptr},
    {B_INTERRUPTED, EINTR, nullptr},
    {B_WOULD_BLOCK, EWOULDBLOCK, nullptr},
    {B_BAD_DATA, 0, "Bad data"},
    {B_NO_INIT, 0, "Not initialized"},
    {B_BUSY, EBUSY, nullptr},
    {B_NOT_ALLOWED, EPERM, nullptr},
    {B_NOT_SUPPORTED, EOPNOTSUPP, nullptr},
    {B_BAD_THREAD_ID, 0, "No such thread"},
    {B_BAD_THREAD_STATE, 0, "Thread is in the wrong state"},
    {B_NO_MORE_THREADS, EAGAIN, nullptr},
    {B_BAD_PORT_ID, 0, "The target no longer exists"},
    {B_BAD_REPLY, 0, "Bad reply"},
    {B_DUPLICATE_REPLY, 0, "Duplicate reply"},
    {B_MESSAGE_TO_SELF, 0, "A thread cannot wait for a reply from itself"},
    {B_BAD_HANDLER, 0, "Bad handler"},
    {B_ALREADY_RUNNING, 0, "Already running"},
    {B_LAUNCH_FAILED, 0, "Launch failed"},
    {B_NO_TRANSLATOR, 0, "No translator found"},
    {B_ILLEGAL_DATA, 0, "Illegal data"},
    {B_FILE_ERROR, EBADF, nullptr},
    {B_FILE_EXISTS, EEXIST, nullptr},
    {B_ENTRY_NOT_FOUND, ENOENT, nullptr},
    {B_NAME_TOO_LONG, ENAMETOOLONG, nullptr},
    {B_NOT_A_DIRECTORY, ENOTDIR, nullptr},
    {B_DIRECTORY_NOT_EMPTY, ENOTEMPTY, nullptr},
    {B_DEVICE_FULL, ENOSPC, nullptr},
    {B_READ_ONLY_DEVICE, EROFS, nullptr},
    {B_IS_A_DIRECTORY, EISDIR, nullptr},
    {B_CROSS_DEVICE_LINK, EXDEV, nullptr},
    {B_LINK_LIMIT, ELOOP, nullptr},
    {B_PARTIAL_READ, 0, "Partial read"},
    {B_PARTIAL_WRITE, 0, "Partial write"},
};

// Returns nullptr for a value the C library does not know, so callers need a fallback.
const char* ErrnoText(int errnum)
{
    // strerrordesc_np gives strerror()'s text without strerror()'s shared buffer.
    return strerrordesc_np(errnum);
}

} // namespace

int32_t status_from_errno(int errnum)
{
    if (errnum == 0)
        return B_OK;
    // The table lists EPERM under B_NOT_ALLOWED, so without this test the loop would return that
    // code instead.
    if (errnum == EPERM)
        return B_PERMISSION_DENIED;
    // Rows with errnum 0 cannot match here, since 0 has already returned.
    for (const CodeText& entry : kCodes) {
        if (entry.errnum == errnum)
            return entry.code;
    }
    return B_FROM_POSIX_ERROR(errnum);
}

const char* status_text(int32_t code)
{
    for (const CodeText& entry : kCodes) {
        if (entry.code == code) {
            // A null text falls through to the numbered message at the end.
            const char* text = entry.errnum != 0 ? ErrnoText(entry.errnum) : entry.text;
            if (text != nullptr)
                return text;
        }
    }
    // Codes made by B_FROM_POSIX_ERROR lie above the base by the errno value: 32 is stored as base
    // + 32 and comes back as 32. The base itself would mean errno 0 and is left out.
    if (code > B_POSIX_ERROR_BASE && code < B_POSIX_ERROR_BASE + 0x1000) {
        if (const char* text = ErrnoText(B_TO_POSIX_ERROR(code)))
            return text;
    }
    // Each thread has its own buffer, so the text lasts until the same thread asks about another
    // unknown code. The longest message, with an 11-character number, takes 26 bytes with its
    // terminator.
    thread_local char unknown[40];
    std::snprintf(unknown, sizeof(unknown), "Unknown error %d", int(code));
    return unknown;
}
