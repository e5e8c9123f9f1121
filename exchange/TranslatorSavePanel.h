// The save panel turned into an image save panel: a "Format:" menu with one output format for
// each translator that writes bitmaps, and a "Settings..." button for the chosen translator.
#pragma once

#include <FilePanel.h>
#include <Handler.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <TranslationDefs.h>
#include <Window.h>

class TranslatorMenuItem : public BMenuItem
{
public:
    TranslatorMenuItem(const char* name, BMessage* message, translator_id id, uint32 format);
    virtual ~TranslatorMenuItem();

    translator_id id;
    uint32 format;
};

class TranslatorSavePanel : public BFilePanel, public BHandler
{
public:
    TranslatorSavePanel(const char* name, BMessenger* target, entry_ref* start_directory, uint32 node_flavors,
        bool allow_multiple_selection, BMessage* message, BRefFilter* filter, bool modal,
        bool hide_when_done);
    virtual ~TranslatorSavePanel();
    virtual void MessageReceived(BMessage* message);

    TranslatorMenuItem* GetCurrentMenuItem();
    void BuildMenu();
    void TranslatorSettings();

    BWindow* configwindow;
    BPopUpMenu* formatpopupmenu;
    BMenuField* formatmenufield;
    uint32 what;

private:
    void _InstallMessage();
    // The name typed takes the extension of the chosen format.
    void _MatchNameToFormat();

    // Tells whether the last settings window still exists without touching it.
    BMessenger fConfigWindowMessenger;
};
