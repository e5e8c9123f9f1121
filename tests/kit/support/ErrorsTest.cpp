// Status codes: the fixed values, distinctness, and the texts a person is shown.
#include <Errors.h>
#include <SupportDefs.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

namespace {

// Pins down the status codes: a few exact values, that the codes differ and are negative, and how
// they translate to and from C library errors. Codes with a matching errno must read exactly as
// strerror does; an errno without a listed code must still survive the trip both ways. Nothing is
// shared between the tests.
TEST(Errors, FixedValues)
{
    EXPECT_EQ(B_OK, 0);
    EXPECT_EQ(B_ERROR, -1);
    EXPECT_EQ(B_NO_MEMORY, int32(0x80000000u));
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit in an
    // int before the minus sign applies.
    EXPECT_EQ(B_NO_MEMORY, -2147483647 - 1);
}

TEST(Errors, CodesAreDistinctAndNegative)
{
    // The list is kept by hand, so a new code is checked only once it is added here.
    const status_t codes[] = {B_ERROR, B_NO_MEMORY, B_IO_ERROR, B_PERMISSION_DENIED, B_BAD_INDEX, B_BAD_TYPE,
        B_BAD_VALUE, B_MISMATCHED_VALUES, B_NAME_NOT_FOUND, B_NAME_IN_USE, B_TIMED_OUT, B_INTERRUPTED,
        B_WOULD_BLOCK, B_BAD_DATA, B_NO_INIT, B_BUSY, B_NOT_ALLOWED, B_NOT_SUPPORTED, B_BAD_THREAD_ID,
        B_BAD_THREAD_STATE, B_NO_MORE_THREADS, B_BAD_PORT_ID, B_BAD_REPLY, B_DUPLICATE_REPLY,
        B_MESSAGE_TO_SELF, B_BAD_HANDLER, B_ALREADY_RUNNING, B_LAUNCH_FAILED, B_NO_TRANSLATOR, B_ILLEGAL_DATA,
        B_FILE_ERROR, B_FILE_EXISTS, B_ENTRY_NOT_FOUND, B_NAME_TOO_LONG, B_NOT_A_DIRECTORY,
        B_DIRECTORY_NOT_EMPTY, B_DEVICE_FULL, B_READ_ONLY_DEVICE, B_IS_A_DIRECTORY, B_CROSS_DEVICE_LINK,
        B_LINK_LIMIT, B_PARTIAL_READ, B_PARTIAL_WRITE};
    std::set<status_t> seen;
    for (status_t code : codes) {
        EXPECT_LT(code, 0);
        EXPECT_TRUE(seen.insert(code).second) << "duplicate code " << code;
        EXPECT_STRNE(status_text(code), "") << code;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the text begins with the fallback wording.
        EXPECT_EQ(std::string(status_text(code)).rfind("Unknown error", 0), std::string::npos) << code;
    }
}

TEST(Errors, CodesOfCLibraryErrorsReadAsStrerror)
{
    struct Case
    {
        int errnum;
        status_t code;
    };
    const Case cases[] = {{ENOENT, B_ENTRY_NOT_FOUND}, {EEXIST, B_FILE_EXISTS}, {EACCES, B_PERMISSION_DENIED},
        {ENOMEM, B_NO_MEMORY}, {ENOSPC, B_DEVICE_FULL}, {EROFS, B_READ_ONLY_DEVICE},
        {EISDIR, B_IS_A_DIRECTORY}, {ENOTDIR, B_NOT_A_DIRECTORY}, {EINVAL, B_BAD_VALUE}, {EIO, B_IO_ERROR},
        {EXDEV, B_CROSS_DEVICE_LINK}};
    for (const Case& c : cases) {
        EXPECT_EQ(status_from_errno(c.errnum), c.code) << c.errnum;
        EXPECT_STREQ(status_text(c.code), std::strerror(c.errnum)) << c.errnum;
    }
    // EPERM shares its code with EACCES and stays out of the table, because one code has one text
    // and cannot match strerror for both.
    EXPECT_EQ(status_from_errno(EPERM), B_PERMISSION_DENIED);
    EXPECT_EQ(status_from_errno(0), B_OK);
}

TEST(Errors, OtherCLibraryErrorsRoundTrip)
{
    // EPIPE has no code of its own in the list above, so the number itself must be recoverable
    // from the status.
    status_t code = status_from_errno(EPIPE);
    EXPECT_LT(code, 0);
    EXPECT_EQ(B_TO_POSIX_ERROR(code), EPIPE);
    EXPECT_STREQ(status_text(code), std::strerror(EPIPE));
}

TEST(Errors, UnknownCodesSaySo)
{
    // The fallback text carries the number, so an unfamiliar code can still be identified.
    EXPECT_STREQ(status_text(-12345), "Unknown error -12345");
    EXPECT_STREQ(status_text(B_BAD_THREAD_ID), "No such thread");
}

} // namespace
