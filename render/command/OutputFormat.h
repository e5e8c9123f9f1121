// The format of the file gyrelle-render writes, named by the file's extension: SVG, or an
// image format of one of the installed translators.
#pragma once

#include <optional>
#include <string>

#include <TranslationDefs.h>

struct OutputFormat
{
    bool svg = false;
    translator_id translator = 0;
    uint32 type = 0;
};

// None for an extension that names no format a translator writes.
std::optional<OutputFormat> OutputFormatOf(const std::string& path);
