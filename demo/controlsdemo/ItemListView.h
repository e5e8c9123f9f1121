// ItemListView: a list of numbered lines taller than its frame, scrolled by a scroll bar.
#pragma once

#include <View.h>

class ItemListView : public BView
{
public:
    static constexpr int32 kLineCount = 40;
    static constexpr float kLineHeight = 16;

    explicit ItemListView(BRect frame);

    virtual void Draw(BRect updateRect) override;

    // The whole height of the list, in pixels.
    static float ContentHeight() { return kLineCount * kLineHeight; }
};
