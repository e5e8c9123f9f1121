// BStringView: a line of text that the user cannot edit.
#pragma once

#include <View.h>

#include <string>

class BStringView : public BView
{
public:
    BStringView(BRect frame, const char* name, const char* text,
        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);
    virtual ~BStringView();

    virtual void AttachedToWindow() override;
    virtual void Draw(BRect updateRect) override;
    virtual void GetPreferredSize(float* width, float* height) override;

    void SetText(const char* text); // redraws
    // The pointer belongs to the view and holds only until SetText stores a different text.
    const char* Text() const { return fText.c_str(); }
    void SetAlignment(alignment flag);
    alignment Alignment() const { return fAlignment; }

private:
    // Null is stored as an empty string, so Text() never returns null and Draw needs no check for
    // it.
    std::string fText;
    alignment fAlignment = B_ALIGN_LEFT;
};
