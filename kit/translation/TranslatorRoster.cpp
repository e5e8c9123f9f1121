/*
 * Keeps the list of translators and picks one for a stream by asking each in turn. Ids are
 * positions in the list plus one, and the calls that take an id resolve it through Find. Translate
 * either uses the translator named by the caller's info or runs Identify first, then hands the
 * stream to that translator. The mutex guards the list alone and is released before a translator
 * is called, so slow decoding doesn't block other threads using the roster.
 */
#include "TranslatorRoster.h"

#include <Errors.h>

#include <stdio.h>
#include <string.h>

#include "BuiltinTranslators.h"

namespace {

// The rest of the format stays zero. A MIME string too long for the field is cut short and still
// terminated.
translation_format HintFormat(uint32 hintType, const char* hintMIME)
{
    translation_format hint = {};
    hint.type = hintType;
    if (hintMIME != nullptr)
        snprintf(hint.MIME, sizeof(hint.MIME), "%s", hintMIME);
    return hint;
}

} // namespace

BTranslatorRoster::BTranslatorRoster() = default;

BTranslatorRoster::~BTranslatorRoster() = default;

BTranslatorRoster* BTranslatorRoster::Default()
{
    // A function's static is initialised once even when several threads arrive together, so nobody
    // sees a roster that is only partly filled. It is never deleted, which keeps it usable while
    // other statics are destroyed.
    static BTranslatorRoster* sDefault = [] {
        BTranslatorRoster* roster = new BTranslatorRoster;
        kit::AddBuiltinTranslators(roster);
        return roster;
    }();
    return sDefault;
}

status_t BTranslatorRoster::AddTranslator(BTranslator* translator, translator_id* outId)
{
    if (translator == nullptr)
        return B_BAD_VALUE;
    std::lock_guard<std::mutex> lock(fLock);
    fTranslators.emplace_back(translator);
    // The size after adding is the new id, so the first translator gets 1.
    if (outId != nullptr)
        *outId = translator_id(fTranslators.size());
    return B_OK;
}

// The pointer is used after the lock is gone. That holds because translators are only ever
// appended, and a growing vector moves the unique_ptrs but not the objects they own. Removing
// translators would need another scheme.
BTranslator* BTranslatorRoster::Find(translator_id id) const
{
    std::lock_guard<std::mutex> lock(fLock);
    if (id == 0 || id > fTranslators.size())
        return nullptr;
    return fTranslators[id - 1].get();
}

status_t BTranslatorRoster::GetAllTranslators(translator_id** outList, int32* outCount)
{
    if (outList == nullptr || outCount == nullptr)
        return B_BAD_VALUE;
    std::lock_guard<std::mutex> lock(fLock);
    *outCount = int32(fTranslators.size());
    *outList = nullptr;
    if (fTranslators.empty())
        return B_OK;
    *outList = new translator_id[fTranslators.size()];
    for (size_t i = 0; i < fTranslators.size(); i++)
        (*outList)[i] = translator_id(i + 1);
    return B_OK;
}

status_t BTranslatorRoster::GetTranslatorInfo(
    translator_id id, const char** outName, const char** outInfo, int32* outVersion)
{
    BTranslator* translator = Find(id);
    if (translator == nullptr)
        return B_NO_TRANSLATOR;
    if (outName != nullptr)
        *outName = translator->TranslatorName();
    if (outInfo != nullptr)
        *outInfo = translator->TranslatorInfo();
    if (outVersion != nullptr)
        *outVersion = translator->TranslatorVersion();
    return B_OK;
}

status_t BTranslatorRoster::GetInputFormats(
    translator_id id, const translation_format** outFormats, int32* outCount)
{
    if (outFormats == nullptr || outCount == nullptr)
        return B_BAD_VALUE;
    BTranslator* translator = Find(id);
    if (translator == nullptr)
        return B_NO_TRANSLATOR;
    *outFormats = translator->InputFormats(outCount);
    return B_OK;
}

status_t BTranslatorRoster::GetOutputFormats(
    translator_id id, const translation_format** outFormats, int32* outCount)
{
    if (outFormats == nullptr || outCount == nullptr)
        return B_BAD_VALUE;
    BTranslator* translator = Find(id);
    if (translator == nullptr)
        return B_NO_TRANSLATOR;
    *outFormats = translator->OutputFormats(outCount);
    return B_OK;
}

status_t BTranslatorRoster::Identify(BPositionIO* source, BMessage* ioExtension, translator_info* outInfo,
    uint32 hintType, const char* hintMIME, uint32 wantType)
{
    if (source == nullptr || outInfo == nullptr)
        return B_BAD_VALUE;
    off_t start = source->Position();
    // A negative position is an error code and is passed on as such.
    if (start < 0)
        return status_t(start);
    translation_format hint = HintFormat(hintType, hintMIME);
    // Only the count is taken under the lock. Find locks the same mutex, which is not recursive,
    // so holding it through the loop would deadlock. Translators added meanwhile are not asked.
    translator_id count;
    {
        std::lock_guard<std::mutex> lock(fLock);
        count = translator_id(fTranslators.size());
    }
    bool found = false;
    float bestScore = -1;
    for (translator_id id = 1; id <= count; id++) {
        translator_info candidate = {};
        // The hint is passed on only if the caller gave a type or a MIME string; otherwise the
        // translator gets nullptr.
        status_t status = Find(id)->Identify(source, hintType != 0 || hintMIME != nullptr ? &hint : nullptr,
            ioExtension, &candidate, wantType);
        // Rewound whatever the answer was, so that the next translator, and finally the caller,
        // finds the stream at the same place.
        source->Seek(start, SEEK_SET);
        if (status != B_OK)
            continue;
        float score = candidate.quality * candidate.capability;
        // Strictly greater keeps the earlier translator on a tie. For example 0.6 * 0.8 = 0.48
        // replaces 0.9 * 0.5 = 0.45. outInfo is written only on a match, so it stays untouched
        // when none is found.
        if (!found || score > bestScore) {
            candidate.translator = id;
            *outInfo = candidate;
            bestScore = score;
            found = true;
        }
    }
    return found ? B_OK : B_NO_TRANSLATOR;
}

status_t BTranslatorRoster::Translate(BPositionIO* source, const translator_info* info, BMessage* ioExtension,
    BPositionIO* destination, uint32 wantOutType, uint32 hintType, const char* hintMIME)
{
    if (source == nullptr || destination == nullptr)
        return B_BAD_VALUE;
    translator_info chosen;
    if (info != nullptr) {
        // The caller's info is trusted without another look at the stream; its translator field
        // decides who does the work.
        chosen = *info;
    } else {
        status_t status = Identify(source, ioExtension, &chosen, hintType, hintMIME, wantOutType);
        if (status != B_OK)
            return status;
    }
    BTranslator* translator = Find(chosen.translator);
    if (translator == nullptr)
        return B_NO_TRANSLATOR;
    return translator->Translate(source, &chosen, ioExtension, wantOutType, destination);
}

status_t BTranslatorRoster::Translate(translator_id id, BPositionIO* source, BMessage* ioExtension,
    BPositionIO* destination, uint32 wantOutType)
{
    if (source == nullptr || destination == nullptr)
        return B_BAD_VALUE;
    BTranslator* translator = Find(id);
    if (translator == nullptr)
        return B_NO_TRANSLATOR;
    off_t start = source->Position();
    translator_info info = {};
    // The named translator still has to recognise the source, because Translate needs an info that
    // describes the stream's format.
    status_t status = translator->Identify(source, nullptr, ioExtension, &info, wantOutType);
    source->Seek(start, SEEK_SET);
    if (status != B_OK)
        return status;
    // Translators leave this field unset, so the roster fills it in here as Identify does.
    info.translator = id;
    return translator->Translate(source, &info, ioExtension, wantOutType, destination);
}

status_t BTranslatorRoster::MakeConfigurationView(
    translator_id id, BMessage* ioExtension, BView** outView, BRect* outExtent)
{
    if (outView == nullptr || outExtent == nullptr)
        return B_BAD_VALUE;
    BTranslator* translator = Find(id);
    if (translator == nullptr)
        return B_NO_TRANSLATOR;
    return translator->MakeConfigurationView(ioExtension, outView, outExtent);
}
