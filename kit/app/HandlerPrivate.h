// Kit-internal access to a handler's token.
#ifndef GYRELLE_HANDLER_PRIVATE_H
#define GYRELLE_HANDLER_PRIVATE_H

#include <Handler.h>

namespace kit {

class HandlerAccess {
public:
    static int64 Token(const BHandler* handler) { return handler->fToken; }
};

}  // namespace kit

#endif
