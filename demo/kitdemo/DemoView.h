// DemoView: the demo's drawing surface: lines of several widths, a bitmap, a dot
// where each click landed and the text typed into it.
#pragma once

#include <View.h>

#include <memory>
#include <string>
#include <vector>

class BBitmap;

class DemoView : public BView
{
public:
    // Where the parts lie, for tests that check the picture.
    static constexpr float kBitmapLeft = 250;
    static constexpr float kBitmapTop = 20;
    static constexpr int32 kBitmapSize = 64;
    static constexpr float kTextBaseline = 270;
    static constexpr float kDotRadius = 3;
    static const rgb_color kDotColor; // 0, 0, 255
    static const rgb_color kBackground; // 255, 255, 255
    static const rgb_color kTextColor; // 0, 0, 0

    explicit DemoView(BRect frame);
    ~DemoView() override;

    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void KeyDown(const char* bytes, int32 numBytes) override;

    const std::string& Text() const { return fText; }
    int32 CountDots() const { return int32(fDots.size()); }

private:
    void _MakeBitmap();

    std::unique_ptr<BBitmap> fBitmap;
    std::vector<BPoint> fDots;
    std::string fText;
};
