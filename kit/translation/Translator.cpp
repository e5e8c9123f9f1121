/*
 * Gives translators without settings a default answer: no view, B_NOT_SUPPORTED.
 */
#include "Translator.h"

#include <Errors.h>

BTranslator::~BTranslator() = default;

status_t BTranslator::MakeConfigurationView(BMessage*, BView** outView, BRect*)
{
    if (outView != nullptr)
        *outView = nullptr;
    return B_NOT_SUPPORTED;
}
