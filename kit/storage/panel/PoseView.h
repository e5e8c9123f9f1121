// PoseView: the list of a file panel, showing the entries of one folder with their
// selection, scrolled by two scroll bars.
#pragma once

#include "FolderListing.h"
#include "ListSelection.h"

#include <View.h>

#include <string>

class BScrollBar;

namespace kit {

class PoseView : public BView
{
public:
    // What the list tells the panel, in the window's thread.
    class Listener
    {
    public:
        virtual void PoseSelectionChanged() = 0;
        // A double-click on a row, which is then the only one selected.
        virtual void PoseInvoked() = 0;
        // Backspace in the list.
        virtual void PoseGoUp() = 0;

    protected:
        ~Listener() = default;
    };

    PoseView(BRect frame, Listener* listener, bool multipleSelection, uint32 resizingMode);
    ~PoseView() override;

    // The scroll bars that follow the list (not owned; they belong to the window).
    void SetScrollBars(BScrollBar* horizontal, BScrollBar* vertical);

    // Lists `folder` afresh and selects the entry called `selectName`, if any. The
    // result is FolderListing::Read's.
    status_t ShowFolder(const std::string& folder, const FolderListing::Filter& filter,
        const std::string& selectName = std::string());
    const FolderListing& Listing() const { return fListing; }
    const ListSelection& Selection() const { return fSelection; }
    // Selects exactly `row` (-1: nothing) and scrolls it into view.
    void SelectRow(int32 row);

    float RowHeight() const { return fRowHeight; }
    // Where a row is, in the list's own coordinates (they scroll with the list).
    BRect RowFrame(int32 row) const;
    // The row at a point of the list's coordinates, or -1.
    int32 RowAt(BPoint where) const;

    void AttachedToWindow() override;
    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void KeyDown(const char* bytes, int32 numBytes) override;
    void MessageReceived(BMessage* message) override;
    void MakeFocus(bool focus = true) override;
    void FrameResized(float width, float height) override;

private:
    void _ContentChanged();
    void _UpdateScrollBars();
    void _ScrollToRow(int32 row);
    void _ScrollTo(float x, float y);
    void _SelectionChanged();
    void _TypeAhead(const char* bytes, int32 numBytes);
    void _DrawRow(int32 row, BRect frame);
    int32 _RowsPerPage() const;
    uint32 _CurrentModifiers() const;

    Listener* fListener;
    FolderListing fListing;
    ListSelection fSelection;
    BScrollBar* fHorizontal = nullptr;
    BScrollBar* fVertical = nullptr;
    float fRowHeight;
    float fContentWidth = 0;
    std::string fTyped;
    bigtime_t fLastTyped = 0;
};

} // namespace kit
