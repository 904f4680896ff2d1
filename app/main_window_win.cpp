// MainWindow: the layout's one window, its 48 controls, keys and event bindings.
#include "app/main_window_win.h"
#include "app/resource_ids.h"
#include "app/site_urls_win.h"
#include "app/update_check_win.h"
#include "winapi/app_data_win.h"
#include "app/handlers/card_files_win.h"
#include "app/handlers/card_menu_win.h"
#include "card/model/card_layout.h"
#include "app/handlers/handlers_win.h"
#include "app/handlers/portrait_view_win.h"
#include "app/handlers/portrait_win.h"
#include "winapi/display_win.h"
#include "winapi/repaint_win.h"

#include <commctrl.h>

#include <map>
#include <utility>

const char* const MainWindow::kTitle = "Tarvok卡牌DIY工具 v1.0";

namespace {

MainWindow* current = nullptr;

constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Where the card lies in the window at 96 dpi; the card scales as one piece from there, so
// that the portrait, the frame's window and the labels keep their places on it.
constexpr POINT kCardOrigin{9, 14};

// The frames are prepared well after the first paints, one per tick, so that typing in
// the meantime waits for one frame's work at most.
constexpr UINT_PTR kPrepareFramesTimer = 1;
constexpr UINT_PTR kRecoveryTimer = 2;
constexpr UINT kPrepareFramesAfterMs = 300;
constexpr UINT kPrepareFramesEveryMs = 50;

constexpr const char* kPictureFilter = "图片文件(*.jpg)|*.jpg";
// The open dialog also lists every kind the portrait shows.
constexpr const char* kOpenPictureFilter =
    "图片文件(*.jpg)|*.jpg|所有图片(*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.ico;*.cur;*.pcx)|"
    "*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.ico;*.cur;*.pcx";

bool noModifier(int key) {
    return (GetKeyState(key) & 0x8000) == 0;
}

// A card label as the layout makes it, with the card's font for its row.
TransLabel::Args labelArgs(HWND canvas, CardField field, const Card& card, int dpi) {
    const LabelLayout& l = layoutOf(field);
    TransLabel::Args a;
    a.dpi = dpi;
    a.parent = canvas;
    a.place = l.place;
    a.font = fontRecordOf(card.font(l.fontRow));
    a.textColour = l.textColour;
    a.horizontalAlignment = l.horizontalAlignment;
    a.verticalAlignment = l.verticalAlignment;
    a.wordWrap = l.wordWrap;
    return a;
}

// The created handler: update check, default frame, font-button captions.
void windowCreated(MainWindow& window) {
    checkForUpdate();
    showDefaultFrame(window);
    setFontButtonCaptions(window);
}

} // namespace

MainWindow* theMainWindow() {
    return current;
}

bool MainWindow::build() {
    prepareDefaultFrameAhead();
    const char* cls = "TarvokMainWindow";
    WNDCLASSEXA wc{};
    if (!GetClassInfoExA(GetModuleHandleA(nullptr), cls, &wc)) {
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = staticProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.hIcon =
            static_cast<HICON>(LoadImageA(wc.hInstance, MAKEINTRESOURCEA(IDI_TARVOKDIY), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
        wc.hIconSm =
            static_cast<HICON>(LoadImageA(wc.hInstance, MAKEINTRESOURCEA(IDI_TARVOKDIY), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        wc.lpszClassName = cls;
        RegisterClassExA(&wc);
    }
    INITCOMMONCONTROLSEX icc{sizeof icc,
                             ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);

    int left = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    current = this;
    if (!createWindow(0, cls, kTitle, kMainStyle, left, top, kWidth, kHeight, nullptr)) {
        current = nullptr;
        return false;
    }
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    // Laid out for the monitor's DPI (at 96, as designed): the controls are made at their
    // scaled places, the window takes the scaled size, centred as at 96.
    dpi_ = fittingDpi(windowDpi(hwnd_), workAreaOf(hwnd_));
    if (!createControls()) {
        DestroyWindow(hwnd_);
        return false;
    }
    if (dpi_ != systemDpi()) {
        layoutAt(dpi_); // the controls' fonts made for a DPI that is not the system's
    }
    if (dpi_ != kCardDpi) {
        const SIZE size = windowSizeAt(dpi_, windowDpi(hwnd_));
        SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    DragAcceptFiles(hwnd_, TRUE); // a file dropped anywhere on the window becomes the portrait
    document.listen([this](const CardChange& change) { views.show(change); });
    return true;
}

bool MainWindow::load(const std::wstring& cardToOpen) {
    if (!build()) {
        return false;
    }
    windowCreated(*this);
    if (!IsWindow(hwnd_)) {
        return true;
    }
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetFocus(titleEdit.hwnd());
    prepareFramesWhenIdle();
    if (!cardToOpen.empty()) {
        cardToOpen_ = cardToOpen;
        PostMessageA(hwnd_, WM_APP_OPEN_GIVEN_CARD, 0, 0);
    }
    keepRecovery(appDataFolder());
    return true;
}

void MainWindow::keepRecovery(const std::wstring& folder) {
    recovery_ = std::make_unique<RecoveryWriter>(folder);
    SetTimer(hwnd_, kRecoveryTimer, RecoveryWriter::kOfferEveryMs, nullptr);
}

void MainWindow::offerToRecovery() {
    if (recovery_ && document.revision() != offeredRevision_) {
        offeredRevision_ = document.revision();
        recovery_->offer(document.card(), offeredRevision_);
    }
}

void MainWindow::prepareFramesWhenIdle() {
    SetTimer(hwnd_, kPrepareFramesTimer, kPrepareFramesAfterMs, nullptr);
}

bool MainWindow::createControls() {
    const HWND main = hwnd_;
    bool ok = true;
    // Containers first: the controls inside them need their parents.
    ok &= place(cardCanvas,
                {{main, 9, 14, kScreenCard.width, kScreenCard.height}, 0, PicBox::kButtonFace, 0, true});
    ok &= place(pictureGroup, {{main, 352, 7, 230, 50}, "图片文件选择"});
    ok &= place(skillGroup, {{main, 353, 227, 230, 245}, "技能"});
    ok &= place(cardInfoGroup, {{main, 353, 63, 230, 158}, "卡牌信息"});
    if (!ok) {
        return false;
    }
    const HWND canvas = cardCanvas.hwnd(), info = cardInfoGroup.hwnd(), skill = skillGroup.hwnd(),
               pics = pictureGroup.hwnd();
    const Card& card = document.card();

    ok &= place(saveImageDialog, {{main, 152, 128, 26, 26}, CommonDlg::Type::SaveFile, kPictureFilter});
    ok &= place(openPictureDialog, {{canvas, 80, 56, 26, 26}, CommonDlg::Type::OpenFile, kOpenPictureFilter});
    ok &= skill2NoteLabel.create(labelArgs(canvas, CardField::Skill2Note, card, dpi_));
    ok &= skill1NoteLabel.create(labelArgs(canvas, CardField::Skill1Note, card, dpi_));
    ok &= skill2NameLabel.create(labelArgs(canvas, CardField::Skill2Name, card, dpi_));
    ok &= skill1NameLabel.create(labelArgs(canvas, CardField::Skill1Name, card, dpi_));
    ok &= place(nameOffsetSpin, {{info, 196, 73, 16, 20}});
    ok &= place(nameOffsetEdit, {{info, 158, 73, 38, 20}, "0", false, false, true, true});
    ok &= place(sizeTipLabel,
                {{main, 355, 512, 228, 16}, "温馨提示：最佳图片大小：\r\n305×400", RGB(255, 0, 0)});
    ok &= place(forumLink, {{main, 3, 512, 96, 16}, "贴吧：Tarvok吧", kForumUrl});
    ok &= place(homeLink, {{main, 208, 512, 142, 16}, "本程序由Mirelda提供", kHomePageUrl});
    ok &= place(saveButton, {{main, 354, 477, 226, 26}, "保存图片"});
    ok &= place(noteFontButton, {{skill, 82, 212, 125, 20}, "默认字体"});
    ok &= place(noteFontPrompt, {{skill, 15, 215, 63, 16}, "注释字体:"});
    ok &= nameLabel.create(labelArgs(canvas, CardField::Name, card, dpi_));
    ok &= place(titleOffsetSpin, {{info, 196, 15, 16, 20}});
    ok &= place(titleOffsetEdit, {{info, 158, 15, 38, 20}, "0", false, false, true, true});
    ok &= place(fontDialog, {{canvas, 152, 253, 26, 26}, CommonDlg::Type::ChooseFont, ""});
    ok &= titleLabel.create(labelArgs(canvas, CardField::Title, card, dpi_));
    ok &= place(choosePictureButton, {{pics, 158, 18, 64, 20}, "选择图片"});
    ok &= place(picturePathEdit, {{pics, 7, 18, 145, 20}, "", false, true, false, false});
    ok &= place(skillFontButton, {{skill, 82, 187, 125, 20}, "默认字体"});
    ok &= place(skillFontPrompt, {{skill, 15, 188, 56, 16}, "技能字体:"});
    ok &= place(skill2NoteEdit, {{skill, 82, 131, 126, 50}, "", true});
    ok &= place(skill2NotePrompt, {{skill, 15, 136, 65, 16}, "技能2注释:"});
    ok &= place(skill2NameEdit, {{skill, 82, 104, 125, 20}, ""});
    ok &= place(skill2NamePrompt, {{skill, 15, 107, 65, 16}, "技能2名字:"});
    ok &= place(skill1NoteEdit, {{skill, 82, 46, 126, 47}, "", true});
    ok &= place(skill1NotePrompt, {{skill, 15, 48, 65, 16}, "技能1注释:"});
    ok &= place(skill1NameEdit, {{skill, 82, 17, 125, 20}, ""});
    ok &= place(skill1NamePrompt, {{skill, 15, 20, 65, 16}, "技能1名字:"});
    ok &= place(nameFontButton, {{info, 54, 100, 158, 20}, "默认字体"});
    ok &= place(titleFontButton, {{info, 54, 43, 158, 20}, "默认字体"});
    ok &= place(healthCombo, {{info, 152, 126, 62, 20}, {"三血", "四血"}});
    ok &= place(healthPrompt, {{info, 119, 128, 32, 16}, "体力:"});
    ok &= place(campCombo, {{info, 53, 126, 62, 20}, {"君", "臣", "民"}});
    ok &= place(campPrompt, {{info, 15, 128, 32, 16}, "阵营:"});
    ok &= place(nameFontPrompt, {{info, 15, 103, 32, 16}, "字体:"});
    ok &= place(nameEdit, {{info, 53, 73, 100, 20}, ""});
    ok &= place(namePrompt, {{info, 15, 76, 32, 16}, "名字:"});
    ok &= place(titleFontPrompt, {{info, 15, 45, 32, 16}, "字体:"});
    ok &= place(titleEdit, {{info, 53, 15, 100, 20}, ""});
    ok &= place(titlePrompt, {{info, 15, 18, 32, 16}, "称号:"});
    ok &= place(portraitBox, {{main, 23, 73, 305, 400}, 0, PicBox::kButtonFace, 1, true});
    if (!ok) {
        return false;
    }
    campCombo.setSelectionIndex(0);
    healthCombo.setSelectionIndex(0);

    // Stack siblings in layout order: each directly below the sibling listed before it.
    // Most already are, as made; moving only the others spares a few dozen window-manager
    // round trips at start-up.
    std::map<HWND, HWND> above;
    for (HWND w : rosterWindows()) {
        HWND parent = GetParent(w);
        auto found = above.find(parent);
        HWND wanted = found == above.end() ? nullptr : found->second;
        if (GetWindow(w, GW_HWNDPREV) != wanted) {
            SetWindowPos(w, wanted ? wanted : HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
        above[parent] = w;
    }
    return true;
}

namespace {

int scaledEdge(int v, int dpi) {
    return MulDiv(v, dpi, kCardDpi);
}

} // namespace

SIZE MainWindow::windowSizeAt(int dpi, int frameDpi) const {
    const SIZE frame = windowSizeFor({0, 0}, kMainStyle, 0, kCardDpi);
    const SIZE client{scaledEdge(kWidth - frame.cx, dpi), scaledEdge(kHeight - frame.cy, dpi)};
    return windowSizeFor(client, kMainStyle, 0, frameDpi);
}

int MainWindow::fittingDpi(int monitorDpi, const RECT& work) const {
    for (int dpi = monitorDpi; dpi > kCardDpi; --dpi) {
        const SIZE size = windowSizeAt(dpi, monitorDpi);
        if (size.cx <= work.right - work.left && size.cy <= work.bottom - work.top) {
            return dpi;
        }
    }
    return std::min(monitorDpi, kCardDpi);
}

Place MainWindow::scaledPlace(const Place& p, PlaceKind kind, HFONT font) const {
    const int dpi = dpi_;
    const CardScale card = CardScale::atDpi(dpi);
    const POINT origin{scaledEdge(kCardOrigin.x, dpi), scaledEdge(kCardOrigin.y, dpi)};
    Place out = p;
    switch (kind) {
    case PlaceKind::Card: {
        const CardSize size = card.size();
        out.x = origin.x;
        out.y = origin.y;
        out.width = size.width;
        out.height = size.height;
        return out;
    }
    case PlaceKind::OnCard: {
        const CardRect box = card.rect({p.x - kCardOrigin.x, p.y - kCardOrigin.y, p.width, p.height});
        out.x = origin.x + box.x;
        out.y = origin.y + box.y;
        out.width = box.width;
        out.height = box.height;
        return out;
    }
    default:
        break;
    }
    out.x = scaledEdge(p.x, dpi);
    out.y = scaledEdge(p.y, dpi);
    out.width = scaledEdge(p.x + p.width, dpi) - out.x;
    out.height = scaledEdge(p.y + p.height, dpi) - out.y;
    if (kind == PlaceKind::Combo) {
        // Field and list together, as made at 96 dpi.
        out.height = scaledEdge(std::max(p.height, ComboBox::kCreatedHeight), dpi);
    } else if (kind == PlaceKind::OneLineEdit && font) {
        out.height = std::max(out.height, fontHeight(font) + 2 * systemMetricAt(SM_CYEDGE, dpi));
    }
    return out;
}

void MainWindow::layoutAt(int dpi) {
    dpi_ = dpi;
    guiFont_.reset();
    if (dpi != systemDpi()) {
        const LOGFONTA lf = guiFontAt(dpi);
        guiFont_.reset(CreateFontIndirectA(&lf));
    }
    const HFONT font = guiFont_ ? guiFont_.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // Nothing is drawn while the controls move: the window is painted once, whole, after.
    SendMessageA(hwnd_, WM_SETREDRAW, FALSE, 0);
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const Designed& d : designed_) {
        SendMessageA(d.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const Place r = scaledPlace(d.place, d.kind, font);
        SetWindowPos(d.hwnd, nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (size_t f = 0; f < kCardFields; ++f) {
        TransLabel& label = labelOf(static_cast<CardField>(f));
        label.holdRefresh(true);
        label.setScale(dpi);
        label.holdRefresh(false);
    }
    campCombo.fitItems();
    healthCombo.fitItems();
    const SIZE size = windowSizeAt(dpi, windowDpi(hwnd_));
    SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(hwnd_, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    if (IsWindowVisible(hwnd_)) {
        RECT all{};
        GetWindowRect(hwnd_, &all);
        repaintScreenArea(hwnd_, all);
    }
}

void MainWindow::keepInside(const RECT& work) {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    // A window larger than the work area keeps its caption on it.
    const LONG dx = r.right > work.right ? std::max(work.right - r.right, work.left - r.left)
                                         : std::max(0L, work.left - r.left);
    const LONG dy = r.bottom > work.bottom ? std::max(work.bottom - r.bottom, work.top - r.top)
                                           : std::max(0L, work.top - r.top);
    if (dx != 0 || dy != 0) {
        SetWindowPos(hwnd_, nullptr, r.left + dx, r.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void MainWindow::onDpiChanged(int dpi, const RECT& suggested) {
    const HWND focus = GetFocus();
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The layout's DPI: the monitor's, unless the window would not fit the work area of the
    // monitor it is now on.
    const RECT work = workAreaOf(hwnd_);
    layoutAt(fittingDpi(dpi, work));
    keepInside(work);
    if (focus && GetFocus() != focus && IsWindow(focus)) {
        SetFocus(focus);
    }
}

std::vector<HWND> MainWindow::rosterWindows() const {
    return {
        saveImageDialog.hwnd(),     openPictureDialog.hwnd(), skill2NoteLabel.hwnd(),  skill1NoteLabel.hwnd(),
        skill2NameLabel.hwnd(),     skill1NameLabel.hwnd(),   nameOffsetSpin.hwnd(),   nameOffsetEdit.hwnd(),
        sizeTipLabel.hwnd(),        forumLink.hwnd(),         homeLink.hwnd(),         saveButton.hwnd(),
        noteFontButton.hwnd(),      noteFontPrompt.hwnd(),    nameLabel.hwnd(),        titleOffsetSpin.hwnd(),
        titleOffsetEdit.hwnd(),     fontDialog.hwnd(),        titleLabel.hwnd(),       cardCanvas.hwnd(),
        choosePictureButton.hwnd(), picturePathEdit.hwnd(),   pictureGroup.hwnd(),     skillFontButton.hwnd(),
        skillFontPrompt.hwnd(),     skill2NoteEdit.hwnd(),    skill2NotePrompt.hwnd(), skill2NameEdit.hwnd(),
        skill2NamePrompt.hwnd(),    skill1NoteEdit.hwnd(),    skill1NotePrompt.hwnd(), skill1NameEdit.hwnd(),
        skill1NamePrompt.hwnd(),    nameFontButton.hwnd(),    titleFontButton.hwnd(),  skillGroup.hwnd(),
        healthCombo.hwnd(),         healthPrompt.hwnd(),      campCombo.hwnd(),        campPrompt.hwnd(),
        nameFontPrompt.hwnd(),      nameEdit.hwnd(),          namePrompt.hwnd(),       titleFontPrompt.hwnd(),
        titleEdit.hwnd(),           titlePrompt.hwnd(),       cardInfoGroup.hwnd(),    portraitBox.hwnd()};
}

EditBox& MainWindow::editOf(CardField field) {
    EditBox* edits[] = {&titleEdit,      &nameEdit,       &skill1NameEdit,
                        &skill1NoteEdit, &skill2NameEdit, &skill2NoteEdit};
    return *edits[static_cast<size_t>(field)];
}

TransLabel& MainWindow::labelOf(CardField field) {
    TransLabel* labels[] = {&titleLabel,      &nameLabel,       &skill1NameLabel,
                            &skill1NoteLabel, &skill2NameLabel, &skill2NoteLabel};
    return *labels[static_cast<size_t>(field)];
}

Button& MainWindow::fontButtonOf(FontRow row) {
    Button* buttons[] = {&titleFontButton, &nameFontButton, &skillFontButton, &noteFontButton};
    return *buttons[static_cast<size_t>(row)];
}

EditBox& MainWindow::offsetEditOf(OffsetPair pair) {
    return pair == OffsetPair::Title ? titleOffsetEdit : nameOffsetEdit;
}

std::vector<HWND> MainWindow::tabOrder() const {
    return {titleEdit.hwnd(),           nameEdit.hwnd(),        campCombo.hwnd(),
            healthCombo.hwnd(),         titleFontButton.hwnd(), nameFontButton.hwnd(),
            skill1NameEdit.hwnd(),      skill1NoteEdit.hwnd(),  skill2NameEdit.hwnd(),
            skill2NoteEdit.hwnd(),      skillFontButton.hwnd(), picturePathEdit.hwnd(),
            choosePictureButton.hwnd(), titleOffsetEdit.hwnd(), noteFontButton.hwnd(),
            saveButton.hwnd(),          nameOffsetEdit.hwnd()};
}

void MainWindow::moveFocus(bool backwards) {
    std::vector<HWND> order = tabOrder();
    const int n = static_cast<int>(order.size());
    HWND focus = GetFocus();
    int at = -1;
    for (int i = 0; i < n; ++i) {
        if (order[static_cast<size_t>(i)] == focus || IsChild(order[static_cast<size_t>(i)], focus)) {
            at = i;
        }
    }
    for (int step = 1; step <= n; ++step) {
        int i = at < 0 ? (backwards ? n - step : step - 1) : ((at + (backwards ? -step : step)) % n + n) % n;
        HWND w = order[static_cast<size_t>(i)];
        if (IsWindowVisible(w) && IsWindowEnabled(w)) {
            SetFocus(w);
            char cls[16] = {};
            GetClassNameA(w, cls, sizeof cls);
            if (lstrcmpiA(cls, "Edit") == 0) {
                SendMessageA(w, EM_SETSEL, 0, -1); // as a dialog does on Tab
            }
            return;
        }
    }
}

// The card's shortcuts: Shift+F10 and the Menu key open its menu, Ctrl+Shift+C copies it,
// Ctrl+O opens a card file, Ctrl+S saves the card, Ctrl+Shift+S saves it as another file.
// Their key-up goes too, so that no control acts on it (an edit box would open its own menu).
bool MainWindow::cardShortcut(const MSG& msg) {
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    // Every message of the window passes here: the modifiers are read only for the keys
    // that need them, as each read is a request to Wine's server.
    if ((!down && !up) || (msg.wParam != VK_APPS && msg.wParam != VK_F10 && msg.wParam != 'C' &&
                           msg.wParam != 'O' && msg.wParam != 'S')) {
        return false;
    }
    const bool shift = !noModifier(VK_SHIFT), control = !noModifier(VK_CONTROL), alt = !noModifier(VK_MENU);
    const bool menuKey = msg.wParam == VK_APPS && !control && !alt;
    const bool shiftF10 = msg.wParam == VK_F10 && shift && !control && !alt;
    if (menuKey || shiftF10) {
        if (down && !(msg.lParam & (1 << 30))) {
            showCardMenuFromKeyboard(*this);
        }
        return true;
    }
    if (!control || alt || msg.message != WM_KEYDOWN) {
        return false;
    }
    const bool first = !(msg.lParam & (1 << 30)); // not a key held down and repeating
    if (msg.wParam == 'C' && shift) {
        if (first) {
            copyCardImage(*this);
        }
        return true;
    }
    if (msg.wParam == 'O' && !shift) {
        if (first) {
            openCardFromDialog(*this);
        }
        return true;
    }
    if (msg.wParam == 'S') {
        if (first) {
            shift ? saveCardAs(*this) : saveCard(*this);
        }
        return true;
    }
    return false;
}

bool MainWindow::preTranslateMessage(const MSG& msg) {
    if (!hwnd_ || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd))) {
        return false;
    }
    if (cardShortcut(msg) || onCardMouse(*this, msg)) {
        return true;
    }
    if (msg.message != WM_KEYDOWN) {
        return false;
    }
    if (onPasteKey(*this, msg)) {
        return true;
    }
    const auto plain = [] { return noModifier(VK_CONTROL) && noModifier(VK_MENU); };
    switch (msg.wParam) {
    case VK_ESCAPE:
        if (plain() && noModifier(VK_SHIFT)) {
            SendMessageA(hwnd_, WM_CLOSE, 0, 0);
            return true;
        }
        return false;
    case VK_TAB:
        if (plain()) {
            moveFocus(!noModifier(VK_SHIFT));
            return true;
        }
        return false;
    case VK_RETURN: {
        // Enter is a line break in the note boxes and nothing in any other text box.
        char cls[16] = {};
        GetClassNameA(msg.hwnd, cls, sizeof cls);
        bool edit = lstrcmpiA(cls, "Edit") == 0;
        return edit && !(GetWindowLongA(msg.hwnd, GWL_STYLE) & ES_MULTILINE);
    }
    default:
        return false;
    }
}

void MainWindow::onCommand(HWND control, UINT code) {
    if (code == EN_CHANGE) {
        for (size_t f = 0; f < kCardFields; ++f) {
            if (editOf(static_cast<CardField>(f)).hwnd() == control) {
                copyFieldToLabel(*this, static_cast<CardField>(f));
                return;
            }
        }
        for (OffsetPair pair : {OffsetPair::Title, OffsetPair::Name}) {
            if (offsetEditOf(pair).hwnd() == control) {
                onOffsetTyped(*this, pair);
                return;
            }
        }
        return;
    }
    if (code == BN_CLICKED) {
        if (control == titleFontButton.hwnd()) {
            onFontButtonClicked(*this, FontRow::Title);
        } else if (control == nameFontButton.hwnd()) {
            onFontButtonClicked(*this, FontRow::Name);
        } else if (control == skillFontButton.hwnd()) {
            onFontButtonClicked(*this, FontRow::Skill);
        } else if (control == noteFontButton.hwnd()) {
            onFontButtonClicked(*this, FontRow::Note);
        } else if (control == choosePictureButton.hwnd()) {
            choosePicture(*this);
        } else if (control == saveButton.hwnd()) {
            saveCardImage(*this);
        }
        return;
    }
    if (control == campCombo.hwnd() || control == healthCombo.hwnd()) {
        // A choice is accepted when the list confirms it, or at once when the closed box
        // changed it (arrow keys, wheel); the event runs after the combo box is done. One
        // choice may be reported both ways (Wine does so for a click and for an arrow
        // key): while an event is waiting to run, it already stands for the choice.
        bool dropped = SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0) != 0;
        if ((code == CBN_SELENDOK || (code == CBN_SELCHANGE && !dropped)) && !frameChoicePending_) {
            frameChoicePending_ =
                PostMessageA(hwnd_, WM_APP_COMBO_SELECTED, reinterpret_cast<WPARAM>(control), 0) != FALSE;
        }
    }
}

LRESULT MainWindow::onNotify(const NMHDR& header) {
    if (header.code == static_cast<UINT>(UDN_DELTAPOS)) {
        const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
        int direction = change.iDelta > 0 ? 1 : -1;
        if (header.hwndFrom == titleOffsetSpin.hwnd()) {
            onOffsetSpin(*this, OffsetPair::Title, direction);
        } else if (header.hwndFrom == nameOffsetSpin.hwnd()) {
            onOffsetSpin(*this, OffsetPair::Name, direction);
        }
        return TRUE; // the control's own position stays where it is
    }
    return 0;
}

void MainWindow::rememberFocus() {
    HWND focus = GetFocus();
    if (focus && IsChild(hwnd_, focus)) {
        focusToRestore_ = focus;
    }
}

void MainWindow::restoreFocus() {
    // Only into the active, shown window and only while the window itself holds the
    // focus: a control of another window would activate that one, and a click may
    // already have put the focus where the user wants it.
    HWND focus = GetFocus();
    if (GetActiveWindow() != hwnd_ || !IsWindowVisible(hwnd_) || IsIconic(hwnd_) ||
        (focus && focus != hwnd_)) {
        return;
    }
    HWND w = focusToRestore_;
    if (w && IsWindow(w) && IsChild(hwnd_, w) && IsWindowVisible(w) && IsWindowEnabled(w)) {
        SetFocus(w);
    } else {
        SetFocus(titleEdit.hwnd());
    }
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == gdi::paintPartMessage()) {
        // The window paints nothing of its own: a part of it is its class brush.
        return DefWindowProcA(hwnd_, WM_ERASEBKGND, wParam, 0) ? TRUE : FALSE;
    }
    switch (message) {
    // As a dialog box keeps its focus: the control that had it when the window was
    // deactivated (another program, a dialog of ours, minimising) gets it back.
    // The focus goes back once the activation is over, as a posted message.
    case WM_DPICHANGED:
        onDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            rememberFocus();
        }
        return WindowBase::handleMessage(message, wParam, lParam);
    case WM_SETFOCUS:
        PostMessageA(hwnd_, WM_APP_RESTORE_FOCUS, 0, 0);
        return 0;
    case WM_APP_RESTORE_FOCUS:
        restoreFocus();
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            rememberFocus();
        }
        return WindowBase::handleMessage(message, wParam, lParam);
    case WM_COMMAND:
        if (lParam) {
            onCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        }
        return 0;
    case WM_NOTIFY:
        return onNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_CONTEXTMENU: {
        // Right-click anywhere on the card (its labels and portrait included).
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT card{};
        GetWindowRect(cardCanvas.hwnd(), &card);
        if (lParam == -1) {
            const HWND from = reinterpret_cast<HWND>(wParam);
            if (from == cardCanvas.hwnd() || IsChild(cardCanvas.hwnd(), from) || from == portraitBox.hwnd()) {
                showCardMenuFromKeyboard(*this);
                return 0;
            }
        } else if (PtInRect(&card, at)) {
            showCardMenu(*this, at);
            return 0;
        }
        return WindowBase::handleMessage(message, wParam, lParam);
    }
    case WM_TIMER:
        if (wParam == kRecoveryTimer) {
            offerToRecovery();
            return 0;
        }
        if (wParam == kPrepareFramesTimer) {
            if (prepareNextFrame(*this)) {
                SetTimer(hwnd_, kPrepareFramesTimer, kPrepareFramesEveryMs, nullptr);
            } else {
                KillTimer(hwnd_, kPrepareFramesTimer);
            }
            return 0;
        }
        return WindowBase::handleMessage(message, wParam, lParam);
    case WM_APP_COMBO_SELECTED:
        frameChoicePending_ = false;
        applyFrame(*this);
        return 0;
    case WM_DROPFILES:
        dropPictureFiles(*this, reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd_);
        return 0;
    case WM_APP_OPEN_GIVEN_CARD:
        if (!cardToOpen_.empty()) {
            openCardFile(*this, std::exchange(cardToOpen_, std::wstring()));
        }
        return 0;
    case WM_DESTROY:
        // The card as it is at the end goes to the recovery file before the window does.
        if (recovery_) {
            KillTimer(hwnd_, kRecoveryTimer);
            recovery_->finish(document.card(), document.revision());
        }
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        if (current == this) {
            current = nullptr;
        }
        return WindowBase::handleMessage(message, wParam, lParam);
    default:
        return WindowBase::handleMessage(message, wParam, lParam);
    }
}
