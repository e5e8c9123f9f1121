// Constants of the interface kit: the look's colours, resizing modes, view and window
// flags, window types, looks and feels, and small layout enums.
#pragma once

#include <GraphicsDefs.h>
#include <SupportDefs.h>

// The colours of the calm grey look. ui_color() answers them; they do not change
// while the program runs.
enum color_which {
    B_PANEL_BACKGROUND_COLOR = 1,
    B_MENU_BACKGROUND_COLOR = 2,
    B_WINDOW_TAB_COLOR = 3,
    B_KEYBOARD_NAVIGATION_COLOR = 4,
    B_DESKTOP_COLOR = 5,
    B_MENU_SELECTED_BACKGROUND_COLOR = 6,
    B_MENU_ITEM_TEXT_COLOR = 7,
    B_MENU_SELECTED_ITEM_TEXT_COLOR = 8,
    B_MENU_SELECTED_BORDER_COLOR = 9,
    B_PANEL_TEXT_COLOR = 10,
    B_DOCUMENT_BACKGROUND_COLOR = 11,
    B_DOCUMENT_TEXT_COLOR = 12,
    B_CONTROL_BACKGROUND_COLOR = 13,
    B_CONTROL_TEXT_COLOR = 14,
    B_CONTROL_BORDER_COLOR = 15,
    B_CONTROL_HIGHLIGHT_COLOR = 16,
    B_NAVIGATION_PULSE_COLOR = 17,
    B_SHINE_COLOR = 18,
    B_SHADOW_COLOR = 19,
    B_TOOL_TIP_BACKGROUND_COLOR = 20,
    B_TOOL_TIP_TEXT_COLOR = 21,
    B_WINDOW_TEXT_COLOR = 22,
    B_SUCCESS_COLOR = 100,
    B_FAILURE_COLOR = 101,
};
const color_which B_NAVIGATION_BASE_COLOR = B_KEYBOARD_NAVIGATION_COLOR;

// Panel 216,216,216; menus 232; controls white with dark grey borders; text black;
// the keyboard focus mark blue. Unknown values answer black.
rgb_color ui_color(color_which which);

// Tints. A tint below 1 lightens towards white (0 is white), above 1 darkens towards
// black (2 is black); each channel is changed on its own, alpha is kept.
const float B_LIGHTEN_MAX_TINT = 0.0f;
const float B_LIGHTEN_2_TINT = 0.385f;
const float B_LIGHTEN_1_TINT = 0.590f;
const float B_NO_TINT = 1.0f;
const float B_DARKEN_1_TINT = 1.147f;
const float B_DARKEN_2_TINT = 1.295f;
const float B_DARKEN_3_TINT = 1.407f;
const float B_DARKEN_4_TINT = 1.555f;
const float B_DARKEN_MAX_TINT = 2.0f;
const float B_DISABLED_LABEL_TINT = B_DARKEN_3_TINT;
const float B_HIGHLIGHT_BACKGROUND_TINT = B_DARKEN_2_TINT;
const float B_DISABLED_MARK_TINT = B_LIGHTEN_2_TINT;

rgb_color tint_color(rgb_color color, float tint);

// Resizing modes say how each edge of a view follows its parent when the parent
// is resized. Four bits per edge: top edge in bits 12-15, left edge 8-11, bottom
// edge 4-7, right edge 0-3; each holds which side of the parent the edge keeps its
// distance to (1 top, 2 left, 3 bottom, 4 right, 5 the centre).
#define _rule(top, left, bottom, right)                                                                      \
    (((uint32)(top) << 12) | ((uint32)(left) << 8) | ((uint32)(bottom) << 4) | (uint32)(right))
enum {
    _VIEW_TOP_ = 1,
    _VIEW_LEFT_ = 2,
    _VIEW_BOTTOM_ = 3,
    _VIEW_RIGHT_ = 4,
    _VIEW_CENTER_ = 5,
};

const uint32 B_FOLLOW_NONE = 0; // behaves as B_FOLLOW_LEFT | B_FOLLOW_TOP
const uint32 B_FOLLOW_ALL_SIDES = _rule(_VIEW_TOP_, _VIEW_LEFT_, _VIEW_BOTTOM_, _VIEW_RIGHT_);
const uint32 B_FOLLOW_ALL = B_FOLLOW_ALL_SIDES;
const uint32 B_FOLLOW_LEFT = _rule(0, _VIEW_LEFT_, 0, _VIEW_LEFT_);
const uint32 B_FOLLOW_RIGHT = _rule(0, _VIEW_RIGHT_, 0, _VIEW_RIGHT_);
const uint32 B_FOLLOW_LEFT_RIGHT = _rule(0, _VIEW_LEFT_, 0, _VIEW_RIGHT_);
const uint32 B_FOLLOW_H_CENTER = _rule(0, _VIEW_CENTER_, 0, _VIEW_CENTER_);
const uint32 B_FOLLOW_TOP = _rule(_VIEW_TOP_, 0, _VIEW_TOP_, 0);
const uint32 B_FOLLOW_BOTTOM = _rule(_VIEW_BOTTOM_, 0, _VIEW_BOTTOM_, 0);
const uint32 B_FOLLOW_TOP_BOTTOM = _rule(_VIEW_TOP_, 0, _VIEW_BOTTOM_, 0);
const uint32 B_FOLLOW_V_CENTER = _rule(_VIEW_CENTER_, 0, _VIEW_CENTER_, 0);

static_assert((B_FOLLOW_LEFT | B_FOLLOW_TOP) == 0x1212);
static_assert((B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP) == 0x1214);

// View flags.
const uint32 B_FULL_UPDATE_ON_RESIZE = 0x80000000;
const uint32 B_WILL_DRAW = 0x20000000;
const uint32 B_PULSE_NEEDED = 0x10000000;
const uint32 B_NAVIGABLE_JUMP = 0x08000000;
const uint32 B_FRAME_EVENTS = 0x04000000;
const uint32 B_NAVIGABLE = 0x02000000;
const uint32 B_SUBPIXEL_PRECISE = 0x01000000;
const uint32 B_DRAW_ON_CHILDREN = 0x00400000;
const uint32 B_INPUT_METHOD_AWARE = 0x00800000;

// Window types, looks and feels.
enum window_type {
    B_UNTYPED_WINDOW = 0,
    B_TITLED_WINDOW = 1,
    B_MODAL_WINDOW = 3,
    B_DOCUMENT_WINDOW = 11,
    B_BORDERED_WINDOW = 20,
    B_FLOATING_WINDOW = 21,
};

enum window_look {
    B_BORDERED_WINDOW_LOOK = 20,
    B_NO_BORDER_WINDOW_LOOK = 19,
    B_TITLED_WINDOW_LOOK = 1,
    B_DOCUMENT_WINDOW_LOOK = 11,
    B_MODAL_WINDOW_LOOK = 3,
    B_FLOATING_WINDOW_LOOK = 7,
    // Kit extension: a pop-up menu window. It shows without decorations above every
    // other window and takes the pointer and the keyboard while it is shown; a click
    // outside it still comes to it, so that the menu can close itself.
    B_KIT_MENU_WINDOW_LOOK = 100,
};

enum window_feel {
    B_NORMAL_WINDOW_FEEL = 0,
    B_MODAL_APP_WINDOW_FEEL = 1,
    B_MODAL_SUBSET_WINDOW_FEEL = 2,
    B_MODAL_ALL_WINDOW_FEEL = 3,
    B_FLOATING_APP_WINDOW_FEEL = 4,
    B_FLOATING_SUBSET_WINDOW_FEEL = 5,
    B_FLOATING_ALL_WINDOW_FEEL = 6,
};

// Window flags.
const uint32 B_NOT_MOVABLE = 0x00000001;
const uint32 B_NOT_RESIZABLE = 0x00000002;
const uint32 B_NOT_H_RESIZABLE = 0x00000004;
const uint32 B_NOT_V_RESIZABLE = 0x00000008;
const uint32 B_WILL_ACCEPT_FIRST_CLICK = 0x00000010;
const uint32 B_NOT_CLOSABLE = 0x00000020;
const uint32 B_NOT_ZOOMABLE = 0x00000040;
const uint32 B_AVOID_FRONT = 0x00000080;
const uint32 B_NO_WORKSPACE_ACTIVATION = 0x00000100;
const uint32 B_OUTLINE_RESIZE = 0x00001000;
const uint32 B_AVOID_FOCUS = 0x00002000;
const uint32 B_NOT_MINIMIZABLE = 0x00004000;
const uint32 B_NOT_ANCHORED_ON_ACTIVATE = 0x00020000;
const uint32 B_ASYNCHRONOUS_CONTROLS = 0x00080000;
const uint32 B_QUIT_ON_WINDOW_CLOSE = 0x00100000;

// Workspaces: one bit per workspace. There is one desktop here, so these only
// travel with the window.
const uint32 B_CURRENT_WORKSPACE = 0;
const uint32 B_ALL_WORKSPACES = 0xFFFFFFFF;

enum orientation {
    B_HORIZONTAL,
    B_VERTICAL,
};

enum alignment {
    B_ALIGN_LEFT,
    B_ALIGN_RIGHT,
    B_ALIGN_CENTER,
};

enum vertical_alignment {
    B_ALIGN_TOP = 0x10,
    B_ALIGN_MIDDLE = 0x20,
    B_ALIGN_BOTTOM = 0x30,
};

enum border_style {
    B_PLAIN_BORDER,
    B_FANCY_BORDER,
    B_NO_BORDER,
};

// The modifier keys held during the latest input event any window received
// (B_SHIFT_KEY, B_COMMAND_KEY, ... from AppDefs.h); 0 before any input.
uint32 modifiers();
