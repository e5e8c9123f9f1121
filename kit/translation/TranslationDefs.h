// The basic types of the translation kit: translator ids, format descriptions and what
// a translator reports about a stream it recognises.
#pragma once

#include <SupportDefs.h>
#include <TranslatorFormats.h>

typedef uint32 translator_id;

const size_t B_MIME_STRING_LENGTH = 251;

// One format a translator reads or writes. quality (0 to 1) says how well the format
// keeps the data of its group, capability (0 to 1) how much of the format the
// translator handles.
struct translation_format
{
    uint32 type;
    uint32 group;
    float quality;
    float capability;
    char MIME[B_MIME_STRING_LENGTH];
    char name[B_MIME_STRING_LENGTH];
};

// What Identify found: the stream's format, and the translator that recognised it.
struct translator_info
{
    uint32 type;
    translator_id translator;
    uint32 group;
    float quality;
    float capability;
    char name[B_MIME_STRING_LENGTH];
    char MIME[B_MIME_STRING_LENGTH];
};
