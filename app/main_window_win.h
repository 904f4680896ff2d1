// MainWindow: the tool's one window and its 48 controls, in layout order.
#pragma once

#include "app/card_views_win.h"
#include "app/recovery_win.h"
#include "card/model/card_document.h"
#include "controls/controls_win.h"
#include "controls/picbox_win.h"
#include "controls/trans_label_win.h"

#include <memory>
#include <string>

class MainWindow : public WindowBase {
public:
    static constexpr int kWidth = 598;
    static constexpr int kHeight = 566;
    static const char* const kTitle;

    // Builds the window hidden with every control, runs the created handler, then shows
    // it unless the handler ended the program; then opens cardToOpen, when given, and
    // starts keeping the card in the recovery file. False when the window cannot be created.
    bool load(const std::wstring& cardToOpen = {});
    // Builds the window and its controls without the created handler (for tests).
    bool build();
    // Prepares the frames not shown yet, one at a time, whenever the window has nothing
    // else to do (a timer's messages come after input and paints).
    void prepareFramesWhenIdle();
    // Keeps the card in a recovery file in folder while it changes and at close (load()
    // keeps it in the application-data folder).
    void keepRecovery(const std::wstring& folder);

    // Keys handled before the focused control sees them: Esc, Tab, Shift+Tab, Enter, Ctrl+V,
    // and the card's shortcuts (Shift+F10, the Menu key, Ctrl+Shift+C).
    // True when the message was consumed.
    bool preTranslateMessage(const MSG& msg);

    // The DPI the window is laid out for: the monitor's, or the largest that lets the window
    // fit the monitor's work area (96: the layout as designed).
    int dpi() const { return dpi_; }
    // Lays the window out again for dpi: its client size, every control's edges and the
    // fonts scaled from the 96-dpi layout, the card drawn at the scaled size. Texts, the
    // focus and the portrait's framing stay. The window keeps its place; its size follows.
    void layoutAt(int dpi);
    // The largest DPI up to monitorDpi at which the window, with its frame at monitorDpi,
    // fits the work area (96 at the least).
    int fittingDpi(int monitorDpi, const RECT& workArea) const;
    // The window's size laid out at dpi, its frame drawn at frameDpi.
    SIZE windowSizeAt(int dpi, int frameDpi) const;

    // Every control's window in layout order, and the Tab order.
    std::vector<HWND> rosterWindows() const;
    std::vector<HWND> tabOrder() const;

    // The card being edited: every handler changes it, and the controls show it.
    CardDocument document;
    CardViews views{*this};
    // The card file the card was last opened from or saved to; empty for none.
    std::wstring cardFile;

    // The controls of one part of the card.
    EditBox& editOf(CardField field);
    TransLabel& labelOf(CardField field);
    Button& fontButtonOf(FontRow row);
    EditBox& offsetEditOf(OffsetPair pair);

    // The roster, in layout order (first listed lies on top among its siblings).
    CommonDlg saveImageDialog;
    CommonDlg openPictureDialog;
    TransLabel skill2NoteLabel;
    TransLabel skill1NoteLabel;
    TransLabel skill2NameLabel;
    TransLabel skill1NameLabel;
    Spin nameOffsetSpin;
    EditBox nameOffsetEdit;
    Label sizeTipLabel;
    HyperLinker forumLink;
    HyperLinker homeLink;
    Button saveButton;
    Button noteFontButton;
    Label noteFontPrompt;
    TransLabel nameLabel;
    Spin titleOffsetSpin;
    EditBox titleOffsetEdit;
    CommonDlg fontDialog;
    TransLabel titleLabel;
    PicBox cardCanvas;
    Button choosePictureButton;
    EditBox picturePathEdit;
    GroupBox pictureGroup;
    Button skillFontButton;
    Label skillFontPrompt;
    EditBox skill2NoteEdit;
    Label skill2NotePrompt;
    EditBox skill2NameEdit;
    Label skill2NamePrompt;
    EditBox skill1NoteEdit;
    Label skill1NotePrompt;
    EditBox skill1NameEdit;
    Label skill1NamePrompt;
    Button nameFontButton;
    Button titleFontButton;
    GroupBox skillGroup;
    ComboBox healthCombo;
    Label healthPrompt;
    ComboBox campCombo;
    Label campPrompt;
    Label nameFontPrompt;
    EditBox nameEdit;
    Label namePrompt;
    Label titleFontPrompt;
    EditBox titleEdit;
    Label titlePrompt;
    GroupBox cardInfoGroup;
    PicBox portraitBox;

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool createControls();
    // How a control's place scales: each edge in its parent; the card as one piece from its
    // corner, and what lies on it with it; a combo box with its list; a one-line box at
    // least as tall as its font.
    enum class PlaceKind { Plain, Card, OnCard, Combo, OneLineEdit };
    // A place of the 96-dpi layout at the window's DPI; font is the controls' (null: the
    // control applies its own rule for the stock font as it is made).
    Place scaledPlace(const Place& place, PlaceKind kind, HFONT font) const;
    // Creates a control at its place scaled for the window's DPI, and notes the place of
    // the 96-dpi layout.
    template <typename Control>
    bool place(Control& control, typename Control::Args args, PlaceKind kind = PlaceKind::Plain) {
        const Place designed = args.place;
        args.place = scaledPlace(designed, kind, nullptr);
        const bool made = control.create(args);
        designed_.push_back({control.hwnd(), designed, kind});
        return made;
    }
    bool place(EditBox& edit, const EditBox::Args& args) {
        return place<EditBox>(edit, args, args.multiLine ? PlaceKind::Plain : PlaceKind::OneLineEdit);
    }
    bool place(ComboBox& combo, const ComboBox::Args& args) {
        return place<ComboBox>(combo, args, PlaceKind::Combo);
    }
    bool place(PicBox& box, const PicBox::Args& args) {
        return place<PicBox>(box, args, &box == &cardCanvas ? PlaceKind::Card : PlaceKind::OnCard);
    }
    void onDpiChanged(int dpi, const RECT& suggested);
    // Moves the window back onto the work area where it hangs over an edge.
    void keepInside(const RECT& work);
    void onCommand(HWND control, UINT code);
    LRESULT onNotify(const NMHDR& header);
    void moveFocus(bool backwards);
    bool cardShortcut(const MSG& msg);

    // The focus, kept while the window is inactive or minimised and given back after.
    void rememberFocus();
    void restoreFocus();

    // Offers the card to the recovery writer when it changed since the last offer.
    void offerToRecovery();
    std::unique_ptr<RecoveryWriter> recovery_;
    uint64_t offeredRevision_ = 0;
    std::wstring cardToOpen_;

    // Each control's place in the 96-dpi layout (the card's labels keep their own).
    struct Designed {
        HWND hwnd;
        Place place;
        PlaceKind kind;
    };
    std::vector<Designed> designed_;
    int dpi_ = kCardDpi;
    // The GUI font made for dpi_ when it is not the system's (whose font is the stock one).
    gdi::Font guiFont_;

    // A camp or health choice whose event is posted and has not run yet.
    bool frameChoicePending_ = false;
    // The control that had the focus when the window last lost it.
    HWND focusToRestore_ = nullptr;
};

// The one main window of the process while it exists (null otherwise).
MainWindow* theMainWindow();
