// Draws what the arguments of gyrelle-render ask for and writes the file.
#pragma once

#include <string>

#include "RenderArguments.h"

enum RenderStatus { kRendered = 0, kNotWritten = 1, kBadArguments = 2 };

// Writes the picture of `arguments` (action kRender) to its output file; otherwise says why
// in `error`, in one line.
RenderStatus RunRender(const RenderArguments& arguments, std::string& error);
