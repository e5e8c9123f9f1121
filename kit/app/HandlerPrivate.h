// Kit-internal access to a handler's token.
#pragma once

#include <Handler.h>

namespace kit {

class HandlerAccess
{
public:
    static int64 Token(const BHandler* handler) { return handler->fToken; }
};

} // namespace kit
