// Type codes of the data that messages carry.
#pragma once

#include <SupportDefs.h>

// Gives each kind of data a distinct 32-bit code, written as a four-character literal. The
// language leaves the value of such literals to the compiler, so code should compare the names and
// not assumed numbers.
enum : type_code {
    B_ANY_TYPE = 'ANYT',
    B_BOOL_TYPE = 'BOOL',
    B_CHAR_TYPE = 'CHAR',
    B_INT8_TYPE = 'BYTE',
    B_INT16_TYPE = 'SHRT',
    B_INT32_TYPE = 'LONG',
    B_INT64_TYPE = 'LLNG',
    B_UINT8_TYPE = 'UBYT',
    B_UINT16_TYPE = 'USHT',
    B_UINT32_TYPE = 'ULNG',
    B_UINT64_TYPE = 'ULLG',
    B_FLOAT_TYPE = 'FLOT',
    B_DOUBLE_TYPE = 'DBLE',
    B_STRING_TYPE = 'CSTR',
    B_POINTER_TYPE = 'PNTR',
    B_POINT_TYPE = 'BPNT',
    B_RECT_TYPE = 'RECT',
    B_REF_TYPE = 'RREF',
    B_MESSAGE_TYPE = 'MSGG',
    B_MESSENGER_TYPE = 'MSNG',
    B_RAW_TYPE = 'RAWT',
    B_MIME_STRING_TYPE = 'MIMS',
    B_RGB_COLOR_TYPE = 'RGBC',
};
