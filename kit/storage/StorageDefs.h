// Constants shared by the storage kit's classes: name lengths, open modes and node kinds.
#pragma once

#include <SupportDefs.h>

const size_t B_FILE_NAME_LENGTH = 256;
const size_t B_PATH_NAME_LENGTH = 1024;

// Open modes of BFile. The low two bits choose the access; the others add behaviour.
// B_FAIL_IF_EXISTS implies B_CREATE_FILE.
enum {
    B_READ_ONLY = 0x0000,
    B_WRITE_ONLY = 0x0001,
    B_READ_WRITE = 0x0002,
    B_ACCESS_MODE_MASK = 0x0003,
    B_FAIL_IF_EXISTS = 0x0100,
    B_CREATE_FILE = 0x0200,
    B_ERASE_FILE = 0x0400,
    B_OPEN_AT_END = 0x0800,
};

// Node kinds, combined as flags where a call accepts several.
enum node_flavor {
    B_FILE_NODE = 0x01,
    B_SYMLINK_NODE = 0x02,
    B_DIRECTORY_NODE = 0x04,
    B_ANY_NODE = 0x07,
};
