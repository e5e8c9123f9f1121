/*
 * Holds a message as a list of named fields, each with one type and one or more items kept as raw
 * byte strings, and builds typed access, printing, replies and flattening on top. The typed Add,
 * Find and Replace calls turn values into bytes and pass through _Add, _Find and _Replace, where
 * name, type, index and size are checked. Reply state is set on the posted copy by PrepareForPost
 * and used up by SendReply; the destructor sends B_NO_REPLY if a waiting sender has had no answer
 * by then.
 */
#include <Message.h>

#include "MessageCodec.h"
#include "MessagePrivate.h"
#include "MessengerPrivate.h"

#include <AppDefs.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

using kit::MessageCodec;

namespace {

// In bytes, without the terminating zero: a name of 255 bytes passes, one of 256 does not.
constexpr size_t kMaxNameLength = 255;

// Asked only where a name is about to be stored, in _Add and Rename. Lookups accept any non-null
// name and simply do not find a bad one.
bool ValidName(const char* name)
{
    if (name == nullptr)
        return false;
    size_t length = std::strlen(name);
    return length > 0 && length <= kMaxNameLength;
}

// Packs a ref as two zero-terminated strings in a row: directory "/a" and name "b" become the five
// bytes "/a\0b\0". Readers split at the first zero, so the directory itself must not contain one.
std::string RefItem(const entry_ref& ref)
{
    std::string item = ref.directory;
    item.push_back('\0');
    item += ref.name;
    item.push_back('\0');
    return item;
}

void Appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Meant for short pieces only, as output past 255 characters is cut off. Text of unknown length
// goes through AppendQuoted instead.
void Appendf(std::string& out, const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // vsnprintf returns the length the full text would need. For a 300-character result only 255
    // are in the buffer, and the minimum keeps append from reading past it.
    if (length > 0)
        out.append(buffer, std::min(size_t(length), sizeof(buffer) - 1));
}

// A four-character code as 'abcd' when its bytes are printable (leading zero bytes left out,
// as C writes 'red'), else as hex.
std::string CodeText(uint32 code)
{
    std::string chars;
    bool leading = true;
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned char c = (code >> shift) & 0xff;
        // Only zeros ahead of the first other byte are skipped: 0x00726564 gives 'red', while the
        // inner zero of 0x72006564 is not printable and turns the whole code into hex.
        if (leading && c == 0)
            continue;
        leading = false;
        if (!std::isprint(c))
            return [code] {
                char hex[16];
                std::snprintf(hex, sizeof(hex), "0x%08" PRIx32, code);
                return std::string(hex);
            }();
        chars.push_back(char(c));
    }
    // Code 0 had every byte skipped, which leaves nothing to quote.
    if (chars.empty())
        return "0x00000000";
    return "'" + chars + "'";
}

void AppendQuoted(std::string& out, std::string_view text)
{
    out.push_back('"');
    // Unsigned, so that bytes from 0x80 up do not turn negative and get caught by the test for
    // control characters. They are copied as they are, which keeps UTF-8 text readable.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f)
                Appendf(out, "\\x%02x", c);
            else
                out.push_back(char(c));
        }
    }
    out.push_back('"');
}

// Copies the bytes out because string data need not be aligned for T. The size is not tested, so
// the item must hold at least sizeof(T) bytes.
template<typename T> T Read(const std::string& item)
{
    T value;
    std::memcpy(&value, item.data(), sizeof(T));
    return value;
}

} // namespace

BMessage::BMessage()
    : what(0)
{
}

BMessage::BMessage(uint32 command)
    : what(command)
{
}

// fSourceWaiting and fReplied are left out on purpose. If a copy claimed a waiting sender too, its
// destructor would send that sender a B_NO_REPLY while the original may still be answered.
BMessage::BMessage(const BMessage& other)
    : what(other.what)
    , fFields(other.fFields)
    , fReturnAddress(other.fReturnAddress)
    , fHasReturnAddress(other.fHasReturnAddress)
    , fIsReply(other.fIsReply)
    , fWasDelivered(other.fWasDelivered)
    , fSourceRemote(other.fSourceRemote)
    , fWasDropped(other.fWasDropped)
    , fDropPoint(other.fDropPoint)
    , fDropOffset(other.fDropOffset)
{
}

BMessage& BMessage::operator=(const BMessage& other)
{
    if (this == &other)
        return *this;
    what = other.what;
    fFields = other.fFields;
    fReturnAddress = other.fReturnAddress;
    fHasReturnAddress = other.fHasReturnAddress;
    fIsReply = other.fIsReply;
    fWasDelivered = other.fWasDelivered;
    fSourceRemote = other.fSourceRemote;
    fWasDropped = other.fWasDropped;
    fDropPoint = other.fDropPoint;
    fDropOffset = other.fDropOffset;
    // The claim to a reply stays with the delivered original.
    return *this;
}

BMessage::~BMessage()
{
    // A synchronous sender never waits for a reply that will not come.
    if (fSourceWaiting && !fReplied)
        SendReply(B_NO_REPLY);
}

// ---- Fields

BMessage::Field* BMessage::_FindField(const char* name)
{
    // Names are unique within a message, so the first match is the only one. Treat the returned
    // pointer as good only until a field is added or removed.
    for (Field& field : fFields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

const BMessage::Field* BMessage::_FindField(const char* name) const
{
    // Casting const away is harmless here, since the search changes nothing.
    return const_cast<BMessage*>(this)->_FindField(name);
}

// Copies one item to the end of the named field, creating the field if needed. The first item
// settles the field's type and whether its size is fixed; later items have to comply. On failure
// the message is left as it was.
status_t BMessage::_Add(const char* name, type_code type, const void* data, size_t size, bool fixedSize)
{
    if (!ValidName(name) || (data == nullptr && size > 0) || size > UINT32_MAX)
        return B_BAD_VALUE;
    if (type == B_ANY_TYPE)
        return B_BAD_TYPE;
    // The codec's answer overrides the caller's fixedSize: above 0 means fixed, 0 means variable.
    // A negative answer leaves the caller's choice in force.
    ssize_t known = MessageCodec::ItemSize(type);
    if (known >= 0)
        fixedSize = known > 0;
    if (fixedSize && size == 0)
        return B_BAD_VALUE;
    std::string item(static_cast<const char*>(data), size);
    if (!MessageCodec::CheckItem(type, item, 0))
        return B_BAD_VALUE;

    Field* field = _FindField(name);
    if (field == nullptr) {
        fFields.push_back(Field {name, type, fixedSize, {std::move(item)}});
        return B_OK;
    }
    if (field->type != type)
        return B_BAD_TYPE;
    // The field's own flag decides, not this call's argument. Items of a fixed field share one
    // size, so the first can speak for the rest: after a 4-byte item, an 8-byte one is refused.
    if (field->fixedSize && field->items.front().size() != size)
        return B_BAD_VALUE;
    // Keeps the item count within 32 bits, as the size check above does for the bytes of an item.
    if (field->items.size() >= UINT32_MAX)
        return B_NO_MEMORY;
    field->items.push_back(std::move(item));
    return B_OK;
}

// Finds an item without copying it: `*item` points into the message and is good only until that
// field changes. B_ANY_TYPE accepts a field of whatever type. A missing name is reported before a
// wrong type, and a wrong type before a bad index.
status_t BMessage::_Find(const char* name, type_code type, int32 index, const std::string** item) const
{
    if (name == nullptr || item == nullptr)
        return B_BAD_VALUE;
    const Field* field = _FindField(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    if (type != B_ANY_TYPE && field->type != type)
        return B_BAD_TYPE;
    if (index < 0 || size_t(index) >= field->items.size())
        return B_BAD_INDEX;
    *item = &field->items[index];
    return B_OK;
}

// Overwrites an existing item and never creates a field or extends one. Unlike in _Find,
// B_ANY_TYPE is no wildcard here: the type has to equal the field's.
status_t BMessage::_Replace(const char* name, type_code type, int32 index, const void* data, size_t size)
{
    if (name == nullptr || (data == nullptr && size > 0))
        return B_BAD_VALUE;
    Field* field = _FindField(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    if (field->type != type)
        return B_BAD_TYPE;
    if (index < 0 || size_t(index) >= field->items.size())
        return B_BAD_INDEX;
    // A fixed field keeps its item size even when it has just one item, so a 4-byte item cannot be
    // swapped for an 8-byte one.
    if ((field->fixedSize && field->items.front().size() != size) || size > UINT32_MAX)
        return B_BAD_VALUE;
    std::string item(static_cast<const char*>(data), size);
    if (!MessageCodec::CheckItem(type, item, 0))
        return B_BAD_VALUE;
    // Pointers that FindData or FindString gave out for the old item must not be used after this.
    field->items[index] = std::move(item);
    return B_OK;
}

// Stores the bytes of the value itself, so T must be plain data. Callers that name T explicitly,
// such as AddBool with uint8, thereby choose the stored width.
template<typename T> status_t BMessage::_AddValue(const char* name, type_code type, T value)
{
    return _Add(name, type, &value, sizeof(T), true);
}

template<typename T>
status_t BMessage::_FindValue(const char* name, type_code type, int32 index, T* value) const
{
    if (value == nullptr)
        return B_BAD_VALUE;
    const std::string* item;
    status_t status = _Find(name, type, index, &item);
    // `*value` is written only on success, so a caller can preset a default and ignore the status.
    if (status == B_OK)
        *value = Read<T>(*item);
    return status;
}

template<typename T> status_t BMessage::_ReplaceValue(const char* name, type_code type, int32 index, T value)
{
    return _Replace(name, type, index, &value, sizeof(T));
}

// `index` counts only the fields that match `type`. With fields a (int32), b (string) and c
// (int32), index 1 for B_INT32_TYPE gives c, while for B_ANY_TYPE it gives b.
status_t BMessage::GetInfo(
    type_code type, int32 index, const char** nameFound, type_code* typeFound, int32* countFound) const
{
    int32 matching = 0;
    for (const Field& field : fFields) {
        if (type != B_ANY_TYPE && field.type != type)
            continue;
        if (matching++ != index)
            continue;
        // The name still belongs to the message; removing or renaming the field makes the pointer
        // stale.
        if (nameFound != nullptr)
            *nameFound = field.name.c_str();
        if (typeFound != nullptr)
            *typeFound = field.type;
        if (countFound != nullptr)
            *countFound = int32(field.items.size());
        return B_OK;
    }
    // Tells "no field of this type" from "not that many". An empty message gives B_BAD_TYPE, even
    // for B_ANY_TYPE.
    return matching == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}

status_t BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const
{
    if (name == nullptr)
        return B_BAD_VALUE;
    const Field* field = _FindField(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    if (typeFound != nullptr)
        *typeFound = field->type;
    if (countFound != nullptr)
        *countFound = int32(field->items.size());
    return B_OK;
}

// Differs from the overload above only in the last pointer's type, so a bare nullptr there would
// be ambiguous.
status_t BMessage::GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const
{
    if (name == nullptr)
        return B_BAD_VALUE;
    const Field* field = _FindField(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    if (typeFound != nullptr)
        *typeFound = field->type;
    if (fixedSize != nullptr)
        *fixedSize = field->fixedSize;
    return B_OK;
}

int32 BMessage::CountNames(type_code type) const
{
    int32 count = 0;
    for (const Field& field : fFields)
        count += (type == B_ANY_TYPE || field.type == type) ? 1 : 0;
    return count;
}

bool BMessage::IsEmpty() const
{
    return fFields.empty();
}

status_t BMessage::MakeEmpty()
{
    // Drops the fields only. The command in `what`, the return address and the drop data stay.
    fFields.clear();
    return B_OK;
}

status_t BMessage::RemoveName(const char* name)
{
    if (name == nullptr)
        return B_BAD_VALUE;
    for (auto it = fFields.begin(); it != fFields.end(); ++it) {
        if (it->name == name) {
            // Returning at once is enough because a name occurs once, and necessary because the
            // erase ends the use of the iterator.
            fFields.erase(it);
            return B_OK;
        }
    }
    return B_NAME_NOT_FOUND;
}

status_t BMessage::RemoveData(const char* name, int32 index)
{
    if (name == nullptr)
        return B_BAD_VALUE;
    Field* field = _FindField(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    if (index < 0 || size_t(index) >= field->items.size())
        return B_BAD_INDEX;
    field->items.erase(field->items.begin() + index);
    // A field must not stay behind without items: _Add and _Replace look at items.front() of a
    // fixed field to learn its size.
    if (field->items.empty())
        return RemoveName(name);
    return B_OK;
}

status_t BMessage::Rename(const char* oldName, const char* newName)
{
    if (oldName == nullptr || !ValidName(newName))
        return B_BAD_VALUE;
    Field* field = _FindField(oldName);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    // Refusing a name that is taken keeps names unique, which _FindField and RemoveName count on.
    // Renaming a field to its present name is allowed and changes nothing.
    if (std::strcmp(oldName, newName) != 0 && _FindField(newName) != nullptr)
        return B_NAME_IN_USE;
    field->name = newName;
    return B_OK;
}

bool BMessage::HasData(const char* name, type_code type, int32 index) const
{
    const std::string* item;
    return _Find(name, type, index, &item) == B_OK;
}

// ---- Printing

void BMessage::_Print(std::string& out, int depth) const
{
    // Items sit one level deeper than the closing brace: 4 spaces against 0 at depth 0, 8 against
    // 4 at depth 1. The opening line gets no indent, as a nested message starts it in the middle
    // of its item's line.
    std::string indent(size_t(depth + 1) * 4, ' ');
    Appendf(out, "BMessage(%s) {\n", CodeText(what).c_str());
    for (const Field& field : fFields) {
        for (size_t i = 0; i < field.items.size(); i++) {
            const std::string& item = field.items[i];
            out += indent;
            AppendQuoted(out, field.name);
            if (field.items.size() > 1)
                Appendf(out, "[%zu]", i);
            std::string type = CodeText(field.type);
            // Takes off the quotes that CodeText puts around a printable code, so 'abcd' shows as
            // abcd. A hex code has none and stays as it is.
            if (type.front() == '\'')
                type = type.substr(1, type.size() - 2);
            Appendf(out, " (%s) = ", type.c_str());
            // The typed cases read fixed widths and terminators without testing the size, so an
            // item must have the layout of its type before it gets into a field.
            switch (field.type) {
            case B_BOOL_TYPE:
                out += item[0] != 0 ? "true" : "false";
                break;
            // Characters are printed as numbers too: 'A' shows as 65.
            case B_CHAR_TYPE:
            case B_INT8_TYPE:
                Appendf(out, "%d", int(Read<int8>(item)));
                break;
            case B_UINT8_TYPE:
                Appendf(out, "%u", unsigned(Read<uint8>(item)));
                break;
            case B_INT16_TYPE:
                Appendf(out, "%d", int(Read<int16>(item)));
                break;
            case B_UINT16_TYPE:
                Appendf(out, "%u", unsigned(Read<uint16>(item)));
                break;
            case B_INT32_TYPE:
                Appendf(out, "%" PRId32, Read<int32>(item));
                break;
            case B_UINT32_TYPE:
                Appendf(out, "%" PRIu32, Read<uint32>(item));
                break;
            case B_INT64_TYPE:
                Appendf(out, "%" PRId64, Read<int64>(item));
                break;
            case B_UINT64_TYPE:
                Appendf(out, "%" PRIu64, Read<uint64>(item));
                break;
            case B_FLOAT_TYPE:
                Appendf(out, "%g", double(Read<float>(item)));
                break;
            case B_DOUBLE_TYPE:
                // 17 significant digits are enough to read back exactly the same double; plain %g
                // would round to six.
                Appendf(out, "%.17g", Read<double>(item));
                break;
            case B_POINTER_TYPE:
                Appendf(out, "0x%" PRIx64, Read<uint64>(item));
                break;
            case B_POINT_TYPE: {
                BPoint p = Read<BPoint>(item);
                Appendf(out, "BPoint(%g, %g)", double(p.x), double(p.y));
                break;
            }
            case B_RECT_TYPE: {
                BRect r = Read<BRect>(item);
                Appendf(out, "BRect(%g, %g, %g, %g)", double(r.left), double(r.top), double(r.right),
                    double(r.bottom));
                break;
            }
            case B_STRING_TYPE:
            case B_MIME_STRING_TYPE:
                // The stored size counts the terminating zero, which is not part of the text.
                AppendQuoted(out, std::string_view(item.data(), item.size() - 1));
                break;
            case B_REF_TYPE: {
                size_t split = item.find('\0');
                out += "entry_ref(";
                AppendQuoted(out, std::string_view(item.data(), split));
                out += ", ";
                // Skips the first zero and leaves out both in the length. For "/a\0b\0" the split
                // is at 2 and the size is 5, so the name has 5 - 2 - 2 = 1 byte.
                AppendQuoted(out, std::string_view(item.data() + split + 1, item.size() - split - 2));
                out += ")";
                break;
            }
            case B_MESSENGER_TYPE:
                // The item is two 64-bit tokens in a row, with the handler's starting at byte 8.
                Appendf(out, "BMessenger(looper %" PRId64 ", handler %" PRId64 ")", Read<int64>(item),
                    Read<int64>(item.substr(8)));
                break;
            case B_RGB_COLOR_TYPE:
                // The cast to uint8 keeps components from 128 up from printing as negative numbers
                // where char is signed.
                Appendf(out, "rgb_color(%u, %u, %u, %u)", unsigned(uint8(item[0])), unsigned(uint8(item[1])),
                    unsigned(uint8(item[2])), unsigned(uint8(item[3])));
                break;
            case B_MESSAGE_TYPE: {
                BMessage nested;
                // Unpacked into a temporary message that prints itself into the same string one
                // level deeper. Bytes that cannot be unpacked cost only this item's text, not the
                // rest of the dump.
                if (MessageCodec::Unflatten(item.data(), item.size(), 0, &nested) == B_OK) {
                    nested._Print(out, depth + 1);
                    continue; // the nested dump ends its own line
                }
                out += "(unreadable message)";
                break;
            }
            default: {
                // Caps the hex dump, so an item of 100 bytes shows its full size, the first 32
                // bytes and dots.
                constexpr size_t kShown = 32;
                Appendf(out, "%zu bytes:", item.size());
                for (size_t b = 0; b < std::min(item.size(), kShown); b++)
                    Appendf(out, " %02x", unsigned(uint8(item[b])));
                if (item.size() > kShown)
                    out += " ...";
            }
            }
            out += "\n";
        }
    }
    out += std::string(size_t(depth) * 4, ' ') + "}\n";
}

std::string BMessage::ToString() const
{
    std::string out;
    _Print(out, 0);
    return out;
}

void BMessage::PrintToStream() const
{
    // Built before the stream is locked, so other writers wait only for the output itself.
    std::string text = ToString();
    // One write under the stream's lock, then flushed, so that a reader on a pipe sees each
    // message whole and as soon as it is handled.
    flockfile(stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    funlockfile(stdout);
}

// ---- Delivery

bool BMessage::WasDelivered() const
{
    return fWasDelivered;
}

bool BMessage::IsSourceWaiting() const
{
    return fSourceWaiting && !fReplied;
}

bool BMessage::IsSourceRemote() const
{
    return fSourceRemote;
}

bool BMessage::IsReply() const
{
    return fIsReply;
}

BMessenger BMessage::ReturnAddress() const
{
    return fHasReturnAddress ? fReturnAddress : BMessenger();
}

// Sends a copy, so `reply` stays with the caller and may live on the stack, as it does in the
// overload that takes a command.
status_t BMessage::SendReply(BMessage* reply, BMessenger replyTo)
{
    if (reply == nullptr)
        return B_BAD_VALUE;
    if (!fHasReturnAddress)
        return B_BAD_PORT_ID;
    // The limit of one reply holds only for a sender that is blocked waiting. Otherwise a message
    // can be answered repeatedly.
    if (fSourceWaiting && fReplied)
        return B_DUPLICATE_REPLY;
    BMessage* copy = new BMessage(*reply);
    kit::MessageAccess::PrepareForPost(copy, replyTo, false);
    // Has to follow PrepareForPost, which clears the reply flag.
    kit::MessageAccess::MarkReply(copy);
    // Set before delivery and whatever its outcome, so after a failed delivery the destructor does
    // not try again with B_NO_REPLY.
    fReplied = true;
    return kit::MessengerAccess::Deliver(fReturnAddress, copy);
}

status_t BMessage::SendReply(BMessage* reply, BHandler* replyTo)
{
    return SendReply(reply, kit::MessengerAccess::ReturnAddressFor(replyTo));
}

status_t BMessage::SendReply(uint32 command, BHandler* replyTo)
{
    BMessage reply(command);
    return SendReply(&reply, replyTo);
}

bool BMessage::WasDropped() const
{
    return fWasDropped;
}

BPoint BMessage::DropPoint(BPoint* offset) const
{
    // A message that was not dropped reports the origin for both the point and the offset.
    if (offset != nullptr)
        *offset = fWasDropped ? fDropOffset : B_ORIGIN;
    return fWasDropped ? fDropPoint : B_ORIGIN;
}

// Clears the delivery state that copying brought along, so that a delivered message or a reply,
// when sent on, does not still look like one. What the copy says about its sender comes from the
// arguments alone.
void kit::MessageAccess::PrepareForPost(BMessage* copy, const BMessenger& returnAddress, bool sourceWaiting)
{
    copy->fWasDelivered = false;
    copy->fIsReply = false;
    copy->fReplied = false;
    copy->fSourceWaiting = sourceWaiting;
    copy->fReturnAddress = returnAddress;
    // A messenger with looper token 0 counts as no address, and SendReply then returns
    // B_BAD_PORT_ID.
    copy->fHasReturnAddress = MessengerAccess::LooperToken(returnAddress) != 0;
}

void kit::MessageAccess::SetDropInfo(BMessage* message, BPoint dropPoint, BPoint offset)
{
    // PrepareForPost leaves these three fields alone and copying carries them over, so drop data
    // set before posting reaches the receiver.
    message->fWasDropped = true;
    message->fDropPoint = dropPoint;
    message->fDropOffset = offset;
}

// ---- Flattening

ssize_t BMessage::FlattenedSize() const
{
    return ssize_t(MessageCodec::FlattenedSize(*this));
}

status_t BMessage::Flatten(char* buffer, ssize_t size) const
{
    // Nothing is written unless the whole message fits.
    if (buffer == nullptr || size < FlattenedSize())
        return B_BAD_VALUE;
    MessageCodec::Flatten(*this, buffer);
    return B_OK;
}

status_t BMessage::Unflatten(const char* data, ssize_t size)
{
    // A negative size is refused before the cast, which would turn -1 into a huge length.
    status_t status = size < 0 ? B_BAD_DATA : MessageCodec::Unflatten(data, size_t(size), 0, this);
    // Leaves an empty message with command 0 rather than a half-read one. The reply and drop state
    // is not reset here.
    if (status != B_OK) {
        what = 0;
        fFields.clear();
    }
    return status;
}

// ---- Typed access

status_t BMessage::AddBool(const char* name, bool value)
{
    // Kept as one byte, 0 or 1, whatever the size of bool.
    return _AddValue<uint8>(name, B_BOOL_TYPE, value ? 1 : 0);
}
status_t BMessage::AddString(const char* name, const char* string)
{
    // A null string is stored as an empty one. Building a std::string also selects the other
    // overload; passing the char pointer on would call this one again.
    return AddString(name, std::string(string != nullptr ? string : ""));
}
status_t BMessage::AddString(const char* name, const std::string& string)
{
    // The terminating zero is stored as well, so "abc" takes 4 bytes and an empty string takes 1.
    return _Add(name, B_STRING_TYPE, string.c_str(), string.size() + 1, false);
}
status_t BMessage::AddPointer(const char* name, const void* pointer)
{
    // Widened to 64 bits, so the stored size does not depend on the platform. Only the address is
    // kept, and the message does not own what it points to.
    return _AddValue<uint64>(name, B_POINTER_TYPE, uint64(uintptr_t(pointer)));
}
status_t BMessage::AddRef(const char* name, const entry_ref* ref)
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    std::string item = RefItem(*ref);
    return _Add(name, B_REF_TYPE, item.data(), item.size(), false);
}
status_t BMessage::AddMessage(const char* name, const BMessage* message)
{
    if (message == nullptr)
        return B_BAD_VALUE;
    // The nested message is frozen into bytes here, so later changes to it do not show up in this
    // one. As the bytes are complete before _Add runs, a message can even be added to itself.
    std::string item(size_t(message->FlattenedSize()), '\0');
    message->Flatten(item.data(), ssize_t(item.size()));
    return _Add(name, B_MESSAGE_TYPE, item.data(), item.size(), false);
}
status_t BMessage::AddMessenger(const char* name, BMessenger messenger)
{
    // Only the two tokens are stored, looper first, so the item does not keep its target alive.
    int64 tokens[2]
        = {kit::MessengerAccess::LooperToken(messenger), kit::MessengerAccess::HandlerToken(messenger)};
    return _Add(name, B_MESSENGER_TYPE, tokens, sizeof(tokens), true);
}
status_t BMessage::AddData(
    const char* name, type_code type, const void* data, ssize_t numBytes, bool fixedSize, int32 numItems)
{
    // Checked while still signed, as a negative count would become a huge size_t.
    if (numBytes < 0)
        return B_BAD_VALUE;
    status_t status = _Add(name, type, data, size_t(numBytes), fixedSize);
    Field* field = status == B_OK && numItems > 1 ? _FindField(name) : nullptr;
    // numItems is just a hint for reserving room, taken when the field gets its first item, and
    // one call still adds one item. The cap limits what a large hint can cost: 1000000 reserves
    // 1024.
    if (field != nullptr && field->items.size() == 1)
        field->items.reserve(size_t(std::min(numItems, int32(1024))));
    return status;
}

// Adding, finding and replacing items of the types held by value, one set per type.
#define GY_VALUE_TYPE(Name, T, Type)                                                                         \
    status_t BMessage::Add##Name(const char* name, T value)                                                  \
    {                                                                                                        \
        return _AddValue(name, Type, value);                                                                 \
    }                                                                                                        \
    status_t BMessage::Find##Name(const char* name, T* value) const                                          \
    {                                                                                                        \
        return _FindValue(name, Type, 0, value);                                                             \
    }                                                                                                        \
    status_t BMessage::Find##Name(const char* name, int32 index, T* value) const                             \
    {                                                                                                        \
        return _FindValue(name, Type, index, value);                                                         \
    }                                                                                                        \
    status_t BMessage::Replace##Name(const char* name, T value)                                              \
    {                                                                                                        \
        return _ReplaceValue(name, Type, 0, value);                                                          \
    }                                                                                                        \
    status_t BMessage::Replace##Name(const char* name, int32 index, T value)                                 \
    {                                                                                                        \
        return _ReplaceValue(name, Type, index, value);                                                      \
    }

// Values are copied as raw bytes, so sizeof of the C++ type has to match the item size of its type
// code. Types whose stored form differs from the value passed in, such as bool and strings, are
// written out below.
GY_VALUE_TYPE(Int8, int8, B_INT8_TYPE)
GY_VALUE_TYPE(Int16, int16, B_INT16_TYPE)
GY_VALUE_TYPE(Int32, int32, B_INT32_TYPE)
GY_VALUE_TYPE(Int64, int64, B_INT64_TYPE)
GY_VALUE_TYPE(UInt8, uint8, B_UINT8_TYPE)
GY_VALUE_TYPE(UInt16, uint16, B_UINT16_TYPE)
GY_VALUE_TYPE(UInt32, uint32, B_UINT32_TYPE)
GY_VALUE_TYPE(UInt64, uint64, B_UINT64_TYPE)
GY_VALUE_TYPE(Float, float, B_FLOAT_TYPE)
GY_VALUE_TYPE(Double, double, B_DOUBLE_TYPE)
GY_VALUE_TYPE(Point, BPoint, B_POINT_TYPE)
GY_VALUE_TYPE(Rect, BRect, B_RECT_TYPE)
#undef GY_VALUE_TYPE

status_t BMessage::FindBool(const char* name, bool* value) const
{
    return FindBool(name, 0, value);
}
status_t BMessage::FindBool(const char* name, int32 index, bool* value) const
{
    uint8 byte = 0;
    // A null `value` has to be caught here, because _FindValue sees only the address of the local
    // byte.
    status_t status = value != nullptr ? _FindValue(name, B_BOOL_TYPE, index, &byte) : B_BAD_VALUE;
    if (status == B_OK)
        *value = byte != 0;
    return status;
}
status_t BMessage::ReplaceBool(const char* name, bool value)
{
    return ReplaceBool(name, 0, value);
}
status_t BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
    return _ReplaceValue<uint8>(name, B_BOOL_TYPE, index, value ? 1 : 0);
}

status_t BMessage::FindString(const char* name, const char** string) const
{
    return FindString(name, 0, string);
}
status_t BMessage::FindString(const char* name, int32 index, const char** string) const
{
    if (string == nullptr)
        return B_BAD_VALUE;
    const std::string* item;
    status_t status = _Find(name, B_STRING_TYPE, index, &item);
    // Hands out the message's own bytes, which works because the terminator is stored. The pointer
    // is good until the item is replaced or removed.
    if (status == B_OK)
        *string = item->c_str();
    return status;
}
status_t BMessage::FindString(const char* name, std::string* string) const
{
    return FindString(name, 0, string);
}
status_t BMessage::FindString(const char* name, int32 index, std::string* string) const
{
    if (string == nullptr)
        return B_BAD_VALUE;
    const std::string* item;
    status_t status = _Find(name, B_STRING_TYPE, index, &item);
    // Gives the caller a copy of its own, taking the length from the item less the terminator.
    if (status == B_OK)
        string->assign(item->data(), item->size() - 1);
    return status;
}
status_t BMessage::ReplaceString(const char* name, const char* string)
{
    return ReplaceString(name, 0, string);
}
status_t BMessage::ReplaceString(const char* name, int32 index, const char* string)
{
    return ReplaceString(name, index, std::string(string != nullptr ? string : ""));
}
status_t BMessage::ReplaceString(const char* name, const std::string& string)
{
    return ReplaceString(name, 0, string);
}
status_t BMessage::ReplaceString(const char* name, int32 index, const std::string& string)
{
    return _Replace(name, B_STRING_TYPE, index, string.c_str(), string.size() + 1);
}

status_t BMessage::FindPointer(const char* name, void** pointer) const
{
    return FindPointer(name, 0, pointer);
}
status_t BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
    uint64 value = 0;
    // The null test belongs here, as _FindValue is given the local variable.
    status_t status = pointer != nullptr ? _FindValue(name, B_POINTER_TYPE, index, &value) : B_BAD_VALUE;
    if (status == B_OK)
        *pointer = reinterpret_cast<void*>(uintptr_t(value));
    return status;
}
status_t BMessage::ReplacePointer(const char* name, const void* pointer)
{
    return ReplacePointer(name, 0, pointer);
}
status_t BMessage::ReplacePointer(const char* name, int32 index, const void* pointer)
{
    return _ReplaceValue<uint64>(name, B_POINTER_TYPE, index, uint64(uintptr_t(pointer)));
}

status_t BMessage::FindRef(const char* name, entry_ref* ref) const
{
    return FindRef(name, 0, ref);
}
status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    const std::string* item;
    status_t status = _Find(name, B_REF_TYPE, index, &item);
    if (status == B_OK) {
        // Undoes RefItem: the directory ends at the first zero, and the name is the rest without
        // its terminator.
        size_t split = item->find('\0');
        ref->directory.assign(item->data(), split);
        ref->name.assign(item->data() + split + 1, item->size() - split - 2);
    }
    return status;
}
status_t BMessage::ReplaceRef(const char* name, const entry_ref* ref)
{
    return ReplaceRef(name, 0, ref);
}
status_t BMessage::ReplaceRef(const char* name, int32 index, const entry_ref* ref)
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    std::string item = RefItem(*ref);
    return _Replace(name, B_REF_TYPE, index, item.data(), item.size());
}

status_t BMessage::FindMessage(const char* name, BMessage* message) const
{
    return FindMessage(name, 0, message);
}
status_t BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
    if (message == nullptr)
        return B_BAD_VALUE;
    const std::string* item;
    status_t status = _Find(name, B_MESSAGE_TYPE, index, &item);
    // Unlike the other Find calls, a failure at this point changes the output: Unflatten leaves
    // `message` empty. If the item was not found, it is untouched.
    if (status == B_OK)
        status = message->Unflatten(item->data(), ssize_t(item->size()));
    return status;
}
status_t BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
    return ReplaceMessage(name, 0, message);
}
status_t BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message)
{
    if (message == nullptr)
        return B_BAD_VALUE;
    std::string item(size_t(message->FlattenedSize()), '\0');
    message->Flatten(item.data(), ssize_t(item.size()));
    return _Replace(name, B_MESSAGE_TYPE, index, item.data(), item.size());
}

status_t BMessage::FindMessenger(const char* name, BMessenger* messenger) const
{
    return FindMessenger(name, 0, messenger);
}
status_t BMessage::FindMessenger(const char* name, int32 index, BMessenger* messenger) const
{
    if (messenger == nullptr)
        return B_BAD_VALUE;
    const std::string* item;
    status_t status = _Find(name, B_MESSENGER_TYPE, index, &item);
    // Rebuilt from the tokens alone, without looking here whether the target still exists. The
    // substr puts the second token at the front, where Read expects it.
    if (status == B_OK)
        *messenger = kit::MessengerAccess::Make(Read<int64>(*item), Read<int64>(item->substr(8)));
    return status;
}
status_t BMessage::ReplaceMessenger(const char* name, BMessenger messenger)
{
    return ReplaceMessenger(name, 0, messenger);
}
status_t BMessage::ReplaceMessenger(const char* name, int32 index, BMessenger messenger)
{
    int64 tokens[2]
        = {kit::MessengerAccess::LooperToken(messenger), kit::MessengerAccess::HandlerToken(messenger)};
    return _Replace(name, B_MESSENGER_TYPE, index, tokens, sizeof(tokens));
}

status_t BMessage::FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const
{
    return FindData(name, type, 0, data, numBytes);
}
status_t BMessage::FindData(
    const char* name, type_code type, int32 index, const void** data, ssize_t* numBytes) const
{
    if (data == nullptr)
        return B_BAD_VALUE;
    const std::string* item;
    status_t status = _Find(name, type, index, &item);
    // The pointer leads into the message and the count is the stored size, terminators included:
    // the string "abc" reports 4 bytes.
    if (status == B_OK) {
        *data = item->data();
        if (numBytes != nullptr)
            *numBytes = ssize_t(item->size());
    }
    return status;
}
status_t BMessage::ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes)
{
    return ReplaceData(name, type, 0, data, numBytes);
}
status_t BMessage::ReplaceData(
    const char* name, type_code type, int32 index, const void* data, ssize_t numBytes)
{
    // Refused before the cast to size_t, as in AddData.
    if (numBytes < 0)
        return B_BAD_VALUE;
    return _Replace(name, type, index, data, size_t(numBytes));
}
