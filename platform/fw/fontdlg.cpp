// The font dialog through the modal driver: our own Qt dialog in the program (the stock Qt font
// dialog has no colour), a scripted answer in tests. Both work on the same choice state below,
// so a script meets the rules of the real dialog.
#include "platform/fw/fontdlg.h"
#include "platform/fw/fontdlg_qt.h"

#include "platform/fw/modal.h"
#include "platform/win/window_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Runs a font choice from a CHOOSEFONT preset to a written-back result. FontDialogState is the
// centre: preset() loads it from the caller's structures, the setters change it, and answer()
// writes it back after OK. ChooseFont feeds that state either from the steps of a scripted answer
// or from the signals of FontDialogWidget, whose refresh() redraws the sample. A cancel leaves the
// caller's structures untouched. ChooseFontOf wraps this for callers who hold a FontChoice, and
// the two tables at the end pair colours with their names by index.
constexpr int kScreenDpi = 96;
const char* const kTitle = "Schriftart";
const std::vector<std::string> kStyles = {"Standard", "Kursiv", "Fett", "Fett Kursiv"};
const std::vector<int> kSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Takes either sign of height, and rounds: -13 pixels is 9.75 points and shows as 10.
int pointsOfHeight(int h) { return int(std::lround(std::abs(h) * 72.0 / kScreenDpi)); }
// The result is negative, which in a LOGFONT means character height rather than cell height. 10
// points is 13.33 pixels and gives -13.
int heightOfPoints(int pt) { return -int(std::lround(pt * double(kScreenDpi) / 72.0)); }

}  // namespace

namespace fw {

// What the dialog holds while it runs.
struct FontDialogState {
    DWORD flags = 0;
    std::vector<std::string> faces;
    std::string face;
    int style = 1;  // 1..4 as kStyles
    int height = 0;  // the preset's height until a size is chosen
    int points = 0;
    bool underline = false;
    bool strikeOut = false;
    COLORREF color = 0;
    int sizeMin = 1, sizeMax = 999;

    bool effects() const { return (flags & CF_EFFECTS) != 0; }

    // Fills the state from the caller's structures and must run before anything else uses it. The
    // order inside matters: the installed faces are needed for the fallback face, and the height
    // must be settled before the points are derived from it.
    void preset(const CHOOSEFONT& cf)
    {
        flags = cf.Flags;
        if (flags & CF_LIMITSIZE) {
            // Keeps 1 <= sizeMin <= sizeMax whatever the caller passes: limits of 12 and 8 become
            // 12 and 12. setSize relies on the minimum being at least 1.
            sizeMin = std::max(1, cf.nSizeMin);
            sizeMax = std::max(sizeMin, cf.nSizeMax);
        }
        for (const QString& f : QFontDatabase::families())
            faces.push_back(f.toStdString());
        if ((flags & CF_INITTOLOGFONTSTRUCT) && cf.lpLogFont) {
            const LOGFONT& lf = *cf.lpLogFont;
            // strnlen stops at the array's end, so a face name that fills the whole field without
            // a terminating zero is still read within bounds.
            face = std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
            height = lf.lfHeight;
            bool bold = lf.lfWeight >= 600;
            // Packs the two traits into the position within kStyles: plain 1, italic 2, bold 3,
            // bold italic 4. Weights from 600 up count as bold, so a preset of 600 comes back from
            // answer() as FW_BOLD.
            style = 1 + (lf.lfItalic ? 1 : 0) + (bold ? 2 : 0);
            underline = lf.lfUnderline != 0;
            strikeOut = lf.lfStrikeOut != 0;
        }
        if (face.empty())
            face = faces.empty() ? std::string("Arial") : faces.front();
        // A preset face that is not installed is added to the list, so that facePosition() finds
        // it and the combo can offer it. Sorting puts it in its place among the others.
        if (std::find(faces.begin(), faces.end(), face) == faces.end()) {
            faces.push_back(face);
            std::sort(faces.begin(), faces.end());
        }
        if (height == 0)
            height = heightOfPoints(10);
        // Only the points are derived here; the height stays exactly as preset. A height of 14
        // shows as 11 points and is returned as 14 unless a size is set, and setting 11 then gives
        // -15.
        points = pointsOfHeight(height);
        if (effects())
            color = cf.rgbColors & 0x00FFFFFF;
    }

    // Positions count from 1, and 0 means the value is not in the list. The size and colour
    // positions below follow the same rule.
    int facePosition() const
    {
        auto it = std::find(faces.begin(), faces.end(), face);
        return it == faces.end() ? 0 : int(it - faces.begin()) + 1;
    }
    int sizePosition() const
    {
        // Typed or preset sizes need not be in the table: 12 points gives position 5, 13 points
        // gives 0.
        auto it = std::find(kSizes.begin(), kSizes.end(), points);
        return it == kSizes.end() ? 0 : int(it - kSizes.begin()) + 1;
    }
    int colorPosition() const
    {
        const auto& c = fw::FontDialogColours();
        auto it = std::find(c.begin(), c.end(), color);
        return it == c.end() ? 0 : int(it - c.begin()) + 1;
    }

    // A size typed or chosen: false when it is no whole number within the limits.
    bool setSize(const std::string& text)
    {
        // Trailing blanks are allowed, any other rest is refused. Text of blanks alone parses as 0
        // and is turned down by the lower limit, which is never below 1. On refusal the points and
        // the height keep their last values.
        char* end = nullptr;
        long v = std::strtol(text.c_str(), &end, 10);
        while (end && *end == ' ')
            ++end;
        if (text.empty() || !end || *end != '\0' || v < sizeMin || v > sizeMax)
            return false;
        points = int(v);
        // From here on the height follows the chosen points, and the preset's own height is gone.
        height = heightOfPoints(points);
        return true;
    }
    bool setStyle(const std::string& text)
    {
        auto it = std::find(kStyles.begin(), kStyles.end(), text);
        if (it == kStyles.end())
            return false;
        style = int(it - kStyles.begin()) + 1;
        return true;
    }
    bool setColor(const std::string& name)
    {
        const auto& n = fw::FontDialogColourNames();
        for (std::size_t i = 0; i < n.size(); ++i)
            if (name == n[i]) {
                color = fw::FontDialogColours()[i];
                return true;
            }
        return false;
    }

    void answer(CHOOSEFONT& cf) const
    {
        // The caller may pass no LOGFONT; then just the point size and, with CF_EFFECTS, the
        // colour are handed back.
        if (cf.lpLogFont) {
            LOGFONT& lf = *cf.lpLogFont;
            lf.lfHeight = height;
            // A width of 0 lets the system choose the width that suits the height, so a width from
            // the preset does not distort the new font.
            lf.lfWidth = 0;
            lf.lfWeight = style >= 3 ? FW_BOLD : FW_NORMAL;
            lf.lfItalic = (style == 2 || style == 4) ? 1 : 0;
            // Without CF_EFFECTS the user never saw these boxes, so both flags are returned as 0
            // even if the preset had them set.
            lf.lfUnderline = effects() && underline ? 1 : 0;
            lf.lfStrikeOut = effects() && strikeOut ? 1 : 0;
            // Clearing the whole field and copying one character less than its size guarantees a
            // terminating zero; a longer face name is cut.
            std::memset(lf.lfFaceName, 0, LF_FACESIZE);
            std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
        }
        // iPointSize is in tenths of a point and is computed from the pixel height: -16 gives 120,
        // that is 12 points.
        cf.iPointSize = int(std::lround(std::abs(height) * 720.0 / kScreenDpi));
        if (effects())
            cf.rgbColors = color;
    }

    // Gives face, height, weight, italic, underline and colour in one line. Arial at -13, plain,
    // with colour 0x0000FF reads "Arial -13 400 0 0 #FF0000", because a COLORREF keeps red in its
    // low byte while the text puts red first.
    std::string describe() const
    {
        char buf[96];
        std::snprintf(buf, sizeof buf, " %d %d %d %d #%02X%02X%02X", height, style >= 3 ? 700 : 400,
                      (style == 2 || style == 4) ? 1 : 0, effects() && underline ? 1 : 0,
                      unsigned(color & 0xFF), unsigned((color >> 8) & 0xFF), unsigned((color >> 16) & 0xFF));
        return face + buf;
    }

    // Lists the controls as records for the modal driver, built from the state alone, so a
    // scripted run can report them without any widget. The effect controls appear only with
    // CF_EFFECTS.
    std::vector<fw::ControlRecord> controls() const
    {
        std::vector<fw::ControlRecord> v;
        auto combo = [&](int id, std::vector<std::string> items, std::string text, int pos) {
            fw::ControlRecord r;
            r.id = id;
            r.kind = "combo";
            r.items = std::move(items);
            r.text = std::move(text);
            r.position = pos;
            v.push_back(std::move(r));
        };
        combo(FONTDLG_FACE, faces, face, facePosition());
        combo(FONTDLG_STYLE, kStyles, kStyles[std::size_t(style - 1)], style);
        std::vector<std::string> sizes;
        for (int s : kSizes)
            sizes.push_back(std::to_string(s));
        combo(FONTDLG_SIZE, sizes, std::to_string(points), sizePosition());
        if (effects()) {
            fw::ControlRecord u;
            u.id = FONTDLG_UNDERLINE;
            u.kind = "check";
            u.text = "Unterstrichen";
            u.checked = underline;
            v.push_back(u);
            // The record is reused for the second check box; its kind carries over, and id, text
            // and checked mark are replaced.
            u.id = FONTDLG_STRIKEOUT;
            u.text = "Durchgestrichen";
            u.checked = strikeOut;
            v.push_back(u);
            const auto& n = fw::FontDialogColourNames();
            // A colour outside the table has position 0 and is recorded with an empty text, which
            // also keeps the index pos - 1 from going below zero.
            int pos = colorPosition();
            combo(FONTDLG_COLOR, std::vector<std::string>(n.begin(), n.end()),
                  pos ? std::string(n[std::size_t(pos - 1)]) : std::string(), pos);
        }
        fw::ControlRecord s;
        s.id = FONTDLG_SAMPLE;
        s.kind = "text";
        s.text = describe();
        v.push_back(s);
        for (auto [id, caption] : {std::pair{int(IDOK), "OK"}, std::pair{int(IDCANCEL), "Abbrechen"}}) {
            fw::ControlRecord b;
            b.id = id;
            b.kind = "button";
            b.text = caption;
            v.push_back(b);
        }
        return v;
    }
};

}  // namespace fw

namespace {

using fw::FontDialogState;

// Plays the steps of the scripted answer on the state and returns true only for OK. The state must
// already be preset, since its description is recorded first. Steps that the dialog could not
// carry out are reported through fail().
bool scripted(FontDialogState& st)
{
    fw::ModalTicket t = fw::TakeModalAnswer(fw::ModalKind::FontDialog, {}, kTitle);
    fw::ModalRecord r;
    r.kind = fw::ModalKind::FontDialog;
    r.title = kTitle;
    r.flags = st.flags;
    r.buttons = {"OK", "Abbrechen"};
    r.text = st.describe();  // the preset, as the file dialog's record holds its initial name
    // Captures the controls as they stand at the moment of the call, so it has to run after the
    // last change to the state.
    auto finish = [&] {
        r.controls = st.controls();
        fw::RecordModal(t.slot, r);
    };
    // Records the dialog before raising the fault, so the record shows the state at the step that
    // failed.
    auto fail = [&](const std::string& what) {
        finish();
        fw::ModalFault("font dialog: " + what);
    };
    bool ok = false, ended = false;
    for (const fw::ModalStep& s : t.answer.steps()) {
        if (ended)
            fail("steps are left after it ended");
        const std::string sid = std::to_string(s.id);
        const bool effectId = s.id == FONTDLG_UNDERLINE || s.id == FONTDLG_STRIKEOUT || s.id == FONTDLG_COLOR;
        // Press is left out here because its own case below tests for the effects and reports a
        // control that cannot be pressed.
        if (effectId && !st.effects() && s.op != fw::ModalStep::Op::Press)
            fail("control " + sid + " is shown only with CF_EFFECTS");
        switch (s.op) {
        case fw::ModalStep::Op::Call: s.call(); break;
        case fw::ModalStep::Op::Close:
            r.closed = true;
            r.result = IDCANCEL;
            ended = true;
            break;
        case fw::ModalStep::Op::PressText:
        case fw::ModalStep::Op::Press: {
            int id = s.id;
            // Captions must match exactly. Any other text becomes id 0, which falls through to the
            // fault below.
            if (s.op == fw::ModalStep::Op::PressText)
                id = s.text == "OK" ? IDOK : s.text == "Abbrechen" ? IDCANCEL : 0;
            if (id == IDOK || id == IDCANCEL) {
                ok = id == IDOK;
                r.result = id;
                ended = true;
            } else if ((id == FONTDLG_UNDERLINE || id == FONTDLG_STRIKEOUT) && st.effects()) {
                // A press toggles the box, as a click would, while a Check step sets it to a given
                // value.
                bool& b = id == FONTDLG_UNDERLINE ? st.underline : st.strikeOut;
                b = !b;
            } else {
                fail(s.op == fw::ModalStep::Op::PressText ? "no button \"" + s.text + "\"" : "control " + sid + " cannot be pressed");
            }
            break;
        }
        case fw::ModalStep::Op::Set:
            if (s.id == FONTDLG_FACE) {
                if (s.text.empty())
                    fail("an empty face name");
                st.face = s.text;
                // The face combo is editable, so a name that is not installed is accepted. It
                // joins the list to give the recorded combo a valid position.
                if (std::find(st.faces.begin(), st.faces.end(), s.text) == st.faces.end()) {
                    st.faces.push_back(s.text);
                    std::sort(st.faces.begin(), st.faces.end());
                }
            } else if (s.id == FONTDLG_STYLE) {
                if (!st.setStyle(s.text))
                    fail("no style \"" + s.text + "\"");
            } else if (s.id == FONTDLG_SIZE) {
                if (!st.setSize(s.text))
                    fail("the size \"" + s.text + "\" is no whole number from " + std::to_string(st.sizeMin) +
                         " to " + std::to_string(st.sizeMax));
            } else if (s.id == FONTDLG_COLOR) {
                if (!st.setColor(s.text))
                    fail("no colour \"" + s.text + "\"");
            } else {
                fail("control " + sid + " takes no text");
            }
            break;
        case fw::ModalStep::Op::Select: {
            auto inRange = [&](std::size_t n) {
                // Positions count from 1, so 0 is refused as well; the check must come before the
                // position is used as an index.
                if (s.position < 1 || std::size_t(s.position) > n)
                    fail("combo " + sid + " has no entry " + std::to_string(s.position));
            };
            if (s.id == FONTDLG_FACE) {
                inRange(st.faces.size());
                st.face = st.faces[std::size_t(s.position - 1)];
            } else if (s.id == FONTDLG_STYLE) {
                inRange(kStyles.size());
                st.style = s.position;
            } else if (s.id == FONTDLG_SIZE) {
                inRange(kSizes.size());
                // The position counts in the full size table, and the limits are applied
                // afterwards. With a maximum of 20, entry 10 (22 points) exists but is refused.
                if (!st.setSize(std::to_string(kSizes[std::size_t(s.position - 1)])))
                    fail("the size is outside the limits");
            } else if (s.id == FONTDLG_COLOR) {
                inRange(16);
                st.color = fw::FontDialogColours()[std::size_t(s.position - 1)];
            } else {
                fail("control " + sid + " is no combo box");
            }
            break;
        }
        case fw::ModalStep::Op::Check:
            if (s.id == FONTDLG_UNDERLINE)
                st.underline = s.on;
            else if (s.id == FONTDLG_STRIKEOUT)
                st.strikeOut = s.on;
            else
                fail("control " + sid + " is no check box");
            break;
        }
    }
    // A script must end the dialog itself with OK, Abbrechen or a close; running out of steps is
    // not taken as a cancel.
    if (!ended)
        fail("the answer's steps ran out before it ended");
    finish();
    return ok;
}

// Finds the parent for the dialog: the frame widget of the handle, else its client widget, in both
// cases raised to the top-level window. With no handle or no widget for it, the active window
// serves.
QWidget* ownerOf(HWND hwnd)
{
    QWidget* w = hwnd ? win::FrameWidget(hwnd) : nullptr;
    if (!w && hwnd)
        w = win::ClientWidget(hwnd);
    return w ? w->window() : QApplication::activeWindow();
}

QPixmap swatch(COLORREF c)
{
    QPixmap p(24, 12);
    // A COLORREF holds red in the low byte, then green, then blue, so 0x800000 paints dark blue.
    p.fill(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    return p;
}

}  // namespace

namespace fw {

// Builds the controls from the preset state first and connects their signals afterwards. Setting
// the initial values therefore does not run the handlers. Were the size signal connected earlier,
// showing the rounded points would call setSize and overwrite the preset's exact height.
FontDialogWidget::FontDialogWidget(const CHOOSEFONT& cf, QWidget* parent)
    : QDialog(parent), st_(std::make_unique<FontDialogState>())
{
    FontDialogState& st = *st_;
    st.preset(cf);
    setWindowTitle(QString::fromUtf8(kTitle));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Schrift&art:")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Schrifts&til:")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("&Größe:")), 0, 2);

    face_ = new QComboBox;
    face_->setEditable(true);
    // A typed name is used as the face but not added to the list; the same holds for typed sizes
    // below.
    face_->setInsertPolicy(QComboBox::NoInsert);
    for (auto& f : st.faces)
        face_->addItem(QString::fromStdString(f));
    face_->setCurrentText(QString::fromStdString(st.face));
    style_ = new QComboBox;
    for (auto& s : kStyles)
        style_->addItem(QString::fromUtf8(s));
    style_->setCurrentIndex(st.style - 1);
    size_ = new QComboBox;
    size_->setEditable(true);
    size_->setInsertPolicy(QComboBox::NoInsert);
    // The validator limits what can be typed, but text still on its way, such as "1" before "12",
    // can be below the minimum. That is why setSize checks the limits again.
    size_->lineEdit()->setValidator(new QIntValidator(st.sizeMin, st.sizeMax, size_));
    for (int s : kSizes)
        if (s >= st.sizeMin && s <= st.sizeMax)
            size_->addItem(QString::number(s));
    size_->setCurrentText(QString::number(st.points));
    grid->addWidget(face_, 1, 0);
    grid->addWidget(style_, 1, 1);
    grid->addWidget(size_, 1, 2);

    // The effect widgets are created only with CF_EFFECTS, so code that touches them has to test
    // effects() first, as the connections below do.
    if (st.effects()) {
        auto* box = new QGroupBox(QStringLiteral("Darstellung"));
        auto* bl = new QVBoxLayout(box);
        strikeOut_ = new QCheckBox(QStringLiteral("&Durchgestrichen"));
        strikeOut_->setChecked(st.strikeOut);
        underline_ = new QCheckBox(QStringLiteral("&Unterstrichen"));
        underline_->setChecked(st.underline);
        colour_ = new QComboBox;
        const auto& names = FontDialogColourNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            colour_->addItem(QIcon(swatch(FontDialogColours()[i])), QString::fromUtf8(names[i]));
        // A preset colour outside the table gives index -1, which shows no entry. The state keeps
        // that colour until the user picks another.
        colour_->setCurrentIndex(st.colorPosition() - 1);
        bl->addWidget(strikeOut_);
        bl->addWidget(underline_);
        bl->addWidget(new QLabel(QStringLiteral("&Farbe:")));
        bl->addWidget(colour_);
        grid->addWidget(box, 2, 0);
    }
    auto* sampleBox = new QGroupBox(QStringLiteral("Muster"));
    auto* sl = new QVBoxLayout(sampleBox);
    sample_ = new QLabel(QStringLiteral("AaBbYyZz"));
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumSize(180, 60);
    sl->addWidget(sample_);
    grid->addWidget(sampleBox, 2, 1, 1, 2);

    connect(face_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        // Emptying the field while typing keeps the last face, so the state never holds an empty
        // name.
        if (!t.trimmed().isEmpty())
            st_->face = t.trimmed().toStdString();
        refresh();
    });
    connect(style_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Index -1 means no selection and must not reach the state, where a style of 0 would index
        // before the start of kStyles.
        if (i >= 0)
            st_->style = i + 1;
        refresh();
    });
    connect(size_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        st_->setSize(t.toStdString());  // a size outside the limits keeps the last one
        refresh();
    });
    if (st.effects()) {
        connect(underline_, &QCheckBox::toggled, this, [this](bool on) {
            st_->underline = on;
            refresh();
        });
        connect(strikeOut_, &QCheckBox::toggled, this, [this](bool on) {
            st_->strikeOut = on;
            refresh();
        });
        connect(colour_, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (i >= 0)
                st_->color = FontDialogColours()[std::size_t(i)];
            refresh();
        });
    }
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Creating the layout on the dialog and adding the grid to it gives the widgets made above
    // their parent, so they are deleted with the dialog.
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(buttons);
    // The handlers did not run for the initial values, so the sample is drawn once here.
    refresh();
}

// Defined in this file because the unique_ptr needs the complete FontDialogState to delete it.
FontDialogWidget::~FontDialogWidget() = default;

void FontDialogWidget::answer(CHOOSEFONT& cf) const { st_->answer(cf); }

// Redraws the sample from the state; the handlers call it after changing the state.
void FontDialogWidget::refresh()
{
    const FontDialogState& st = *st_;
    QFont f(QString::fromStdString(st.face));
    // QFont takes only pixel sizes above 0, while the height is normally negative, hence the
    // absolute value and the floor of 1.
    f.setPixelSize(std::max(1, std::abs(st.height)));
    f.setBold(st.style >= 3);
    f.setItalic(st.style == 2 || st.style == 4);
    f.setUnderline(st.effects() && st.underline);
    f.setStrikeOut(st.effects() && st.strikeOut);
    sample_->setFont(f);
    QPalette pal = sample_->palette();
    // Without CF_EFFECTS the sample is black, as no colour will be returned.
    const COLORREF c = st.effects() ? st.color : 0;
    pal.setColor(QPalette::WindowText, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    sample_->setPalette(pal);
}

}  // namespace fw

// Returns FALSE for a null pointer or a cancel, and in both cases writes nothing. The structure is
// changed only by answer(), after OK, so callers may keep using their preset when the user backs
// out.
BOOL ChooseFont(CHOOSEFONT* cf)
{
    if (!cf)
        return FALSE;
    fw::ModalScope scope;
    if (fw::ModalScripted()) {
        FontDialogState st;
        st.preset(*cf);
        if (!scripted(st))
            return FALSE;
        st.answer(*cf);
        return TRUE;
    }
    fw::FontDialogWidget dlg(*cf, ownerOf(cf->hwndOwner));
    if (dlg.exec() != QDialog::Accepted)
        return FALSE;
    dlg.answer(*cf);
    return TRUE;
}

namespace fw {

// The values are COLORREFs with blue in the high byte: 0x800000 is "Marineblau" and 0x0000FF is
// "Hellrot". Each index must match the one in FontDialogColourNames(), so a change of order has to
// be made in both tables.
const std::array<COLORREF, 16>& FontDialogColours()
{
    static const std::array<COLORREF, 16> c = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    return c;
}

// Scripts name colours by these exact texts, and setColor() compares them byte for byte, so
// renaming an entry breaks scripts that use it.
const std::array<const char*, 16>& FontDialogColourNames()
{
    static const std::array<const char*, 16> n = {
        "Schwarz", "Marineblau", "Grün",    "Seegrün", "Kastanienbraun", "Purpurrot", "Beige", "Silber",
        "Grau",    "Blau",       "Hellgrün", "Hellblau", "Hellrot",        "Pink",      "Gelb",  "Weiß",
    };
    return n;
}

// Carries a FontChoice through ChooseFont by way of a local LOGFONT. Cancelling is signalled by an
// empty face; the other fields then still hold the preset, so callers must test the face before
// using the result.
FontChoice ChooseFontOf(const FontChoice& preset, HWND owner)
{
    LOGFONT lf;
    lf.lfHeight = preset.height;
    lf.lfWeight = preset.weight;
    lf.lfItalic = preset.italic ? 1 : 0;
    lf.lfUnderline = preset.underline ? 1 : 0;
    std::strncpy(lf.lfFaceName, preset.face.c_str(), LF_FACESIZE - 1);
    CHOOSEFONT cf;
    cf.hwndOwner = owner;
    // ChooseFont writes the chosen font back through this pointer, so lf has to outlive the call
    // and is read again after it.
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    cf.rgbColors = preset.color;
    FontChoice r = preset;
    if (!ChooseFont(&cf)) {
        r.face.clear();
        return r;
    }
    r.face = std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    r.height = lf.lfHeight;
    r.weight = lf.lfWeight;
    r.italic = lf.lfItalic != 0;
    r.underline = lf.lfUnderline != 0;
    r.color = cf.rgbColors;
    return r;
}

}  // namespace fw
