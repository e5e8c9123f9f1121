// BBox: a labelled frame that groups the views inside it.
#pragma once

#include <View.h>

#include <string>

// B_FANCY_BORDER draws an etched frame (a shadow line with a lit line inside it),
// B_PLAIN_BORDER a single shadow line, B_NO_BORDER nothing. The label, in the bold font,
// sits on the top edge, 10 pixels in from the left, and the top edge runs through the
// middle of the label's line.
class BBox : public BView
{
public:
    BBox(BRect frame, const char* name = nullptr, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
        uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, border_style border = B_FANCY_BORDER);
    virtual ~BBox();

    virtual void AttachedToWindow() override;
    virtual void Draw(BRect updateRect) override;
    virtual void FrameResized(float width, float height) override;
    virtual void GetPreferredSize(float* width, float* height) override;

    virtual void SetBorder(border_style border);
    border_style Border() const { return fBorder; }
    void SetLabel(const char* label); // nullptr removes the label
    const char* Label() const;

    // The area inside the border and below the label, in the box's coordinates.
    BRect InnerFrame() const;

private:
    float _TopEdge() const;

    border_style fBorder;
    std::string fLabel;
    bool fHasLabel = false;
};
