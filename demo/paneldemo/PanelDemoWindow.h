// PanelDemoWindow: opens an open panel and a save panel and shows what they send.
#pragma once

#include <Window.h>

#include <memory>

class BFilePanel;
class BStringView;

class PanelDemoWindow : public BWindow
{
public:
    PanelDemoWindow();
    ~PanelDemoWindow() override;

    void MessageReceived(BMessage* message) override;

private:
    std::unique_ptr<BFilePanel> fOpenPanel;
    std::unique_ptr<BFilePanel> fSavePanel;
    BStringView* fResult;
};
