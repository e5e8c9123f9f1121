// Message codes of the kit, and the keyboard and mouse constants shared by the display server
// and the views (the server cannot depend on the interface kit, so they live here).
#pragma once

#include <SupportDefs.h>

// ---------------------------------------------------------------------------------------------
// Message codes
// ---------------------------------------------------------------------------------------------
enum : uint32 {
    // Application and loopers
    B_QUIT_REQUESTED = '_QRQ', // asks a looper (window, application) to quit; see BLooper
    B_READY_TO_RUN = '_RTR', // the application's loop starts (ReadyToRun)
    B_ABOUT_REQUESTED = '_ABR', // the application's AboutRequested
    B_ARGV_RECEIVED = '_ARG', // "argv" strings, "argc" int32
    B_REFS_RECEIVED = '_RRC', // "refs" entry_ref, one item per file
    B_PULSE = '_PUL', // periodic, at the pulse rate of the application or window
    B_MESSAGE_NOT_UNDERSTOOD = '_MNU',
    B_NO_REPLY = '_NRP', // the reply a synchronous sender gets when none was sent
    B_CANCEL = '_CNC', // a panel was closed without a choice

    // Drag and drop
    B_SIMPLE_DATA = 'DATA', // a drop; "refs" entry_ref when files are dropped
    B_MIME_DATA = 'MIME',
    B_COPY_TARGET = 'DDCP', // the drop target asks for a copy: "directory" entry_ref, "name" string
    B_MOVE_TARGET = 'DDMV',
    B_LINK_TARGET = 'DDLN',
    B_TRASH_TARGET = 'DDRM',

    // Input, posted by the display server to a window and routed by the window.
    // B_MOUSE_DOWN, B_MOUSE_UP, B_MOUSE_MOVED:
    //   "when" int64 (system_time of the event), "where" BPoint (window coordinates as the
    //   server posts it; views receive their own coordinates through their hooks),
    //   "screen_where" BPoint, "buttons" int32 (B_PRIMARY_MOUSE_BUTTON ...), "modifiers" int32,
    //   "clicks" int32 (B_MOUSE_DOWN only: 1 for a single click, 2 for a double click, ...).
    //   B_MOUSE_MOVED also carries "be:transit" int32 once routed to a view.
    B_MOUSE_DOWN = '_MDN',
    B_MOUSE_UP = '_MUP',
    B_MOUSE_MOVED = '_MMV',
    // B_MOUSE_WHEEL_CHANGED: "when", "be:wheel_delta_x" float, "be:wheel_delta_y" float
    // (positive y scrolls down).
    B_MOUSE_WHEEL_CHANGED = '_MWC',
    // B_KEY_DOWN, B_KEY_UP:
    //   "when" int64, "bytes" string (the UTF-8 text of the key; one of the key bytes below
    //   for keys without text), "key" int32 (the raw key code), "raw_char" int32 (the byte the
    //   key gives without modifiers), "modifiers" int32, "be:key_repeat" int32 (optional: how
    //   many times an auto-repeated key has repeated).
    B_KEY_DOWN = '_KYD',
    B_KEY_UP = '_KYU',
    // B_MODIFIERS_CHANGED: "when", "modifiers" int32, "be:old_modifiers" int32.
    B_MODIFIERS_CHANGED = '_MCH',

    // Windows, posted by the display server
    B_WINDOW_ACTIVATED = '_ACT', // "active" bool
    B_WINDOW_MOVED = '_WMV', // "where" BPoint (the new left-top of the content, screen coordinates)
    B_WINDOW_RESIZED = '_WRS', // "width" float, "height" float (the new Bounds() width and height)

    // Editing commands
    B_CUT = 'CCUT',
    B_COPY = 'COPY',
    B_PASTE = 'PSTE',
    B_SELECT_ALL = 'SALL',
    B_UNDO = 'UNDO',
    B_REDO = 'REDO',
};

// ---------------------------------------------------------------------------------------------
// Modifier keys ("modifiers" fields and BWindow shortcuts)
// ---------------------------------------------------------------------------------------------
enum : uint32 {
    B_SHIFT_KEY = 0x00000001,
    B_COMMAND_KEY = 0x00000002,
    B_CONTROL_KEY = 0x00000004,
    B_CAPS_LOCK = 0x00000008,
    B_SCROLL_LOCK = 0x00000010,
    B_NUM_LOCK = 0x00000020,
    B_OPTION_KEY = 0x00000040,
    B_MENU_KEY = 0x00000080,
    B_LEFT_SHIFT_KEY = 0x00000100,
    B_RIGHT_SHIFT_KEY = 0x00000200,
    B_LEFT_COMMAND_KEY = 0x00000400,
    B_RIGHT_COMMAND_KEY = 0x00000800,
    B_LEFT_CONTROL_KEY = 0x00001000,
    B_RIGHT_CONTROL_KEY = 0x00002000,
    B_LEFT_OPTION_KEY = 0x00004000,
    B_RIGHT_OPTION_KEY = 0x00008000,
};

// ---------------------------------------------------------------------------------------------
// Key bytes: the first byte of "bytes" for keys that produce no text
// ---------------------------------------------------------------------------------------------
enum : uint8 {
    B_HOME = 0x01,
    B_END = 0x04,
    B_INSERT = 0x05,
    B_BACKSPACE = 0x08,
    B_TAB = 0x09,
    B_ENTER = 0x0a,
    B_RETURN = 0x0a,
    B_PAGE_UP = 0x0b,
    B_PAGE_DOWN = 0x0c,
    B_FUNCTION_KEY = 0x10, // F1..F12, Print, Scroll Lock, Pause: the key code tells which
    B_ESCAPE = 0x1b,
    B_LEFT_ARROW = 0x1c,
    B_RIGHT_ARROW = 0x1d,
    B_UP_ARROW = 0x1e,
    B_DOWN_ARROW = 0x1f,
    B_SPACE = 0x20,
    B_DELETE = 0x7f,
};

// Key codes ("key") of the keys that send B_FUNCTION_KEY.
enum : int32 {
    B_F1_KEY = 0x02,
    B_F2_KEY = 0x03,
    B_F3_KEY = 0x04,
    B_F4_KEY = 0x05,
    B_F5_KEY = 0x06,
    B_F6_KEY = 0x07,
    B_F7_KEY = 0x08,
    B_F8_KEY = 0x09,
    B_F9_KEY = 0x0a,
    B_F10_KEY = 0x0b,
    B_F11_KEY = 0x0c,
    B_F12_KEY = 0x0d,
    B_PRINT_KEY = 0x0e,
    B_SCROLL_KEY = 0x0f,
    B_PAUSE_KEY = 0x10,
};

// ---------------------------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------------------------
enum : uint32 {
    B_PRIMARY_MOUSE_BUTTON = 0x01,
    B_SECONDARY_MOUSE_BUTTON = 0x02,
    B_TERTIARY_MOUSE_BUTTON = 0x04,
};

// The `transit` of BView::MouseMoved: where the pointer is relative to the view.
enum : uint32 {
    B_ENTERED_VIEW = 0,
    B_INSIDE_VIEW = 1,
    B_EXITED_VIEW = 2,
    B_OUTSIDE_VIEW = 3,
};
