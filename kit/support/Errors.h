// Result codes of the kit.
//
// B_OK is 0, B_ERROR is -1 and B_NO_MEMORY is 0x80000000 as a signed 32-bit value; every other
// failure is a distinct negative value near B_NO_MEMORY, grouped by the part of the kit that
// reports it. None of them is an errno value, so the C library's strerror() cannot read them:
// status_text() is the text to show a person for any code (the save panel shows it). For the
// codes that stand for a C library error (B_ENTRY_NOT_FOUND is ENOENT, B_PERMISSION_DENIED is
// EACCES, ...), and for codes made by B_FROM_POSIX_ERROR, status_text() returns exactly what
// strerror() says about that errno value; the others have texts of the kit's own.
#pragma once

#include <cstdint>

#define B_GENERAL_ERROR_BASE INT32_MIN
#define B_OS_ERROR_BASE (B_GENERAL_ERROR_BASE + 0x1000)
#define B_APP_ERROR_BASE (B_GENERAL_ERROR_BASE + 0x2000)
#define B_INTERFACE_ERROR_BASE (B_GENERAL_ERROR_BASE + 0x3000)
#define B_TRANSLATION_ERROR_BASE (B_GENERAL_ERROR_BASE + 0x4800)
#define B_STORAGE_ERROR_BASE (B_GENERAL_ERROR_BASE + 0x6000)
#define B_POSIX_ERROR_BASE (B_GENERAL_ERROR_BASE + 0x7000)

enum : int32_t {
    B_OK = 0,
    B_NO_ERROR = 0,
    B_ERROR = -1,

    // General
    B_NO_MEMORY = B_GENERAL_ERROR_BASE + 0,
    B_IO_ERROR = B_GENERAL_ERROR_BASE + 1,
    B_PERMISSION_DENIED = B_GENERAL_ERROR_BASE + 2,
    B_BAD_INDEX = B_GENERAL_ERROR_BASE + 3,
    B_BAD_TYPE = B_GENERAL_ERROR_BASE + 4,
    B_BAD_VALUE = B_GENERAL_ERROR_BASE + 5,
    B_MISMATCHED_VALUES = B_GENERAL_ERROR_BASE + 6,
    B_NAME_NOT_FOUND = B_GENERAL_ERROR_BASE + 7,
    B_NAME_IN_USE = B_GENERAL_ERROR_BASE + 8,
    B_TIMED_OUT = B_GENERAL_ERROR_BASE + 9,
    B_INTERRUPTED = B_GENERAL_ERROR_BASE + 10,
    B_WOULD_BLOCK = B_GENERAL_ERROR_BASE + 11,
    B_BAD_DATA = B_GENERAL_ERROR_BASE + 12,
    B_NO_INIT = B_GENERAL_ERROR_BASE + 13,
    B_BUSY = B_GENERAL_ERROR_BASE + 14,
    B_NOT_ALLOWED = B_GENERAL_ERROR_BASE + 15,
    B_NOT_SUPPORTED = B_GENERAL_ERROR_BASE + 16,

    // Threads
    B_BAD_THREAD_ID = B_OS_ERROR_BASE + 0,
    B_BAD_THREAD_STATE = B_OS_ERROR_BASE + 1,
    B_NO_MORE_THREADS = B_OS_ERROR_BASE + 2,
    B_BAD_PORT_ID = B_OS_ERROR_BASE + 3,

    // Messages, loopers, handlers
    B_BAD_REPLY = B_APP_ERROR_BASE + 0,
    B_DUPLICATE_REPLY = B_APP_ERROR_BASE + 1,
    B_MESSAGE_TO_SELF = B_APP_ERROR_BASE + 2,
    B_BAD_HANDLER = B_APP_ERROR_BASE + 3,
    B_ALREADY_RUNNING = B_APP_ERROR_BASE + 4,
    B_LAUNCH_FAILED = B_APP_ERROR_BASE + 5,

    // Translation
    B_NO_TRANSLATOR = B_TRANSLATION_ERROR_BASE + 1,
    B_ILLEGAL_DATA = B_TRANSLATION_ERROR_BASE + 2,

    // Files and folders (each stands for the C library error named beside it)
    B_FILE_ERROR = B_STORAGE_ERROR_BASE + 0, // EBADF
    B_FILE_EXISTS = B_STORAGE_ERROR_BASE + 2, // EEXIST
    B_ENTRY_NOT_FOUND = B_STORAGE_ERROR_BASE + 3, // ENOENT
    B_NAME_TOO_LONG = B_STORAGE_ERROR_BASE + 4, // ENAMETOOLONG
    B_NOT_A_DIRECTORY = B_STORAGE_ERROR_BASE + 5, // ENOTDIR
    B_DIRECTORY_NOT_EMPTY = B_STORAGE_ERROR_BASE + 6, // ENOTEMPTY
    B_DEVICE_FULL = B_STORAGE_ERROR_BASE + 7, // ENOSPC
    B_READ_ONLY_DEVICE = B_STORAGE_ERROR_BASE + 8, // EROFS
    B_IS_A_DIRECTORY = B_STORAGE_ERROR_BASE + 9, // EISDIR
    B_CROSS_DEVICE_LINK = B_STORAGE_ERROR_BASE + 10, // EXDEV
    B_LINK_LIMIT = B_STORAGE_ERROR_BASE + 12, // ELOOP
    B_PARTIAL_READ = B_STORAGE_ERROR_BASE + 16, // fewer bytes than asked for could be read
    B_PARTIAL_WRITE = B_STORAGE_ERROR_BASE + 17, // fewer bytes than asked for could be written
};

// A status code for any other C library error value e (> 0), read back by B_TO_POSIX_ERROR.
#define B_FROM_POSIX_ERROR(e) ((int32_t)(B_POSIX_ERROR_BASE + (e)))
#define B_TO_POSIX_ERROR(s) ((int)((s)-B_POSIX_ERROR_BASE))

// The status code for a C library error value (errno): the named code where there is one
// (ENOENT gives B_ENTRY_NOT_FOUND, ENOMEM B_NO_MEMORY, EACCES and EPERM B_PERMISSION_DENIED,
// EINVAL B_BAD_VALUE, EIO B_IO_ERROR, ...), B_FROM_POSIX_ERROR(errnum) otherwise; B_OK for 0.
int32_t status_from_errno(int errnum);

// A short English text for any status code, never nullptr and never freed by the caller.
// Codes that stand for an errno value read exactly as strerror() has them; unknown codes
// read "Unknown error <n>".
const char* status_text(int32_t code);
