// BSeparatorItem: a line between groups of items; it cannot be chosen.
#pragma once

#include <MenuItem.h>

class BSeparatorItem : public BMenuItem
{
public:
    BSeparatorItem();
    virtual ~BSeparatorItem();

    // A separator stays disabled.
    virtual void SetEnabled(bool enabled) override;
    virtual void GetContentSize(float* width, float* height) override;

protected:
    virtual void Draw() override;
};
