// BMessage: a command code plus named, typed fields; what loopers queue and handlers receive.
#pragma once

#include <EntryRef.h>
#include <Messenger.h>
#include <OS.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

#include <string>
#include <vector>

class BHandler;

namespace kit {
class MessageAccess;
class MessageCodec;
}

// A message is its code `what` and a list of fields. A field has a name (unique within the
// message, at most 255 bytes), a type code (TypeConstants.h) and one or more items of that
// type, in the order they were added. Fields of fixed-size types (all numbers, bool, BPoint,
// BRect, pointers, messengers, and raw data added with fixedSize true) require every item to
// have the size of the first; strings, refs, messages and other data may vary.
//
// Results: B_OK; B_NAME_NOT_FOUND when no field has the name; B_BAD_TYPE when the field exists
// with another type (adding to it included); B_BAD_INDEX when the field has no item at that
// index; B_BAD_VALUE for a nullptr or empty name, a nullptr output pointer or an item of the wrong
// size. Pointers returned by FindString and FindData point into the message and stay valid
// until the message is changed or destroyed.
//
// Copying a message copies its code, fields and delivery information (return address, drop
// data), but not a waiting sender's claim to a reply: only the delivered message itself sends
// B_NO_REPLY if its handler never answers.
//
// Flattened format (all integers little-endian):
//   header   4 bytes  magic 'G' 'Y' 'M' '1'
//            uint32   what
//            uint32   size of the whole flattened message in bytes, header included
//            uint32   number of fields
//   field    uint32   type code
//            uint8    flags: bit 0 set when the field is fixed-size; the other bits are 0
//            uint8    name length n (1..255), then n bytes of name (no terminating zero;
//                     no zero byte inside)
//            uint32   item count c (>= 1)
//            fixed:   uint32 item size s (>= 1), then c * s bytes of items
//            variable: c times (uint32 item size, then that many bytes)
// Item bytes: bool 1 byte (0 or 1); integers, float (IEEE single) and double as little-endian;
// pointers as 8-byte unsigned integers; BPoint x, y and BRect left, top, right, bottom as
// floats; strings with their terminating zero (no other zero byte); entry_ref the directory
// then the name, each with its terminating zero; a BMessage its own flattened form (nested at
// most 64 deep); a BMessenger 16 bytes (the looper token, then the handler token, int64 each:
// only meaningful within the process that flattened it); other types their raw bytes. Unflatten
// checks all of it (sizes, counts, duplicate names, item sizes of known types) and rejects
// anything malformed with B_BAD_DATA, leaving the message empty. Delivery information is not
// flattened.
class BMessage
{
public:
    uint32 what;

    BMessage();
    explicit BMessage(uint32 what);
    BMessage(const BMessage& other);
    BMessage& operator=(const BMessage& other);
    virtual ~BMessage();

    // ---- Fields
    // The index-th field (in order of creation) among those of `type` (B_ANY_TYPE for all):
    // its name, type and item count. B_BAD_INDEX past the end, B_BAD_TYPE when no field has
    // the type.
    status_t GetInfo(type_code type, int32 index, const char** nameFound, type_code* typeFound,
        int32* countFound = nullptr) const;
    // A field's type and item count (either output may be nullptr).
    status_t GetInfo(const char* name, type_code* typeFound, int32* countFound = nullptr) const;
    status_t GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const;
    // Number of fields of `type` (B_ANY_TYPE: all).
    int32 CountNames(type_code type) const;
    bool IsEmpty() const;
    // Removes every field; `what` and delivery information stay.
    status_t MakeEmpty();
    status_t RemoveName(const char* name);
    // Removes one item; the field goes when its last item does.
    status_t RemoveData(const char* name, int32 index = 0);
    status_t Rename(const char* oldName, const char* newName);
    bool HasData(const char* name, type_code type = B_ANY_TYPE, int32 index = 0) const;

    // Writes a readable dump to standard output and flushes it: first line
    // "BMessage('draw') {" (the code as characters when they are printable, leading zero bytes
    // left out as in 'red'; otherwise "BMessage(0x0000002a) {"), then one line per item,
    // indented: `"name" (TYPE) = value` with `[i]` after the name when the field has several
    // items; nested messages are dumped indented; pointers print as hex; the last line is "}".
    // A dump is written in one piece, so dumps of different threads never mix.
    void PrintToStream() const;
    // The same text, for tests and logs.
    std::string ToString() const;

    // ---- Delivery
    // True for a message that a looper has taken from its queue.
    bool WasDelivered() const;
    // True when the sender waits for a reply (synchronous BMessenger::SendMessage) and none
    // has been sent yet.
    bool IsSourceWaiting() const;
    // True for a message that came from another process (drops from other programs).
    bool IsSourceRemote() const;
    // True for a message sent with SendReply.
    bool IsReply() const;
    // Where replies go: the reply-to handler given when it was sent, else the application.
    // An invalid messenger when there is nowhere to reply.
    BMessenger ReturnAddress() const;
    // Sends a copy of `reply` to the return address, marked as a reply, with `replyTo` as its
    // own return address. B_BAD_PORT_ID when there is no return address or it is gone;
    // B_DUPLICATE_REPLY when a synchronous sender has had its reply already.
    status_t SendReply(BMessage* reply, BHandler* replyTo = nullptr);
    status_t SendReply(BMessage* reply, BMessenger replyTo);
    status_t SendReply(uint32 command, BHandler* replyTo = nullptr);

    // True for a message delivered by a drop (drag and drop).
    bool WasDropped() const;
    // Where it was dropped, in screen coordinates, and (if `offset` is not nullptr) the offset of
    // the pointer inside the dragged image. B_ORIGIN for messages that were not dropped.
    BPoint DropPoint(BPoint* offset = nullptr) const;

    // ---- Flattening (format above)
    ssize_t FlattenedSize() const;
    // B_BAD_VALUE when `buffer` is nullptr or `size` is less than FlattenedSize().
    status_t Flatten(char* buffer, ssize_t size) const;
    // Replaces code and fields with those of the flattened message at `data`, which holds
    // `size` bytes (outside input: checked entirely; bytes after the message's own size are
    // ignored). B_BAD_DATA, with `what` 0 and no fields, when anything is malformed.
    status_t Unflatten(const char* data, ssize_t size);

    // ---- Adding (a new field is created on first use)
    status_t AddBool(const char* name, bool value);
    status_t AddInt8(const char* name, int8 value);
    status_t AddInt16(const char* name, int16 value);
    status_t AddInt32(const char* name, int32 value);
    status_t AddInt64(const char* name, int64 value);
    status_t AddUInt8(const char* name, uint8 value);
    status_t AddUInt16(const char* name, uint16 value);
    status_t AddUInt32(const char* name, uint32 value);
    status_t AddUInt64(const char* name, uint64 value);
    status_t AddFloat(const char* name, float value);
    status_t AddDouble(const char* name, double value);
    // nullptr adds an empty string.
    status_t AddString(const char* name, const char* string);
    status_t AddString(const char* name, const std::string& string);
    status_t AddPointer(const char* name, const void* pointer);
    status_t AddPoint(const char* name, BPoint point);
    status_t AddRect(const char* name, BRect rect);
    status_t AddRef(const char* name, const entry_ref* ref);
    // B_BAD_VALUE when the result would nest messages more than 64 deep.
    status_t AddMessage(const char* name, const BMessage* message);
    status_t AddMessenger(const char* name, BMessenger messenger);
    // An item of any type. `fixedSize` applies when the call creates the field; `numItems` is
    // a hint of how many items will follow.
    status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
        bool fixedSize = true, int32 numItems = 1);

    // ---- Finding (the first item, or the index-th)
    status_t FindBool(const char* name, bool* value) const;
    status_t FindBool(const char* name, int32 index, bool* value) const;
    status_t FindInt8(const char* name, int8* value) const;
    status_t FindInt8(const char* name, int32 index, int8* value) const;
    status_t FindInt16(const char* name, int16* value) const;
    status_t FindInt16(const char* name, int32 index, int16* value) const;
    status_t FindInt32(const char* name, int32* value) const;
    status_t FindInt32(const char* name, int32 index, int32* value) const;
    status_t FindInt64(const char* name, int64* value) const;
    status_t FindInt64(const char* name, int32 index, int64* value) const;
    status_t FindUInt8(const char* name, uint8* value) const;
    status_t FindUInt8(const char* name, int32 index, uint8* value) const;
    status_t FindUInt16(const char* name, uint16* value) const;
    status_t FindUInt16(const char* name, int32 index, uint16* value) const;
    status_t FindUInt32(const char* name, uint32* value) const;
    status_t FindUInt32(const char* name, int32 index, uint32* value) const;
    status_t FindUInt64(const char* name, uint64* value) const;
    status_t FindUInt64(const char* name, int32 index, uint64* value) const;
    status_t FindFloat(const char* name, float* value) const;
    status_t FindFloat(const char* name, int32 index, float* value) const;
    status_t FindDouble(const char* name, double* value) const;
    status_t FindDouble(const char* name, int32 index, double* value) const;
    status_t FindString(const char* name, const char** string) const;
    status_t FindString(const char* name, int32 index, const char** string) const;
    status_t FindString(const char* name, std::string* string) const;
    status_t FindString(const char* name, int32 index, std::string* string) const;
    status_t FindPointer(const char* name, void** pointer) const;
    status_t FindPointer(const char* name, int32 index, void** pointer) const;
    status_t FindPoint(const char* name, BPoint* point) const;
    status_t FindPoint(const char* name, int32 index, BPoint* point) const;
    status_t FindRect(const char* name, BRect* rect) const;
    status_t FindRect(const char* name, int32 index, BRect* rect) const;
    status_t FindRef(const char* name, entry_ref* ref) const;
    status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
    status_t FindMessage(const char* name, BMessage* message) const;
    status_t FindMessage(const char* name, int32 index, BMessage* message) const;
    status_t FindMessenger(const char* name, BMessenger* messenger) const;
    status_t FindMessenger(const char* name, int32 index, BMessenger* messenger) const;
    // `type` B_ANY_TYPE matches a field of any type.
    status_t FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const;
    status_t FindData(
        const char* name, type_code type, int32 index, const void** data, ssize_t* numBytes) const;

    // ---- Replacing an existing item (the first, or the index-th)
    status_t ReplaceBool(const char* name, bool value);
    status_t ReplaceBool(const char* name, int32 index, bool value);
    status_t ReplaceInt8(const char* name, int8 value);
    status_t ReplaceInt8(const char* name, int32 index, int8 value);
    status_t ReplaceInt16(const char* name, int16 value);
    status_t ReplaceInt16(const char* name, int32 index, int16 value);
    status_t ReplaceInt32(const char* name, int32 value);
    status_t ReplaceInt32(const char* name, int32 index, int32 value);
    status_t ReplaceInt64(const char* name, int64 value);
    status_t ReplaceInt64(const char* name, int32 index, int64 value);
    status_t ReplaceUInt8(const char* name, uint8 value);
    status_t ReplaceUInt8(const char* name, int32 index, uint8 value);
    status_t ReplaceUInt16(const char* name, uint16 value);
    status_t ReplaceUInt16(const char* name, int32 index, uint16 value);
    status_t ReplaceUInt32(const char* name, uint32 value);
    status_t ReplaceUInt32(const char* name, int32 index, uint32 value);
    status_t ReplaceUInt64(const char* name, uint64 value);
    status_t ReplaceUInt64(const char* name, int32 index, uint64 value);
    status_t ReplaceFloat(const char* name, float value);
    status_t ReplaceFloat(const char* name, int32 index, float value);
    status_t ReplaceDouble(const char* name, double value);
    status_t ReplaceDouble(const char* name, int32 index, double value);
    status_t ReplaceString(const char* name, const char* string);
    status_t ReplaceString(const char* name, int32 index, const char* string);
    status_t ReplaceString(const char* name, const std::string& string);
    status_t ReplaceString(const char* name, int32 index, const std::string& string);
    status_t ReplacePointer(const char* name, const void* pointer);
    status_t ReplacePointer(const char* name, int32 index, const void* pointer);
    status_t ReplacePoint(const char* name, BPoint point);
    status_t ReplacePoint(const char* name, int32 index, BPoint point);
    status_t ReplaceRect(const char* name, BRect rect);
    status_t ReplaceRect(const char* name, int32 index, BRect rect);
    status_t ReplaceRef(const char* name, const entry_ref* ref);
    status_t ReplaceRef(const char* name, int32 index, const entry_ref* ref);
    status_t ReplaceMessage(const char* name, const BMessage* message);
    status_t ReplaceMessage(const char* name, int32 index, const BMessage* message);
    status_t ReplaceMessenger(const char* name, BMessenger messenger);
    status_t ReplaceMessenger(const char* name, int32 index, BMessenger messenger);
    status_t ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes);
    status_t ReplaceData(const char* name, type_code type, int32 index, const void* data, ssize_t numBytes);

    // ---- Presence of an item (the first, or the index-th) of the given type
    bool HasBool(const char* name, int32 index = 0) const { return HasData(name, B_BOOL_TYPE, index); }
    bool HasInt32(const char* name, int32 index = 0) const { return HasData(name, B_INT32_TYPE, index); }
    bool HasInt64(const char* name, int32 index = 0) const { return HasData(name, B_INT64_TYPE, index); }
    bool HasFloat(const char* name, int32 index = 0) const { return HasData(name, B_FLOAT_TYPE, index); }
    bool HasString(const char* name, int32 index = 0) const { return HasData(name, B_STRING_TYPE, index); }
    bool HasPointer(const char* name, int32 index = 0) const { return HasData(name, B_POINTER_TYPE, index); }
    bool HasPoint(const char* name, int32 index = 0) const { return HasData(name, B_POINT_TYPE, index); }
    bool HasRect(const char* name, int32 index = 0) const { return HasData(name, B_RECT_TYPE, index); }
    bool HasRef(const char* name, int32 index = 0) const { return HasData(name, B_REF_TYPE, index); }
    bool HasMessage(const char* name, int32 index = 0) const { return HasData(name, B_MESSAGE_TYPE, index); }
    bool HasMessenger(const char* name, int32 index = 0) const
    {
        return HasData(name, B_MESSENGER_TYPE, index);
    }

private:
    friend class kit::MessageAccess;
    friend class kit::MessageCodec;

    struct Field
    {
        std::string name;
        type_code type;
        bool fixedSize;
        std::vector<std::string> items; // the flattened bytes of each item
    };

    Field* _FindField(const char* name);
    const Field* _FindField(const char* name) const;
    status_t _Add(const char* name, type_code type, const void* data, size_t size, bool fixedSize);
    status_t _Find(const char* name, type_code type, int32 index, const std::string** item) const;
    status_t _Replace(const char* name, type_code type, int32 index, const void* data, size_t size);
    template<typename T> status_t _AddValue(const char* name, type_code type, T value);
    template<typename T> status_t _FindValue(const char* name, type_code type, int32 index, T* value) const;
    template<typename T> status_t _ReplaceValue(const char* name, type_code type, int32 index, T value);
    void _Print(std::string& out, int depth) const;

    std::vector<Field> fFields;

    // Delivery information, kept out of the flattened form.
    BMessenger fReturnAddress;
    bool fHasReturnAddress = false;
    bool fIsReply = false;
    bool fWasDelivered = false;
    bool fSourceWaiting = false; // only the delivered original, never a copy
    bool fReplied = false;
    bool fSourceRemote = false;
    bool fWasDropped = false;
    BPoint fDropPoint;
    BPoint fDropOffset;
};
